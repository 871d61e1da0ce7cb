/*
 * Builds the year report of income and expense by month. run() checks the year and sums both types
 * for each month in one grouped query. Then, inside one Transaction, it deletes this till's rows
 * from IncomeAndExpenseItemsYearReport and inserts twelve fresh ones, returning the same twelve as
 * GridRows once the commit succeeds. columns(), footer() and frameCaption() describe the grid that
 * shows them.
 */
#include "core/reports/income_year_report.h"

#include <QSqlQuery>
#include <array>

#include "core/reports/income_register_service.h"
#include "core/store/database.h"

IncomeYearReport::IncomeYearReport(QSqlDatabase db) : m_db(std::move(db)) {}

GridColumns IncomeYearReport::columns()
{
    return {
        GridColumn::text(QStringLiteral("Months"), QStringLiteral("月份")),
        GridColumn::money(QStringLiteral("Income"), QStringLiteral("收入")),
        GridColumn::money(QStringLiteral("Expense"), QStringLiteral("支出")),
    };
}

GridFooterCells IncomeYearReport::footer()
{
    return {
        GridFooterCell::label(QStringLiteral("Months"), QStringLiteral("总计(元):")),
        GridFooterCell::sum(QStringLiteral("Income")),
        GridFooterCell::sum(QStringLiteral("Expense")),
    };
}

QString IncomeYearReport::frameCaption(int year)
{
    // 2016 gives " 2016年 ".
    return QStringLiteral(" %1年 ").arg(year);
}

Result<GridRows> IncomeYearReport::run(int year)
{
    // Capped at 9998 so that year + 1 still pads to a four-digit bound: 9998 gives the range
    // "9998/01/01" to "9999/01/01".
    if (year < 1 || year > 9998) {
        return Refusal::refused(QStringLiteral("年份输入错误!"));
    }
    // The statements outlive the transaction: on PostgreSQL a statement is
    // freed by the server, which refuses while a failed transaction is open.
    QSqlQuery sums(m_db);
    QSqlQuery write(m_db);
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failedMessage());
    }

    // One pass over the year's records by the date index; dates are
    // yyyy/MM/dd, so characters 6-7 are the month.
    struct Sums {
        qint64 income = 0;
        qint64 expense = 0;
    };
    // Zero-initialised, so a month without records is still written and shown as 0 and 0.
    std::array<Sums, 12> months{};
    sums.setForwardOnly(true);
    // Rows of any other IEType add 0 to both sums.
    if (!sums.prepare(
            QStringLiteral("SELECT SUBSTR(AddDate, 6, 2), "
                           "SUM(CASE WHEN IEType = ? THEN Moneys ELSE 0 END), "
                           "SUM(CASE WHEN IEType = ? THEN Moneys ELSE 0 END) "
                           "FROM IncomeAndExpenseItems WHERE AddDate >= ? AND AddDate < ? "
                           "GROUP BY SUBSTR(AddDate, 6, 2)"))) {
        return Refusal::error(failedMessage());
    }
    sums.addBindValue(IncomeRegisterService::incomeType());
    sums.addBindValue(IncomeRegisterService::expenseType());
    // Half-open text range: for 2016 it is "2016/01/01" <= AddDate < "2017/01/01", which takes
    // "2016/12/31" in.
    sums.addBindValue(QStringLiteral("%1/01/01").arg(year, 4, 10, QLatin1Char('0')));
    sums.addBindValue(QStringLiteral("%1/01/01").arg(year + 1, 4, 10, QLatin1Char('0')));
    if (!sums.exec()) {
        return Refusal::error(failedMessage());
    }
    while (sums.next()) {
        bool isMonth = false;
        const int month = sums.value(0).toString().toInt(&isMonth);
        if (!isMonth || month < 1 || month > 12) {
            continue;  // not a date of ours
        }
        // GROUP BY yields each month once, so plain assignment is enough.
        months[month - 1] = {sums.value(1).toLongLong(), sums.value(2).toLongLong()};
    }
    // Tells the driver that no more rows will be fetched before the same connection is written.
    sums.finish();

    // This till's last report is replaced; other tills keep theirs.
    const QString till = Database::tillName(m_db);
    if (!write.prepare(
            QStringLiteral("DELETE FROM IncomeAndExpenseItemsYearReport WHERE TillName = ?"))) {
        return Refusal::error(failedMessage());
    }
    write.addBindValue(till);
    // The single write query is prepared again for the insert, and only after the delete has run.
    if (!write.exec() ||
        !write.prepare(QStringLiteral("INSERT INTO IncomeAndExpenseItemsYearReport (Months, "
                                      "Income, Expense, TillName) VALUES (?, ?, ?, ?)"))) {
        return Refusal::error(failedMessage());
    }
    GridRows rows({QStringLiteral("Months"), QStringLiteral("Income"), QStringLiteral("Expense")});
    rows.reserve(12);
    // Rows are named "1月份" to "12月份", and each returned row carries the same values that were
    // inserted.
    for (int month = 1; month <= 12; ++month) {
        const QString name = QStringLiteral("%1月份").arg(month);
        const Sums& sum = months[month - 1];
        write.addBindValue(name);
        write.addBindValue(sum.income);
        write.addBindValue(sum.expense);
        write.addBindValue(till);
        if (!write.exec()) {
            return Refusal::error(failedMessage());
        }
        rows.appendRow({name, sum.income, sum.expense});
    }
    // A failed commit returns the error instead of the rows.
    if (!transaction.commit()) {
        return Refusal::error(failedMessage());
    }
    return rows;
}
