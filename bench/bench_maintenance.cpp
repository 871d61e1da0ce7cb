// Database maintenance on shops of 10,000 and 1,000,000 members with two
// years of business each (the same records per member): clearing one member
// and one month beside the same DELETE statements run bare in one
// transaction (BM_X beside BM_X_Bare), then the time a backup and a
// compaction take. Every case deletes, so each shop is a fresh copy of the
// cached file, and every iteration clears a member or month not cleared
// before.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QVariant>
#include <map>
#include <memory>

#include "bench_support.h"
#include "core/common/clock.h"
#include "core/common/date_texts.h"
#include "core/shell/operator_rights.h"
#include "core/store/database_maintenance.h"
#include "history_shop.h"

namespace {

constexpr int SmallShop = 10'000;
constexpr int FullShop = 1'000'000;
constexpr int MemberRuns = 200;

// Two sales a member a year: 20,000 sales a year for the small shop,
// 1,000,000 for the full one (the reports' shop, so the cache serves both).
HistoryShopPlan plan(int members)
{
    return yearsOfBusiness(members, members == FullShop ? 20'000 : 2'000, 2, members);
}

const FixedClock Clock(QDateTime(QDate(2026, 1, 5), QTime(10, 0)));

class Shops {
public:
    HistoryShop* shop(int members)
    {
        std::unique_ptr<HistoryShop>& shop = m_shops[members];
        if (!shop) {
            shop = std::make_unique<HistoryShop>(QStringLiteral("maintenance-%1").arg(members),
                                                 plan(members), HistoryShop::Use::Copy);
        }
        return shop->isValid() ? shop.get() : nullptr;
    }
    QString error(int members) const
    {
        const auto it = m_shops.find(members);
        return it == m_shops.end() || !it->second ? QString() : it->second->errorString();
    }
    // The next unused slot of a case: service and bare halves take turns
    // from disjoint sets, and a repeated run goes on where the last stopped.
    int& next(const std::string& key) { return m_next[key]; }

private:
    std::map<int, std::unique_ptr<HistoryShop>> m_shops;
    std::map<std::string, int> m_next;
};

HistoryShop* shopFor(benchmark::State& state, Shops& shops, int members)
{
    HistoryShop* shop = shops.shop(members);
    if (!shop) {
        state.SkipWithError(
            ("the shop could not be generated: " + shops.error(members).toStdString()).c_str());
        return nullptr;
    }
    state.counters["build_ms"] = double(shop->buildMs());
    state.counters["copy_ms"] = double(shop->copyMs());
    return shop;
}

// Member `k` of a case half: spread over the whole table by a step prime
// to its size, even k for the service, odd k for the bare statements.
QString memberFor(int members, int k, bool bare)
{
    const qint64 slot = 2 * qint64(k) + (bare ? 1 : 0);
    return SampleData::memberNumber(int(slot * 7919 % members));
}

// Months of 31 days: the service clears them in the first year, the bare
// statements in the second.
QDate monthFor(int k, bool bare)
{
    static const int Months[] = {1, 3, 5, 7, 8, 10, 12};
    return QDate(2024 + (bare ? 1 : 0), Months[k % std::size(Months)], 1);
}

// The statements of a clearing, prepared once.
std::vector<QSqlQuery> prepareDeletes(QSqlDatabase db, const QList<ClearedTable>& tables,
                                      const QString& condition)
{
    std::vector<QSqlQuery> queries;
    for (const ClearedTable& table : tables) {
        QSqlQuery query(db);
        query.prepare(QStringLiteral("DELETE FROM %1 WHERE ").arg(table.table) +
                      condition.arg(table.column));
        queries.push_back(std::move(query));
    }
    return queries;
}

bool runDeletes(QSqlDatabase db, std::vector<QSqlQuery>& queries, const QVariantList& values,
                qint64& deleted)
{
    QSqlQuery control(db);
    if (!control.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        return false;
    }
    for (QSqlQuery& query : queries) {
        for (int i = 0; i < values.size(); ++i) {
            query.bindValue(i, values.at(i));
        }
        if (!query.exec()) {
            control.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        deleted += query.numRowsAffected();
    }
    return control.exec(QStringLiteral("COMMIT"));
}

// Runs `clear` once an iteration; the rows it deleted go beside the figures.
template <typename Clear>
void clearing(benchmark::State& state, Clear&& clear)
{
    qint64 deleted = 0;
    for (auto _ : state) {
        const Result<ClearOutcome> outcome = clear();
        if (!outcome) {
            state.SkipWithError(outcome.refusal().message.toStdString().c_str());
            break;
        }
        deleted += outcome->total();
    }
    state.counters["rows"] =
        benchmark::Counter(double(deleted), benchmark::Counter::kAvgIterations);
}

// The bare twin: the statements of one clearing, `values()` bound to them,
// once an iteration.
template <typename Values>
void bareClearing(benchmark::State& state, QSqlDatabase db, std::vector<QSqlQuery>& queries,
                  Values&& values)
{
    qint64 deleted = 0;
    for (auto _ : state) {
        if (!runDeletes(db, queries, values(), deleted)) {
            state.SkipWithError("delete failed");
            break;
        }
    }
    state.counters["rows"] =
        benchmark::Counter(double(deleted), benchmark::Counter::kAvgIterations);
}

// ---- Clearing one member -------------------------------------------------------

void clearMember(benchmark::State& state, Shops& shops)
{
    const int members = int(state.range(0));
    HistoryShop* shop = shopFor(state, shops, members);
    if (!shop) {
        return;
    }
    DatabaseMaintenance maintenance(shop->database(), shop->installation(), Clock,
                                    OperatorRights::all());
    int& k = shops.next("member-" + std::to_string(members));
    clearing(state, [&] { return maintenance.clearMember(memberFor(members, k++, false)); });
}

void clearMemberBare(benchmark::State& state, Shops& shops)
{
    const int members = int(state.range(0));
    HistoryShop* shop = shopFor(state, shops, members);
    if (!shop) {
        return;
    }
    std::vector<QSqlQuery> queries =
        prepareDeletes(shop->db(), DatabaseMaintenance::memberTables(), QStringLiteral("%1 = ?"));
    int& k = shops.next("member-bare-" + std::to_string(members));
    bareClearing(state, shop->db(), queries,
                 [&] { return QVariantList{memberFor(members, k++, true)}; });
}

// ---- Clearing one month --------------------------------------------------------

void clearMonth(benchmark::State& state, Shops& shops)
{
    const int members = int(state.range(0));
    HistoryShop* shop = shopFor(state, shops, members);
    if (!shop) {
        return;
    }
    DatabaseMaintenance maintenance(shop->database(), shop->installation(), Clock,
                                    OperatorRights::all());
    int& k = shops.next("month-" + std::to_string(members));
    clearing(state, [&] {
        const QDate first = monthFor(k++, false);
        return maintenance.clearPeriod(first, first.addMonths(1).addDays(-1));
    });
}

void clearMonthBare(benchmark::State& state, Shops& shops)
{
    const int members = int(state.range(0));
    HistoryShop* shop = shopFor(state, shops, members);
    if (!shop) {
        return;
    }
    std::vector<QSqlQuery> queries = prepareDeletes(shop->db(), DatabaseMaintenance::periodTables(),
                                                    QStringLiteral("%1 >= ? AND %1 < ?"));
    int& k = shops.next("month-bare-" + std::to_string(members));
    bareClearing(state, shop->db(), queries, [&] {
        const QDate first = monthFor(k++, true);
        return QVariantList{DateTexts::dateText(first), DateTexts::dateText(first.addMonths(1))};
    });
}

// ---- Backup and compaction -------------------------------------------------------

void backup(benchmark::State& state, Shops& shops)
{
    HistoryShop* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop) {
        return;
    }
    DatabaseMaintenance maintenance(shop->database(), shop->installation(), Clock,
                                    OperatorRights::all());
    QDir().mkpath(shop->installation().defaultBackupFolder());
    const QString target = shop->installation().path(QStringLiteral("Backup/bench.bak"));
    for (auto _ : state) {
        const Result<QString> done = maintenance.backup(target);
        if (!done) {
            state.SkipWithError(done.refusal().message.toStdString().c_str());
            break;
        }
    }
    state.counters["bytes"] = double(QFileInfo(target).size());
    QFile::remove(target);
}

// A plain copy of the file once the log is folded in: what a backup costs
// at the least.
void backupBare(benchmark::State& state, Shops& shops)
{
    HistoryShop* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop) {
        return;
    }
    QDir().mkpath(shop->installation().defaultBackupFolder());
    const QString target = shop->installation().path(QStringLiteral("Backup/bench-bare.bak"));
    for (auto _ : state) {
        QSqlQuery(shop->db()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QFile::remove(target);
        if (!QFile::copy(shop->database().filePath(), target)) {
            state.SkipWithError("copy failed");
            break;
        }
    }
    state.counters["bytes"] = double(QFileInfo(target).size());
    QFile::remove(target);
}

void compact(benchmark::State& state, Shops& shops)
{
    HistoryShop* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop) {
        return;
    }
    DatabaseMaintenance maintenance(shop->database(), shop->installation(), Clock,
                                    OperatorRights::all());
    for (auto _ : state) {
        const Result<QString> done = maintenance.compact();
        if (!done) {
            state.SkipWithError(done.refusal().message.toStdString().c_str());
            break;
        }
    }
    state.counters["bytes"] = double(QFileInfo(shop->database().filePath()).size());
}

