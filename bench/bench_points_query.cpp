// The redemption list on a shop with a million PointCashback rows: one kind
// over three months, for all members and for one, beside the same statement
// run directly on the same file (prepared once), so one JSON run gives each
// ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "core/common/date_texts.h"
#include "core/points/points_redemption_query.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// CORVANTIS_BENCH_REDEMPTIONS makes a smaller shop for a quick run.
constexpr int DefaultRows = 1'000'000;
// With the default million rows each member number, taken as i % Members, gets 500 redemptions; a
// smaller CORVANTIS_BENCH_REDEMPTIONS value shrinks that share in proportion.
constexpr int Members = 2'000;
// The rows run from FirstDay over this many days, so the last generated day is FirstDay + 729,
// 2014-12-31.
constexpr int Days = 730;
const QDate FirstDay(2013, 1, 1);

// An unset, non-numeric, zero or negative CORVANTIS_BENCH_REDEMPTIONS falls back to DefaultRows;
// only a positive parsed value is used.
int rowsWanted()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("CORVANTIS_BENCH_REDEMPTIONS", &ok);
    return ok && asked > 0 ? asked : DefaultRows;
}

// Pads the index to six digits after the letter, e.g. 7 gives "M000007", so every member number
// has the same length.
QString memberNumber(int i)
{
    return QStringLiteral("M%1").arg(i, 6, 10, QLatin1Char('0'));
}

