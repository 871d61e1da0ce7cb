// The time clock and the attendance history on three months of day rows
// (a million): BM_X beside BM_X_Bare, the statements it rests on run
// directly on the same file (each prepared once), so that one JSON run
// gives the ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "core/common/date_texts.h"
#include "core/staff/attendance_details_query.h"
#include "core/staff/time_clock_service.h"
#include "core/store/database.h"
#include "sample_shop.h"

namespace {

// CORVANTIS_BENCH_ATTENDANCE makes a smaller history for a quick run.
constexpr int DefaultRows = 1'000'000;
constexpr int Staff = 11'000;  // about one day row each per day over three months
// FirstDay to LastDay is 31 + 30 + 31 = 92 days, both ends included. The fill spreads its rows
// over these days, and the one-employee read asks for exactly this range.
const QDate FirstDay(2014, 3, 1);
const QDate LastDay(2014, 5, 31);

// Only a value that parses as an int and is above zero overrides the default. An unset variable,
// "abc", "0" or "-5" all give DefaultRows.
int rowsWanted()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("CORVANTIS_BENCH_ATTENDANCE", &ok);
    return ok && asked > 0 ? asked : DefaultRows;
}

// The number is zero-padded to five digits, so 42 gives "S00042" and 10999 gives "S10999". The
// fill and every clocking build staff codes through this, so they match.
QString number(int staff)
{
    return QStringLiteral("S%1").arg(staff, 5, 10, QLatin1Char('0'));
}

class History {
public:
    // The history is built on the first call only, and all four benchmarks share it. A failed
    // build still leaves m_shop set, so later calls return nullptr at once instead of building
    // again.
    QSqlDatabase* get()
    {
        if (!m_shop) {
            build();
        }
        return m_valid ? &m_db : nullptr;
    }
    ~History()
    {
        // The handle goes before the shop closes its connection.
        m_db = QSqlDatabase();
    }
    // Moments no clocking has used yet: every run goes on from the last.
    QDateTime nextMoment()
    {
        // The moment starts at 08:00 on the day after LastDay, and each call adds one second, so
        // 1,000 calls reach 08:16:40. Moments keep rising across benchmarks and repetitions, so no
        // clocking reuses one. After 86,400 calls the moments pass midnight into the next day.
        m_moment = m_moment.addSecs(1);
        return m_moment;
    }

private:
    void build()
    {
        // An empty shop: the history is filled here.
        m_shop = std::make_unique<SampleShop>(QStringLiteral("attendance"), SampleOptions{});
        // A shop that failed to open leaves m_valid false, so every benchmark skips with "no
        // history".
        if (!m_shop->isValid()) {
            std::fprintf(stderr, "attendance: %s\n", qPrintable(m_shop->errorString()));
            return;
        }
        m_db = m_shop->db();
        // All staff and day rows go in under one transaction, and m_valid takes the result of its
        // commit.
        Transaction transaction(m_db);
        QSqlQuery query(m_db);
        // This is the single shift row; the day rows and every clocking name this shift.
        query.exec(
            QStringLiteral("INSERT INTO AttendanceSet VALUES "
                           "('早班', '09:00:00', '17:00:00', 5000)"));
        query.prepare(QStringLiteral(
            "INSERT INTO StaffInfo (StaffID, StaffName, DeptName, Duties, UID, Salary, Status) "
            "VALUES (?, ?, '前台', '收银员', ?, 300000, '在职')"));
        // Each of the 11,000 staff gets its code from number(i), with its name and UID built from
        // the same index.
        for (int i = 0; i < Staff; ++i) {
            query.addBindValue(number(i));
            query.addBindValue(QStringLiteral("员工%1").arg(i));
            query.addBindValue(QStringLiteral("ID%1").arg(i));
            query.exec();
        }
        QSqlQuery day(m_db);
        day.prepare(QStringLiteral(
            "INSERT INTO AttendanceDetails (SNOCODE, SCode, SName, Shifts, GoWork, AfterWork, "
            "Status, KPDate) VALUES (?, ?, ?, '早班', '08:55:00', '17:05:00', '', ?)"));
        const int rows = rowsWanted();
        // With the default bounds, days is 92.
        const qint64 days = FirstDay.daysTo(LastDay) + 1;
        for (int i = 0; i < rows; ++i) {
            // Staff codes cycle through i % Staff. Consecutive rows of one staff member are 11,000
            // rows apart, which is about one calendar day at the default size.
            const int staff = i % Staff;
            // Row i lands on day floor(i * 92 / rows). With a million rows, each day gets about
            // 10,870 rows. The product is taken in 64 bits so that a large row count from the
            // environment cannot overflow int.
            const QDate date = FirstDay.addDays(qint64(i) * days / rows);
            // The SNOCODE is the day stamped at 08:55:00, for example "20140301085500".
            day.addBindValue(date.toString(QStringLiteral("yyyyMMdd085500")));
            day.addBindValue(number(staff));
            day.addBindValue(QStringLiteral("员工%1").arg(staff));
            // KPDate is written with DateTexts::dateText, the same text the read benchmarks bind
            // for their BETWEEN range, so the comparison is between matching formats.
            day.addBindValue(DateTexts::dateText(date));
            day.exec();
        }
        m_valid = transaction.commit();
        // ANALYZE runs after the commit, so SQLite's planner has statistics for the full tables
        // before any timing starts.
        QSqlQuery(m_db).exec(QStringLiteral("ANALYZE"));
        // Clockings start after the last history day, so they never fall on a day that already has
        // a million rows.
        m_moment = QDateTime(LastDay.addDays(1), QTime(8, 0));
    }

