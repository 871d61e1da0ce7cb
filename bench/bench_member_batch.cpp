// Batch issue and cancel of 10,000 member numbers on a shop of 10^5
// members, each number its own transaction: the service beside the same
// statements and commits run directly, prepared once.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>
#include <memory>

#include "bench_support.h"
#include "core/common/clock.h"
#include "core/common/date_texts.h"
#include "core/members/member_batch_service.h"
#include "member_data.h"

namespace {

constexpr int ShopMembers = 100'000;
constexpr int BatchNumbers = 10'000;

const FixedClock& benchClock()
{
    static const FixedClock clock(QDateTime(QDate(2014, 5, 12), QTime(9, 30)));
    return clock;
}

MemberData* theShop(benchmark::State& state)
{
    // Static, so the 100,000-member shop is generated once and shared by all four cases. A failed
    // generation is not retried: each later call only sees `isValid()` false and skips its case.
    static std::unique_ptr<MemberData> shop;
    if (!shop) {
        shop = std::make_unique<MemberData>(QStringLiteral("batch"), ShopMembers);
    }
    if (!shop->isValid()) {
        state.SkipWithError("the shop could not be generated");
        return nullptr;
    }
    return shop.get();
}

QStringList batchNumbers()
{
    QStringList numbers;
    numbers.reserve(BatchNumbers);
    for (int i = 0; i < BatchNumbers; ++i) {
        // Zero-padded to six digits, so i = 42 gives "BT000042". Every number starts with "BT",
        // which is the prefix `removeBatch`'s LIKE 'BT%' deletes.
        numbers.append(QStringLiteral("BT%1").arg(i, 6, 10, QLatin1Char('0')));
    }
    return numbers;
}

// Between runs, untimed: the batch members gone (or there) in one commit.
bool removeBatch(QSqlDatabase db)
{
    // Clears the history rows as well as the members, so the issue and cancel records of earlier
    // iterations do not pile up. With no batch present, both deletes remove zero rows and still
    // succeed.
    return statement(db, QStringLiteral("BEGIN IMMEDIATE")) &&
           statement(db, QStringLiteral("DELETE FROM CustomerInfo WHERE CardsName1 LIKE 'BT%'")) &&
           statement(
               db, QStringLiteral("DELETE FROM MemberAddAndDelRecords WHERE CardNO LIKE 'BT%'")) &&
           statement(db, QStringLiteral("COMMIT"));
}

bool addBatch(QSqlDatabase db, const QStringList& numbers)
{
    // Removing first means the table holds exactly the 10,000 batch members afterwards, whatever
    // an earlier run left behind.
    if (!removeBatch(db) || !statement(db, QStringLiteral("BEGIN IMMEDIATE"))) {
        return false;
    }
    QSqlQuery insert(db);
    insert.prepare(
        QStringLiteral("INSERT INTO CustomerInfo (CardsName1, sex1, Balance, Budget1, "
                       "Points1) VALUES (?, '男', 0, 0, 0)"));
    for (const QString& number : numbers) {
        if (!execute(insert, {number})) {
            // The first failed insert rolls the whole batch back, so the batch is either fully
            // present or absent.
            statement(db, QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    return statement(db, QStringLiteral("COMMIT"));
}

// Untimed between iterations: the batch members gone, or (`present`) there
// afresh.
bool setUpBatch(benchmark::State& state, QSqlDatabase db, const QStringList& numbers, bool present)
{
    // The setup runs with the clock stopped. Timing resumes before the result goes back, so the
    // caller can skip with error on a failed setup in the normal timed state.
    state.PauseTiming();
    const bool done = present ? addBatch(db, numbers) : removeBatch(db);
    state.ResumeTiming();
    return done;
}

// Every number through `one`, which says whether it went through; the first
// that did not stops the case with `error`.
template <typename One>
bool everyNumber(benchmark::State& state, const QStringList& numbers, const char* error, One&& one)
{
    for (const QString& number : numbers) {
        // Stops at the first number that fails. The caller then returns out of the state loop, so
        // the remaining numbers and iterations are not run.
        if (!one(number)) {
            state.SkipWithError(error);
            return false;
        }
    }
    return true;
}

MemberBatchSettings settings(const QString& level)
{
    MemberBatchSettings settings;
    settings.level = level;
    // Only the level and the validity date are set; every other setting keeps the value
    // `MemberBatchSettings` starts with.
    settings.validUntil = MemberBatchService::defaultValidUntil();
    return settings;
}

QString anyLevel(QSqlDatabase db)
{
    QSqlQuery query(db);
    // ORDER BY ID DESC takes the level row with the highest ID, the same row the bare half's
    // discount query picks with LIMIT 1. An empty table or a failed query gives an empty string.
    return query.exec(QStringLiteral("SELECT MLevel FROM MembershipLevel ORDER BY ID DESC")) &&
                   query.next()
               ? query.value(0).toString()
               : QString();
}

void batchIssue(benchmark::State& state)
{
    MemberData* shop = theShop(state);
    if (!shop) {
        return;
    }
    const QStringList numbers = batchNumbers();
    const MemberBatchSettings batch = settings(anyLevel(shop->db()));
    for (auto _ : state) {
        // Clearing first makes every number new in each iteration. The service is built inside the
        // timed loop, so its construction and `startIssue` count towards the figure.
        const bool cleared = setUpBatch(state, shop->db(), numbers, false);
        MemberBatchService service(shop->db(), benchClock(), QStringLiteral("Admin"));
        if (!cleared || !service.startIssue(batch)) {
            state.SkipWithError("the batch could not start");
            break;
        }
        const QString issued = QStringLiteral("发卡成功! 会员编号: ");
        if (!everyNumber(state, numbers, "issue failed", [&](const QString& number) {
                // The service answers with a text, and only the success message's prefix counts as
                // an issued number.
                return service.issue(number).startsWith(issued);
            })) {
            return;
        }
    }
    state.counters["numbers"] = BatchNumbers;
}

void batchIssueBare(benchmark::State& state)
{
    MemberData* shop = theShop(state);
    if (!shop) {
        return;
    }
    const QSqlDatabase db = shop->db();
    const QStringList numbers = batchNumbers();
    const QString level = anyLevel(db);
    for (auto _ : state) {
        const bool cleared = setUpBatch(state, db, numbers, false);
        if (!cleared) {
            state.SkipWithError("the batch could not start");
            break;
        }
        // The discount lookup and the preparing of all three statements happen inside the timed
        // loop, once per batch, matching the service built once per iteration.
        QSqlQuery discount(db);
        discount.prepare(QStringLiteral(
            "SELECT Discount FROM MembershipLevel WHERE MLevel = ? ORDER BY ID DESC LIMIT 1"));
        if (!execute(discount, {level}) || !discount.next()) {
            state.SkipWithError("no level");
            break;
        }
        const QString levelDiscount = discount.value(0).toString();
        QSqlQuery exists(db);
        exists.prepare(QStringLiteral("SELECT 1 FROM CustomerInfo WHERE CardsName1 = ?"));
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "INSERT INTO CustomerInfo (CardsName1, pass1, CardsType1, Levels, sex1, Balance, "
            "Budget1, Discount, Points1, ActivationDate1, Validity1, Operator1, Description1) "
            "VALUES (?, ?, ?, ?, ?, 0, 0, ?, 0, ?, ?, ?, ?)"));
        QSqlQuery history(db);
        history.prepare(
            QStringLiteral("INSERT INTO MemberAddAndDelRecords (CardNO, Behavior, "
                           "Operator, ADDDate, Datetimes) VALUES (?, ?, ?, ?, ?)"));
        const QDateTime now = benchClock().now();
        for (const QString& number : numbers) {
            // Each number is its own transaction. An existing row with this number makes
            // `exists.next()` true, so `done` is false and the case stops.
            bool done = statement(db, QStringLiteral("BEGIN IMMEDIATE")) &&
                        execute(exists, {number}) && !exists.next();
            // Resets the SELECT before the insert runs on the same transaction, and before it is
            // executed again for the next number.
            exists.finish();
            done =
                done &&
                execute(insert,
                        {number, QString(), QStringLiteral("储值/折扣卡"), level,
                         QStringLiteral("男"), levelDiscount, DateTexts::dateText(now.date()),
                         QStringLiteral("2099/01/01"), QStringLiteral("Admin"), QString()}) &&
                execute(history, {number, QStringLiteral("发卡"), QStringLiteral("Admin"),
                                  DateTexts::dateText(now.date()), DateTexts::dateTimeText(now)}) &&
                statement(db, QStringLiteral("COMMIT"));
            if (!done) {
                state.SkipWithError("issue failed");
                return;
            }
        }
    }
    state.counters["numbers"] = BatchNumbers;
}

void batchCancel(benchmark::State& state)
{
    MemberData* shop = theShop(state);
    if (!shop) {
        return;
    }
    const QStringList numbers = batchNumbers();
    for (auto _ : state) {
        const bool added = setUpBatch(state, shop->db(), numbers, true);
        if (!added) {
            state.SkipWithError("the batch could not start");
            break;
        }
        MemberBatchService service(shop->db(), benchClock(), QStringLiteral("Admin"));
        const QString cancelled = QStringLiteral("销卡成功! 会员编号: ");
        if (!everyNumber(state, numbers, "cancel failed", [&](const QString& number) {
                return service.cancel(number).startsWith(cancelled);
            })) {
            return;
        }
    }
    state.counters["numbers"] = BatchNumbers;
}

void batchCancelBare(benchmark::State& state)
{
    MemberData* shop = theShop(state);
    if (!shop) {
        return;
    }
    const QSqlDatabase db = shop->db();
    const QStringList numbers = batchNumbers();
    for (auto _ : state) {
        // The batch is added before each iteration, so every number exists again with zero balance
        // and budget.
        const bool added = setUpBatch(state, db, numbers, true);
        if (!added) {
            state.SkipWithError("the batch could not start");
            break;
        }
        QSqlQuery stored(db);
        stored.prepare(
            QStringLiteral("SELECT Balance, Budget1 FROM CustomerInfo WHERE CardsName1 = ?"));
        QSqlQuery remove(db);
        remove.prepare(QStringLiteral("DELETE FROM CustomerInfo WHERE CardsName1 = ?"));
        QSqlQuery history(db);
        history.prepare(
            QStringLiteral("INSERT INTO MemberAddAndDelRecords (CardNO, Behavior, "
                           "Operator, ADDDate, Datetimes) VALUES (?, ?, ?, ?, ?)"));
        const QDateTime now = benchClock().now();
        for (const QString& number : numbers) {
            // The member must exist and hold a zero balance and budget; a member with either one
            // nonzero fails the case.
            bool done = statement(db, QStringLiteral("BEGIN IMMEDIATE")) &&
                        execute(stored, {number}) && stored.next() &&
                        stored.value(0).toLongLong() == 0 && stored.value(1).toLongLong() == 0;
            stored.finish();
            done =
                done && execute(remove, {number}) && remove.numRowsAffected() == 1 &&
                execute(history, {number, QStringLiteral("销卡"), QStringLiteral("Admin"),
                                  DateTexts::dateText(now.date()), DateTexts::dateTimeText(now)}) &&
                statement(db, QStringLiteral("COMMIT"));
            if (!done) {
                state.SkipWithError("cancel failed");
                return;
            }
        }
    }
    state.counters["numbers"] = BatchNumbers;
}

void registerAll()
{
    // One batch is 10,000 commits: a few iterations say enough.
    const auto shape = [](benchmark::internal::Benchmark* b) {
        // A fixed three iterations, timed by the wall clock, so time spent waiting on the database
        // file counts.
        b->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);
    };
    shape(benchmark::RegisterBenchmark("BM_MemberBatchIssue", batchIssue));
    shape(benchmark::RegisterBenchmark("BM_MemberBatchIssue_Bare", batchIssueBare));
    shape(benchmark::RegisterBenchmark("BM_MemberBatchCancel", batchCancel));
    shape(benchmark::RegisterBenchmark("BM_MemberBatchCancel_Bare", batchCancelBare));
}

}  // namespace

int main(int argc, char** argv)
{
    // Created before any benchmark is registered or run, so the Qt SQL work has an application
    // object to run under.
    QCoreApplication app(argc, argv);
    registerAll();
    benchmark::Initialize(&argc, argv);
    // An unrecognised flag ends the program with 1 before any benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
