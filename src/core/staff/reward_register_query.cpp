/*
 * Supplies the reward and penalty register screen: its grid columns and footer, the in-service
 * names for its filter, and the rows of a date range. The RowId name ties these together. The SQL
 * aliases rowid to it, columns() declares it as a hidden integer column, and rowIdField() hands it
 * to the caller, so a selected row can be deleted by its rowid.
 */
#include "core/staff/reward_register_query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/date_texts.h"

namespace {

const QString RowId = QStringLiteral("RowID");

}  // namespace

RewardRegisterQuery::RewardRegisterQuery(QSqlDatabase db) : m_db(std::move(db)) {}

QString RewardRegisterQuery::rowIdField()
{
    return RowId;
}

GridColumns RewardRegisterQuery::columns()
{
    return {GridColumn::text(QStringLiteral("SCode"), QStringLiteral("员工编号")),
            GridColumn::text(QStringLiteral("SName"), QStringLiteral("员工姓名")),
            GridColumn::text(QStringLiteral("Penalties"), QStringLiteral("奖罚")),
            GridColumn::money(QStringLiteral("Moneys"), QStringLiteral("金额")),
            GridColumn::text(QStringLiteral("Status"), QStringLiteral("说明")),
            GridColumn::date(QStringLiteral("AddDate"), QStringLiteral("日期")),
            GridColumn::integer(RowId, QString()).hidden()};
}

GridFooterCells RewardRegisterQuery::footer()
{
    // The record count sits under SName and the sum of Moneys under its own column, while SCode
    // and Penalties carry the labels.
    return {GridFooterCell::label(QStringLiteral("SCode"), QStringLiteral("记录数:")),
            GridFooterCell::count(QStringLiteral("SName")),
            GridFooterCell::label(QStringLiteral("Penalties"), QStringLiteral("合计(元):")),
            GridFooterCell::sum(QStringLiteral("Moneys"))};
}

Result<QStringList> RewardRegisterQuery::staffNames() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT StaffName FROM StaffInfo WHERE Status = ? ORDER BY rowid"));
    query.addBindValue(QStringLiteral("在职"));
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    QStringList names;
    while (query.next()) {
        names << query.value(0).toString();
    }
    return names;
}

Result<GridRows> RewardRegisterQuery::rows(const RewardQuery& filter) const
{
    QString sql = QStringLiteral(
        "SELECT SCode, SName, Penalties, Moneys, Status, AddDate, rowid AS RowID "
        "FROM RewardsAndPunishmentList WHERE AddDate >= ? AND AddDate <= ?");
    // The name placeholder comes after the two dates, which matches the bind order below. An empty
    // name lists every employee.
    if (!filter.name.isEmpty()) {
        sql += QStringLiteral(" AND SName = ?");
    }
    sql += QStringLiteral(" ORDER BY rowid");
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    // Both bounds are inclusive and are compared with the texts that DateTexts::dateText gives.
    query.addBindValue(DateTexts::dateText(filter.from));
    query.addBindValue(DateTexts::dateText(filter.to));
    if (!filter.name.isEmpty()) {
        query.addBindValue(filter.name);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return GridRows::fromQuery(query);
}
