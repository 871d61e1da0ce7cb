// The monthly salary sheet on a large register: BM_X beside BM_X_Bare, the
// statements it rests on run directly on the same file (each prepared once),
// so that one JSON run gives the ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "bench_support.h"
#include "core/staff/salary_sheet_service.h"
#include "core/store/database.h"
#include "filled_shop.h"

namespace {

// 200 employees and half a million register rows over two years (2013-2014);
// CORVANTIS_BENCH_SALARY makes a smaller register for a quick run.
constexpr int Staff = 200;
// CORVANTIS_BENCH_SALARY replaces this count through sizeFromEnvironment.
constexpr int DefaultRows = 500'000;
// May 2014, which the bare twin's bound dates 2014/05/01 to 2014/05/31 must match.
const SalaryMonth Sheet{2014, 5};

// fill writes the staff list and the reward and punishment register into the given database in one
// transaction, returning false on the first failed insert.
class Register : public FilledShop {
public:
    Register() : FilledShop(QStringLiteral("salary")) {}

protected:
    bool fill(QSqlDatabase& db) override
    {
        Transaction transaction(db);
        QSqlQuery staff(db);
        staff.prepare(
            QStringLiteral("INSERT INTO StaffInfo (StaffID, StaffName, UID, Salary, Status) VALUES "
                           "(?, ?, ?, ?, ?)"));
        // Staff numbers run "000" to "199". Names repeat every 150, so staff 0 and 150 share one.
        // Salary is 250,000 + 100·i. Every i % 10 == 9 gets the second status text, leaving 180 of
        // the 200 with the in-service status.
        for (int i = 0; i < Staff; ++i) {
            staff.addBindValue(QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0')));
            // Names repeat: the sheet must tell them apart by number.
            staff.addBindValue(QStringLiteral("员工%1").arg(i % 150));
            staff.addBindValue(QStringLiteral("UID%1").arg(i));
            staff.addBindValue(qint64(250000 + i * 100));
            staff.addBindValue(i % 10 == 9 ? QStringLiteral("离职") : QStringLiteral("在职"));
            if (!staff.exec()) {
                std::fprintf(stderr, "register: staff insert failed\n");
                return false;
            }
        }
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "INSERT INTO RewardsAndPunishmentList (SCode, SName, Penalties, Moneys, Status, "
            "AddDate, Operator) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        const int count = sizeFromEnvironment("CORVANTIS_BENCH_SALARY", DefaultRows);
        const QDate first(2013, 1, 1);
        const qint64 days = first.daysTo(QDate(2015, 1, 1));
        quint32 seed = 4711;
        // A fixed-seed linear congruential sequence makes the same register on every run. seed %
        // 200 picks the employee, (seed >> 8) % 3 == 0 makes about a third of the rows rewards,
        // and the amount is 100 to 50,000, negated for penalties.
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            const int who = int(seed % Staff);
            const bool reward = (seed >> 8) % 3 == 0;
            insert.addBindValue(QStringLiteral("%1").arg(who, 3, 10, QLatin1Char('0')));
            insert.addBindValue(QStringLiteral("员工%1").arg(who % 150));
            insert.addBindValue(reward ? QStringLiteral("奖励") : QStringLiteral("处罚"));
            const qint64 fen = qint64((seed >> 12) % 500 + 1) * 100;
            insert.addBindValue(reward ? fen : -fen);
            insert.addBindValue(reward ? QString() : QStringLiteral("上班迟到"));
            // Rows advance evenly over the 730 days, e.g. with 500,000 rows i = 250,000 lands on
            // day 365, 2014/01/01. The zero-padded yyyy/MM/dd text keeps the bare twin's text
            // comparisons in date order.
            insert.addBindValue(
                first.addDays(qint64(i) * days / count).toString(QStringLiteral("yyyy/MM/dd")));
            insert.addBindValue(QStringLiteral("admin"));
            if (!insert.exec()) {
                std::fprintf(stderr, "register: insert failed\n");
                return false;
            }
        }
        // The summary line is printed whatever the commit returns; the commit result decides what
        // fill reports.
        const bool committed = transaction.commit();
        std::fprintf(stderr, "register: %d staff, %d rows\n", Staff, count);
        return committed;
    }
};

// Each iteration generates the May 2014 sheet through eachIteration, which reports failure with
// the given message.
void salarySheet(benchmark::State& state, Register& records)
{
    QSqlDatabase* db = records.get(state);
    if (!db) {
        return;
    }
    const SalarySheetService service(*db);
    eachIteration(state, "sheet failed", [&] { return service.generate(Sheet); });
}

// The same steps done directly, in this order: begin a write transaction, empty MonthlySalaryTemp,
// probe for an in-service employee, insert the sheet, commit, then read it back ordered by rowid.
void salarySheetBare(benchmark::State& state, Register& records)
{
    QSqlDatabase* db = records.get(state);
    if (!db) {
        return;
    }
    QSqlQuery begin(*db);
    QSqlQuery commit(*db);
    QSqlQuery clear(*db);
    QSqlQuery staff(*db);
    QSqlQuery insert(*db);
    QSqlQuery sheet(*db);
    begin.prepare(QStringLiteral("BEGIN IMMEDIATE"));
    commit.prepare(QStringLiteral("COMMIT"));
    clear.prepare(QStringLiteral("DELETE FROM MonthlySalaryTemp"));
    staff.prepare(QStringLiteral("SELECT 1 FROM StaffInfo WHERE Status = ? LIMIT 1"));
    // The LEFT JOIN keeps employees with no register rows that month, and COALESCE turns their
    // sums into 0. A row counts only if both number and name match, so staff sharing a name stay
    // apart. GROUP BY s.rowid gives one row per employee.
    insert.prepare(QStringLiteral(
        "INSERT INTO MonthlySalaryTemp (StaffName, YearMonth, Salary, Reward, Punish, Dates) "
        "SELECT s.StaffName, ?, COALESCE(s.Salary, 0), "
        "COALESCE(SUM(CASE WHEN r.Moneys > 0 THEN r.Moneys END), 0), "
        "COALESCE(SUM(CASE WHEN r.Moneys < 0 THEN r.Moneys END), 0), ? "
        "FROM StaffInfo s LEFT JOIN RewardsAndPunishmentList r "
        "ON r.SCode = s.StaffID AND r.SName = s.StaffName AND r.AddDate >= ? AND r.AddDate <= ? "
        "WHERE s.Status = ? GROUP BY s.rowid ORDER BY s.rowid"));
    // Forward-only, since the sheet is read once; Reward holds the positive and Punish the
    // negative amounts, so SAM is their plain sum with Salary.
    sheet.setForwardOnly(true);
    sheet.prepare(QStringLiteral(
        "SELECT StaffName, YearMonth, Salary, Reward, Punish, Salary + Reward + Punish AS SAM, "
        "Dates FROM MonthlySalaryTemp ORDER BY rowid"));
    const QString inService = QStringLiteral("在职");
    for (auto _ : state) {
        begin.exec();
        clear.exec();
        staff.addBindValue(inService);
        staff.exec();
        staff.next();
        staff.finish();
        // Bound in placeholder order: the year-month, the Dates text, the period's first and last
        // day, and the status.
        insert.addBindValue(Sheet.yearMonth());
        insert.addBindValue(QStringLiteral("2014/05/10"));
        insert.addBindValue(QStringLiteral("2014/05/01"));
        insert.addBindValue(QStringLiteral("2014/05/31"));
        insert.addBindValue(inService);
        insert.exec();
        commit.exec();
        sheet.exec();
        int rows = 0;
        while (sheet.next()) {
            // Only the derived SAM column is fetched from each row.
            benchmark::DoNotOptimize(sheet.value(5));
            ++rows;
        }
        sheet.finish();
        benchmark::DoNotOptimize(rows);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Register records;
    benchmark::RegisterBenchmark("BM_SalarySheet", [&](benchmark::State& s) {
        salarySheet(s, records);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_SalarySheet_Bare", [&](benchmark::State& s) {
        salarySheetBare(s, records);
    })->Unit(benchmark::kMillisecond);
    // runBenchmarks (from bench_support) does the benchmark library's initialization and run.
    return runBenchmarks(argc, argv);
}
