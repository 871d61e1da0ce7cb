/*
 * Writes one PointCashback row for a points movement. A serial is first taken for the table. The
 * record's fields, the date, the full time and the till name are then bound, and the serial is
 * returned.
 */
#include "core/points/point_cashback_record.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/date_texts.h"
#include "core/frontdesk/serial_allocator.h"
#include "core/store/database.h"

Result<QString> PointCashbackRecord::insert(QSqlDatabase db, const QDateTime& at) const
{
    const Result<QString> serial =
        takeFreeSerial(db, QStringLiteral("PointCashback"), QString(), at);
    // Without a serial, no row is written.
    if (!serial) {
        return serial.refusal();
    }
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "INSERT INTO PointCashback (MemberTID, Behavior, HowPoint, CashBack, Operator, SerialNO, "
        "QueryDate, DateTimes, TillName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(memberNumber);
    query.addBindValue(behavior);
    query.addBindValue(howPoint);
    query.addBindValue(cashBack);
    query.addBindValue(operatorName);
    query.addBindValue(*serial);
    // QueryDate and DateTimes both come from the same moment.
    query.addBindValue(DateTexts::dateText(at.date()));
    query.addBindValue(DateTexts::dateTimeText(at));
    query.addBindValue(Database::tillName(db));
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return serial;
}