// VACUUM alone, without the integrity check that follows it in the service.
void compactBare(benchmark::State& state, Shops& shops)
{
    HistoryShop* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop) {
        return;
    }
    for (auto _ : state) {
        QSqlQuery query(shop->db());
        if (!query.exec(QStringLiteral("VACUUM"))) {
            state.SkipWithError("vacuum failed");
            break;
        }
        query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    state.counters["bytes"] = double(QFileInfo(shop->database().filePath()).size());
}

// ---- Registration ------------------------------------------------------------

void registerAll(Shops& shops)
{
    twins(
        "BM_ClearMember", [&](benchmark::State& s) { clearMember(s, shops); },
        [&](benchmark::State& s) { clearMemberBare(s, shops); },
        [](benchmark::internal::Benchmark* b) {
            b->Arg(SmallShop)->Arg(FullShop)->Iterations(MemberRuns)->UseRealTime();
            b->Unit(benchmark::kMillisecond);
        });
    twins(
        "BM_ClearMonth", [&](benchmark::State& s) { clearMonth(s, shops); },
        [&](benchmark::State& s) { clearMonthBare(s, shops); },
        [](benchmark::internal::Benchmark* b) {
            b->Arg(SmallShop)->Arg(FullShop)->Iterations(5)->UseRealTime();
            b->Unit(benchmark::kMillisecond);
        });
    const auto once = [](benchmark::internal::Benchmark* b) {
        b->Arg(SmallShop)->Arg(FullShop)->Iterations(1)->UseRealTime();
        b->Unit(benchmark::kMillisecond);
    };
    twins(
        "BM_Backup", [&](benchmark::State& s) { backup(s, shops); },
        [&](benchmark::State& s) { backupBare(s, shops); }, once);
    twins(
        "BM_Compact", [&](benchmark::State& s) { compact(s, shops); },
        [&](benchmark::State& s) { compactBare(s, shops); }, once);
}

}  // namespace

int main(int argc, char** argv)
{
    return runWithShops<Shops>(argc, argv, registerAll);
}