// The redemptions spread evenly over two years, the three kinds in turn.
class Shop {
public:
    // Only the first call builds the shop. A failed build is not tried again: m_tried stays true
    // and m_valid false, so every later call and both benchmark functions get nullptr.
    Database* get()
    {
        if (!m_tried) {
            m_tried = true;
            build();
        }
        return m_valid ? m_database.get() : nullptr;
    }

private:
    // Any failure prints one line to stderr and returns early, leaving m_valid false; only a
    // completed, committed and analyzed load sets it.
    void build()
    {
        Installation installation(m_dir.path());
        if (!m_dir.isValid() || !installation.complete()) {
            std::fprintf(stderr, "shop: installation folder\n");
            return;
        }
        m_database = std::make_unique<Database>(QStringLiteral("bench-points"));
        if (!m_database->open(installation.databasePath(), Database::CreateIfMissing)) {
            std::fprintf(stderr, "shop: %s\n", qPrintable(m_database->errorString()));
            return;
        }
        const QStringList behaviors{QStringLiteral("积分返现"), QStringLiteral("积分返次"),
                                    QStringLiteral("积分兑换")};
        const int rows = rowsWanted();
        // All inserts run in one transaction that is committed once after the loop, rather than
        // each insert standing alone.
        Transaction transaction(m_database->connection());
        QSqlQuery insert(m_database->connection());
        insert.prepare(QStringLiteral(
            "INSERT INTO PointCashback (MemberTID, Behavior, HowPoint, CashBack, Operator, "
            "SerialNO, QueryDate, DateTimes) VALUES (?, ?, ?, ?, 'admin', ?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            // The kinds repeat 0, 1, 2, so each behavior gets a third of the rows, and kind
            // decides the CashBack text bound below.
            const int kind = i % 3;
            // The day is i * Days / rows, e.g. i = 500,000 of 1,000,000 gives day 365, 2014-01-01.
            // The qint64 keeps i * 730 from overflowing int for large row counts. The time is
            // 08:00 plus i % 36,000 seconds, so it stays between 08:00:00 and 17:59:59.
            const QDateTime at(FirstDay.addDays(qint64(i) * Days / rows),
                               QTime(8, 0).addSecs(i % 36'000));
            insert.bindValue(0, memberNumber(i % Members));
            insert.bindValue(1, behaviors[kind]);
            insert.bindValue(2, QStringLiteral("300"));
            insert.bindValue(3, kind == 0   ? QStringLiteral("15")
                                : kind == 1 ? QStringLiteral("3")
                                            : QStringLiteral("雨伞"));
            // SerialNO, QueryDate and DateTimes all come from the same moment, each in its own
            // DateTexts format.
            insert.bindValue(4, DateTexts::timeStamp(at));
            insert.bindValue(5, DateTexts::dateText(at.date()));
            insert.bindValue(6, DateTexts::dateTimeText(at));
            if (!insert.exec()) {
                std::fprintf(stderr, "shop: %s\n", qPrintable(insert.lastError().text()));
                return;
            }
        }
        if (!transaction.commit()) {
            std::fprintf(stderr, "shop: commit\n");
            return;
        }
        // SQLite's ANALYZE records table and index statistics after the bulk load, so the planner
        // chooses its plan with the full table in view.
        QSqlQuery(m_database->connection()).exec(QStringLiteral("ANALYZE"));
        std::fprintf(stderr, "shop: %d redemptions\n", rows);
        m_valid = true;
    }

    // The temporary folder holds the installation and its database, and is removed when the static
    // Shop is destroyed at exit.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_database;
    bool m_tried = false;
    bool m_valid = false;
};

Shop& shop()
{
    // A function-local static, so the file is generated at most once per process and shared by
    // every case and argument.
    static Shop theShop;
    return theShop;
}

// Arg 0: all members; 1: one member. The last three months of the data.
RedemptionFilter filterFor(int64_t arg)
{
    // The period ends on the last generated day and starts at whatever
    // PointsRedemptionQuery::defaultFrom gives for it. Arg 1 picks member M000007, whose rows are
    // i = 7 + 2000k; a third of them (k ≡ 1 mod 3) fall on kind 0.
    const QDate to = FirstDay.addDays(Days - 1);
    return {RedemptionFilter::Type::Cash, arg == 0 ? QString() : memberNumber(7),
            PointsRedemptionQuery::defaultFrom(to), to};
}

void BM_RedemptionQuery(benchmark::State& state)
{
    Database* database = shop().get();
    if (!database) {
        state.SkipWithError("the shop could not be generated");
        return;
    }
    // The filter is built once, outside the timed loop.
    const RedemptionFilter filter = filterFor(state.range(0));
    const PointsRedemptionQuery query(database->connection());
    int rows = 0;
    for (auto _ : state) {
        const Result<GridRows> found = query.rows(filter);
        if (!found) {
            state.SkipWithError("query failed");
            return;
        }
        // Only the last iteration's count reaches the label; each iteration runs the same filter
        // on unchanged data.
        rows = found->rowCount();
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

// Prepares the statement once before the loop; each iteration only binds, runs it and reads every
// row.
void BM_RedemptionQuery_Bare(benchmark::State& state)
{
    Database* database = shop().get();
    if (!database) {
        state.SkipWithError("the shop could not be generated");
        return;
    }
    const RedemptionFilter filter = filterFor(state.range(0));
    // An empty member number in the filter means all members, so the member clause and its fourth
    // placeholder are added only for arg 1.
    const bool oneMember = !filter.memberNumber.isEmpty();
    QSqlQuery query(database->connection());
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT MemberTID, Behavior, HowPoint, CashBack, Operator, "
                                 "DateTimes FROM PointCashback WHERE Behavior = ? AND QueryDate "
                                 "BETWEEN ? AND ?") +
                  (oneMember ? QStringLiteral(" AND MemberTID = ?") : QString()) +
                  QStringLiteral(" ORDER BY QueryDate"));
    int rows = 0;
    for (auto _ : state) {
        // Binds the same behavior text that the generator wrote for kind 0.
        query.bindValue(0, QStringLiteral("积分返现"));
        query.bindValue(1, DateTexts::dateText(filter.from));
        query.bindValue(2, DateTexts::dateText(filter.to));
        if (oneMember) {
            query.bindValue(3, filter.memberNumber);
        }
        if (!query.exec()) {
            state.SkipWithError("query failed");
            return;
        }
        // A fresh list each iteration holds every value read, so the row reads are not optimized
        // away.
        QList<QVariant> cells;
        rows = 0;
        while (query.next()) {
            // Six matches the six columns in the SELECT.
            for (int column = 0; column < 6; ++column) {
                cells << query.value(column);
            }
            ++rows;
        }
        benchmark::DoNotOptimize(cells);
    }
    state.SetLabel(std::to_string(rows) + " rows");
}

}  // namespace

// Arg 0 is all members and arg 1 is member M000007 (see filterFor). Both functions share one shop,
// so the ratios compare like with like.
BENCHMARK(BM_RedemptionQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedemptionQuery_Bare)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The Qt application object is created before any benchmark touches Qt SQL and lives until
    // main returns.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
