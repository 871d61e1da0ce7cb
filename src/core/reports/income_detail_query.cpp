/*
 * Lists the income and expense records of a date span for the grid: columns() names the six
 * fields, and rows() selects them by AddDate and hands the result to GridRows::fromQuery, or
 * refuses with "查询失败!" when prepare or exec fails.
 */
#include "core/reports/income_detail_query.h"

#include <QSqlQuery>

#include "core/common/date_texts.h"

IncomeDetailQuery::IncomeDetailQuery(QSqlDatabase db) : m_db(std::move(db)) {}

GridColumns IncomeDetailQuery::columns()
{
    return {
        GridColumn::text(QStringLiteral("ItemName"), QStringLiteral("项目名称")),
        GridColumn::text(QStringLiteral("IEType"), QStringLiteral("收支类型")),
        GridColumn::text(QStringLiteral("DoingThing"), QStringLiteral("处事者")),
        GridColumn::money(QStringLiteral("Moneys"), QStringLiteral("金额")),
        GridColumn::date(QStringLiteral("AddDate"), QStringLiteral("日期")),
        GridColumn::text(QStringLiteral("Operator"), QStringLiteral("操作人")),
    };
}

Result<GridRows> IncomeDetailQuery::rows(QDate from, QDate to) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // rowid orders records of the same day by insertion.
    if (!query.prepare(
            QStringLiteral("SELECT ItemName, IEType, DoingThing, Moneys, AddDate, Operator "
                           "FROM IncomeAndExpenseItems WHERE AddDate >= ? AND AddDate <= ? "
                           "ORDER BY AddDate, rowid"))) {
        return Refusal::error(QStringLiteral("查询失败!"));
    }
    // AddDate is compared as text, so the bounds must be in the stored dates' format; both ends
    // are included.
    query.addBindValue(DateTexts::dateText(from));
    query.addBindValue(DateTexts::dateText(to));
    if (!query.exec()) {
        return Refusal::error(QStringLiteral("查询失败!"));
    }
    return GridRows::fromQuery(query);
}
