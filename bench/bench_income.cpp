// The yearly income and expense report on a large register: BM_X beside
// BM_X_Bare, the statements it rests on run directly on the same file (each
// prepared once), so that one JSON run gives the ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QVariant>
#include <array>
#include <cstdio>
#include <memory>

#include "bench_support.h"
#include "core/reports/income_year_report.h"
#include "core/store/database.h"
#include "filled_shop.h"

namespace {

// A million records over five years (2012-2016); CORVANTIS_BENCH_INCOME
// makes a smaller register for a quick run.
constexpr int DefaultRecords = 1'000'000;
// The register covers five years, 2012 to 2016, and the report is for the last of them.
constexpr int FirstYear = 2012;
constexpr int Years = 5;
constexpr int ReportYear = 2016;

class Register : public FilledShop {
public:
    Register() : FilledShop(QStringLiteral("income")) {}

protected:
    // All records go in under one transaction. Any failed insert returns false at once; otherwise
    // the result of the commit is returned.
    bool fill(QSqlDatabase& db) override
    {
        const int count = sizeFromEnvironment("CORVANTIS_BENCH_INCOME", DefaultRecords);
        // The item names are picked by seed % 4.
        static const std::array<const char*, 4> items = {"房租", "水电费", "员工工资", "其他收入"};
        Transaction transaction(db);
        QSqlQuery insert(db);
        insert.prepare(QStringLiteral(
            "INSERT INTO IncomeAndExpenseItems (ItemName, IEType, DoingThing, Moneys, AddDate, "
            "Operator) VALUES (?, ?, ?, ?, ?, ?)"));
        // A fixed starting seed with the unsigned multiply-add wraps modulo 2^32, so every build
        // gives the same register.
        quint32 seed = 12345;
        const QDate first(FirstYear, 1, 1);
        // The span holds two leap years, so days is 366 + 365 + 365 + 365 + 366 = 1,827.
        const qint64 days = first.daysTo(QDate(FirstYear + Years, 1, 1));
        for (int i = 0; i < count; ++i) {
            seed = seed * 1103515245u + 12345u;
            // Records are spread evenly, so a million records give about 547 per day.
            const QDate date = first.addDays(qint64(i) * days / count);
            insert.addBindValue(QString::fromUtf8(items[seed % items.size()]));
            // Roughly one record in three is income, chosen by seed % 3.
            insert.addBindValue(seed % 3 == 0 ? QStringLiteral("收入") : QStringLiteral("支出"));
            insert.addBindValue(QStringLiteral("张三"));
            // Amounts run from 10 to 500,009.
            insert.addBindValue(qint64(seed >> 12) % 500000 + 10);
            // The yyyy/MM/dd text sorts by date as a string, and SUBSTR(AddDate, 6, 2) is the
            // month, so "2016/03/14" gives "03".
            insert.addBindValue(date.toString(QStringLiteral("yyyy/MM/dd")));
            insert.addBindValue(QStringLiteral("admin"));
            if (!insert.exec()) {
                std::fprintf(stderr, "register: insert failed\n");
                return false;
            }
        }
        const bool committed = transaction.commit();
        std::fprintf(stderr, "register: %d records\n", count);
        return committed;
    }
};

void yearReport(benchmark::State& state, Register& records)
{
    QSqlDatabase* db = records.get(state);
    if (!db) {
        return;
    }
    IncomeYearReport report(*db);
    eachIteration(state, "report failed", [&] { return report.run(ReportYear); });
}

void yearReportBare(benchmark::State& state, Register& records)
{
    QSqlDatabase* db = records.get(state);
    if (!db) {
        return;
    }
    QSqlQuery begin(*db);
    QSqlQuery commit(*db);
    QSqlQuery sums(*db);
    QSqlQuery clear(*db);
    QSqlQuery insert(*db);
    // The DELETE and the twelve inserts run between BEGIN IMMEDIATE and COMMIT, as one write per
    // report.
    begin.prepare(QStringLiteral("BEGIN IMMEDIATE"));
    commit.prepare(QStringLiteral("COMMIT"));
    sums.setForwardOnly(true);
    // The year is the text range [2016/01/01, 2017/01/01), and each month's income and expense are
    // summed in one pass.
    sums.prepare(QStringLiteral(
        "SELECT SUBSTR(AddDate, 6, 2), SUM(CASE WHEN IEType = ? THEN Moneys ELSE 0 END), "
        "SUM(CASE WHEN IEType = ? THEN Moneys ELSE 0 END) FROM IncomeAndExpenseItems "
        "WHERE AddDate >= ? AND AddDate < ? GROUP BY SUBSTR(AddDate, 6, 2)"));
    clear.prepare(QStringLiteral("DELETE FROM IncomeAndExpenseItemsYearReport"));
    insert.prepare(QStringLiteral(
        "INSERT INTO IncomeAndExpenseItemsYearReport (Months, Income, Expense) VALUES (?, ?, ?)"));
    for (auto _ : state) {
        begin.exec();
        sums.addBindValue(QStringLiteral("收入"));
        sums.addBindValue(QStringLiteral("支出"));
        sums.addBindValue(QStringLiteral("%1/01/01").arg(ReportYear));
        sums.addBindValue(QStringLiteral("%1/01/01").arg(ReportYear + 1));
        sums.exec();
        // Months start at zero, so a month with no records is written as 0 and 0.
        std::array<std::pair<qint64, qint64>, 12> months{};
        while (sums.next()) {
            // "03" converts to 3; any value outside 1 to 12 is ignored.
            const int month = sums.value(0).toInt();
            if (month >= 1 && month <= 12) {
                months[month - 1] = {sums.value(1).toLongLong(), sums.value(2).toLongLong()};
            }
        }
        // finish releases the read before the DELETE and the inserts on the same connection.
        sums.finish();
        // The report table is cleared and given twelve fresh rows in each iteration, so it never
        // grows.
        clear.exec();
        for (int month = 1; month <= 12; ++month) {
            insert.addBindValue(QStringLiteral("%1月份").arg(month));
            insert.addBindValue(months[month - 1].first);
            insert.addBindValue(months[month - 1].second);
            insert.exec();
        }
        commit.exec();
        benchmark::DoNotOptimize(months);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Register records;
    // Both cases share one register, which is built on the first get.
    benchmark::RegisterBenchmark("BM_IncomeYearReport", [&](benchmark::State& s) {
        yearReport(s, records);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_IncomeYearReport_Bare", [&](benchmark::State& s) {
        yearReportBare(s, records);
    })->Unit(benchmark::kMillisecond);
    return runBenchmarks(argc, argv);
}
