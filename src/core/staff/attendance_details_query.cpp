/*
 * Reads the data of the attendance history screen: the names of staff whose Status is in service,
 * in table order, and day rows filtered by an inclusive KPDate range and an optional exact name.
 */
#include "core/staff/attendance_details_query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/date_texts.h"

AttendanceDetailsQuery::AttendanceDetailsQuery(QSqlDatabase db) : m_db(std::move(db)) {}

Result<QStringList> AttendanceDetailsQuery::staffNames() const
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
        names.append(query.value(0).toString());
    }
    return names;
}

Result<GridRows> AttendanceDetailsQuery::rows(const QDate& from, const QDate& to,
                                              const QString& name) const
{
    QString sql = QStringLiteral(
        "SELECT SCode, SName, Shifts, GoWork, AfterWork, Status, KPDate FROM AttendanceDetails "
        "WHERE KPDate BETWEEN ? AND ?");
    // The name placeholder is appended after the two date placeholders, so it must be bound after
    // them. An empty name drops the condition and lists everyone.
    if (!name.isEmpty()) {
        sql += QStringLiteral(" AND SName = ?");
    }
    sql += QStringLiteral(" ORDER BY KPDate, rowid");
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    // KPDate is compared with these texts, so the stored dates must use the same format as
    // DateTexts.
    query.addBindValue(DateTexts::dateText(from));
    query.addBindValue(DateTexts::dateText(to));
    if (!name.isEmpty()) {
        query.addBindValue(name);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return GridRows::fromQuery(query);
}
