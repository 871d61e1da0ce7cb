// The member list and the balance query on a full shop: opening (the first
// block and the footer's sums) and the search by number, each BM_X beside
// BM_X_Bare, the same statements run directly on the same file.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <map>
#include <memory>

#include "bench_support.h"
#include "core/members/member_balance_query.h"
#include "core/members/member_list.h"
#include "member_shops.h"

namespace {

constexpr int FullShop = 1'000'000;
// Number of distinct lookup keys; the find cases cycle through them with i % Keys.
constexpr int Keys = 1024;
// What the grid reads on opening.
constexpr int FirstBlock = 256;

using Shops = MemberShops;

MemberData* shopFor(benchmark::State& state, Shops& shops)
{
    // The shop's member count is the case's argument, 100,000 or `FullShop`.
    return generatedShop(state, shops.shop(int(state.range(0))));
}

// The first block and the sums, as the grid asks for them on opening.
void openSource(benchmark::State& state, GridRowSource& source)
{
    Result<GridRows> rows = source.next(FirstBlock);
    Result<GridTotals> totals = source.totals();
    // Fails on any error, and also whenever fewer than `FirstBlock` rows come back, so a shop
    // needs at least 256 members.
    if (!rows || !totals || rows->rowCount() != FirstBlock) {
        state.SkipWithError("the list could not be read");
        return;
    }
    benchmark::DoNotOptimize(rows);
    benchmark::DoNotOptimize(totals);
}

void listOpen(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const MemberList list(shop->db(), QStringLiteral("admin"));
    for (auto _ : state) {
        // A new source each iteration, so every iteration reads the first block and the sums from
        // the start.
        openSource(state, *list.source());
    }
}

void balanceOpen(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const MemberBalanceQuery query(shop->db());
    for (auto _ : state) {
        // An empty filter, so the query covers every member.
        openSource(state, *query.source(QString()));
    }
}

// The block and the aggregates written out, read into plain variants.
void bareOpen(benchmark::State& state, Shops& shops, const QString& columns, const QString& sums)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    for (auto _ : state) {
        QSqlQuery block(shop->db());
        block.setForwardOnly(true);
        // Reads the block by rowid keyset: with `rowid > 0` and LIMIT 256 it takes the first 256
        // rows in rowid order, and the rowid is read with them.
        block.prepare(QStringLiteral("SELECT ") + columns +
                      QStringLiteral(", rowid FROM CustomerInfo WHERE rowid > ? "
                                     "ORDER BY rowid LIMIT ?"));
        block.bindValue(0, 0);
        block.bindValue(1, FirstBlock);
        if (!block.exec()) {
            state.SkipWithError("block failed");
            return;
        }
        QVariantList values;
        const int fields = block.record().count();
        while (block.next()) {
            for (int c = 0; c < fields; ++c) {
                values.append(block.value(c));
            }
        }
        QSqlQuery totals(shop->db());
        totals.setForwardOnly(true);
        // One aggregate pass over the whole table per iteration, like the `totals()` call of the
        // service side.
        if (!totals.exec(QStringLiteral("SELECT COUNT(*), ") + sums +
                         QStringLiteral(" FROM CustomerInfo")) ||
            !totals.next()) {
            state.SkipWithError("totals failed");
            return;
        }
        values.append(totals.value(1));
        benchmark::DoNotOptimize(values);
    }
}

const QString ListColumns = QStringLiteral(
    "CardsName1, CName1, sex1, Levels, CardsType1, Balance, Budget1, Discount, Points1, TEL1, "
    "Birthday1, IDNumber1, Email1, ActivationDate1, Validity1, Add1, Description1, Operator1");
const QString ListSums = QStringLiteral("SUM(Balance), SUM(Budget1), SUM(Points1)");
const QString BalanceColumns =
    QStringLiteral("CardsName1, CName1, CardsType1, Levels, sex1, Balance, Budget1");
const QString BalanceSums = QStringLiteral("SUM(Balance), SUM(Budget1)");

QStringList keys(int members)
{
    // Seeded with the member count, so `find` and `findBare` on the same shop draw the same 1,024
    // numbers. `bounded(members)` gives indexes from 0 to members − 1.
    QRandomGenerator random{quint32(members)};
    QStringList numbers;
    for (int i = 0; i < Keys; ++i) {
        numbers << MemberData::memberNumber(random.bounded(members));
    }
    return numbers;
}

void find(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const QStringList numbers = keys(shop->members());
    const MemberList list(shop->db(), QStringLiteral("admin"));
    int i = 0;
    for (auto _ : state) {
        // The modulo wraps the key index, so iteration 1,025 looks up key 0 again. A number that
        // is not found stops the case.
        const Result<bool> found = list.contains(numbers.at(i++ % Keys));
        if (!found || !*found) {
            state.SkipWithError("member not found");
            return;
        }
        benchmark::DoNotOptimize(found);
    }
}

void findBare(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const QStringList numbers = keys(shop->members());
    QSqlQuery probe(shop->db());
    probe.setForwardOnly(true);
    probe.prepare(QStringLiteral("SELECT 1 FROM CustomerInfo WHERE CardsName1 = ?"));
    int i = 0;
    for (auto _ : state) {
        probe.bindValue(0, numbers.at(i++ % Keys));
        if (!probe.exec() || !probe.next()) {
            state.SkipWithError("member not found");
            return;
        }
        // Releases the result before the next iteration binds a new key and runs the query again.
        probe.finish();
    }
}

void registerAll(Shops& shops)
{
    const auto sizes = [](benchmark::internal::Benchmark* b) {
        // Both shop sizes, reported in microseconds; the iteration count is left to the library.
        b->Arg(100'000)->Arg(FullShop)->Unit(benchmark::kMicrosecond);
    };
    twins(
        "BM_MemberListOpen", [&](benchmark::State& s) { listOpen(s, shops); },
        [&](benchmark::State& s) { bareOpen(s, shops, ListColumns, ListSums); }, sizes);
    twins(
        "BM_BalanceQueryOpen", [&](benchmark::State& s) { balanceOpen(s, shops); },
        [&](benchmark::State& s) { bareOpen(s, shops, BalanceColumns, BalanceSums); }, sizes);
    twins(
        "BM_MemberListFind", [&](benchmark::State& s) { find(s, shops); },
        [&](benchmark::State& s) { findBare(s, shops); }, sizes);
}

}  // namespace

int main(int argc, char** argv)
{
    return runWithShops<Shops>(argc, argv, registerAll, QStringLiteral("list"));
}