    // m_shop owns the database; m_db is a handle onto it; m_valid is true only after a committed
    // fill.
    std::unique_ptr<SampleShop> m_shop;
    QSqlDatabase m_db;
    QDateTime m_moment;
    bool m_valid = false;
};

// A clock-in and its clock-out through the service.
void BM_ClockInAndOut(benchmark::State& state, History& history)
{
    // get is called before the timed loop, so whichever benchmark runs first pays the build
    // outside its measurement.
    QSqlDatabase* db = history.get();
    if (db == nullptr) {
        state.SkipWithError("no history");
        return;
    }
    // The service is made once; each iteration clocks the next staff member in the cycle.
    const TimeClockService service(*db, QStringLiteral("admin"));
    int staff = 0;
    for (auto _ : state) {
        const QString who = number(staff++ % Staff);
        const QDateTime in = history.nextMoment();
        // The clock-out is at 17:30 on the clock-in's date.
        const QDateTime out = QDateTime(in.date(), QTime(17, 30));
        // The clock-out is tried only when the clock-in succeeded. Either failure ends the run
        // with an error.
        if (!service.clock({who, QStringLiteral("早班"), in}) ||
            !service.clock({who, QStringLiteral("早班"), out})) {
            state.SkipWithError("clocking failed");
            return;
        }
    }
}

// The same reads and writes, each statement prepared once.
void BM_ClockInAndOut_Bare(benchmark::State& state, History& history)
{
    QSqlDatabase* db = history.get();
    if (db == nullptr) {
        state.SkipWithError("no history");
        return;
    }
    // All seven statements are prepared once, outside the timed loop; each iteration only binds
    // values and executes them.
    QSqlQuery shifts(*db), staffRow(*db), open(*db), temp(*db), day(*db), update(*db), close(*db);
    shifts.prepare(QStringLiteral(
        "SELECT StaffName, StartTime, EndTime, Penalties FROM AttendanceSet ORDER BY rowid"));
    staffRow.prepare(QStringLiteral(
        "SELECT StaffID, StaffName, DeptName, Duties, Status FROM StaffInfo WHERE StaffID = ? "
        "ORDER BY CASE WHEN Status = '在职' THEN 0 ELSE 1 END, rowid LIMIT 1"));
    open.prepare(QStringLiteral(
        "SELECT rowid, SNOCODE, Status, EndMoment FROM AttendanceDetailsTemp WHERE SCode = ? "
        "ORDER BY rowid LIMIT 1"));
    temp.prepare(QStringLiteral(
        "INSERT INTO AttendanceDetailsTemp (SNOCODE, SCode, SName, Shifts, GoWork, AfterWork, "
        "Status, EndMoment) VALUES (?, ?, ?, '早班', ?, '17:00:00', '', ?)"));
    day.prepare(QStringLiteral(
        "INSERT INTO AttendanceDetails (SNOCODE, SCode, SName, Shifts, GoWork, Status, KPDate) "
        "VALUES (?, ?, ?, '早班', ?, '', ?)"));
    update.prepare(QStringLiteral(
        "UPDATE AttendanceDetails SET AfterWork = ?, Status = ? WHERE SNOCODE = ? AND SCode = ?"));
    close.prepare(QStringLiteral("DELETE FROM AttendanceDetailsTemp WHERE rowid = ?"));
    // read steps through every row and discards the values, so each SELECT is fully evaluated
    // without any decoding being timed.
    const auto read = [](QSqlQuery& query) {
        query.exec();
        while (query.next()) {
        }
    };
    int staff = 0;
    for (auto _ : state) {
        const QString who = number(staff++ % Staff);
        const QDateTime in = history.nextMoment();
        // One serial, made from the clock-in moment, keys the temp row, the day row and the
        // clock-out's UPDATE.
        const QString serial = DateTexts::timeStamp(in);
        {
            // The first transaction stands for the clock-in: the shift, staff and open-row reads,
            // then the temp row and the day row.
            Transaction transaction(*db);
            read(shifts);
            staffRow.addBindValue(who);
            read(staffRow);
            open.addBindValue(who);
            read(open);
            temp.addBindValue(serial);
            temp.addBindValue(who);
            temp.addBindValue(who);
            temp.addBindValue(DateTexts::timeText(in.time()));
            temp.addBindValue(
                QDateTime(in.date(), QTime(17, 0)).toString(QStringLiteral("yyyyMMddHHmmss")));
            temp.exec();
            // The temp row's rowid is kept so the clock-out can delete exactly that row.
            const qint64 rowId = temp.lastInsertId().toLongLong();
            day.addBindValue(serial);
            day.addBindValue(who);
            day.addBindValue(who);
            day.addBindValue(DateTexts::timeText(in.time()));
            day.addBindValue(DateTexts::dateText(in.date()));
            day.exec();
            // The clock-in commits before the clock-out's transaction opens, so the two clockings
            // are separate commits, as the service pair is.
            transaction.commit();
            Transaction out(*db);
            read(shifts);
            staffRow.addBindValue(who);
            read(staffRow);
            open.addBindValue(who);
            read(open);
            // The clock-out sets AfterWork to 17:30:00 and an empty Status on the day row matched
            // by serial and staff code.
            update.addBindValue(QStringLiteral("17:30:00"));
            update.addBindValue(QString());
            update.addBindValue(serial);
            update.addBindValue(who);
            update.exec();
            // Deleting the temp row the clock-in added keeps that table from growing over the run.
            close.addBindValue(rowId);
            close.exec();
            out.commit();
        }
    }
}

