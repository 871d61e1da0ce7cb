#include "core/frontdesk/serial_allocator.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"

namespace {

// A till makes a handful of operations a second at most; a day of taken
// seconds ahead means something else is wrong.
constexpr int MaxSecondsAhead = 86400;

}  // namespace

Result<QString> takeFreeSerial(QSqlDatabase db, const QString& table, const QString& prefix,
                               const QDateTime& moment)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE SerialNO = ?").arg(table))) {
        return Refusal::error(query.lastError().text());
    }
    QDateTime at = moment;
    for (int step = 0; step < MaxSecondsAhead; ++step, at = at.addSecs(1)) {
        const QString serial = DateTexts::timeStamp(at);
        query.addBindValue(QString(prefix + serial));
        if (!query.exec()) {
            return Refusal::error(query.lastError().text());
        }
        const bool taken = query.next();
        query.finish();
        if (!taken) {
            return serial;
        }
    }
    return Refusal::error(QStringLiteral("没有空闲的流水号: %1").arg(prefix));
}