// One employee's three months of history.
void BM_AttendanceOfOne(benchmark::State& state, History& history)
{
    QSqlDatabase* db = history.get();
    if (db == nullptr) {
        state.SkipWithError("no history");
        return;
    }
    const AttendanceDetailsQuery query(*db);
    for (auto _ : state) {
        // This is the name the fill gave staff 4242; at the default size that person has about 91
        // day rows in the range.
        const Result<GridRows> rows = query.rows(FirstDay, LastDay, QStringLiteral("员工4242"));
        benchmark::DoNotOptimize(rows.ok());
    }
}

// The bare read is one prepared SELECT over the same range and name, ordered by day and then
// rowid.
void BM_AttendanceOfOne_Bare(benchmark::State& state, History& history)
{
    QSqlDatabase* db = history.get();
    if (db == nullptr) {
        state.SkipWithError("no history");
        return;
    }
    QSqlQuery query(*db);
    // The query is set to forward-only before prepare, so Qt does not keep the rows it has already
    // passed.
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT SCode, SName, Shifts, GoWork, AfterWork, Status, KPDate FROM AttendanceDetails "
        "WHERE KPDate BETWEEN ? AND ? AND SName = ? ORDER BY KPDate, rowid"));
    for (auto _ : state) {
        query.addBindValue(DateTexts::dateText(FirstDay));
        query.addBindValue(DateTexts::dateText(LastDay));
        query.addBindValue(QStringLiteral("员工4242"));
        query.exec();
        int count = 0;
        while (query.next()) {
            // Fetching KPDate (column 6) on every row makes each row really be read, and the row
            // count is kept so the loop is not removed.
            benchmark::DoNotOptimize(query.value(6));
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // The application object is created first and lives for the whole run, before the History
    // opens any database.
    QCoreApplication app(argc, argv);
    // A single History on main's stack outlives every run. The registered lambdas hold it by
    // reference.
    History history;
    // add wraps each free function so that it receives the shared history, and sets the unit shown
    // for it: microseconds for clocking and milliseconds for the history read.
    const auto add = [&history](const char* name, void (*run)(benchmark::State&, History&),
                                benchmark::TimeUnit unit) {
        benchmark::RegisterBenchmark(name, [&history, run](benchmark::State& state) {
            run(state, history);
        })->Unit(unit);
    };
    add("BM_ClockInAndOut", &BM_ClockInAndOut, benchmark::kMicrosecond);
    add("BM_ClockInAndOut_Bare", &BM_ClockInAndOut_Bare, benchmark::kMicrosecond);
    add("BM_AttendanceOfOne", &BM_AttendanceOfOne, benchmark::kMillisecond);
    add("BM_AttendanceOfOne_Bare", &BM_AttendanceOfOne_Bare, benchmark::kMillisecond);
    // Registration comes before Initialize, so filters given on the command line can choose among
    // these four.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
