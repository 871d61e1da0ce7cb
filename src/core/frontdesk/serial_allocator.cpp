/*
 * Finds the first free second-stamped serial for a table by checking each second from the given
 * moment onward against the SerialNO values that already exist, with the prefix put in front. The
 * free function builds a one-off allocator for a single call. A kept SerialAllocator reuses its
 * prepared statement across calls.
 */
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
    return SerialAllocator(std::move(db), table, prefix).take(moment);
}

SerialAllocator::SerialAllocator(QSqlDatabase db, QString table, QString prefix)
    : m_db(std::move(db)), m_table(std::move(table)), m_prefix(std::move(prefix))
{
}

Result<QString> SerialAllocator::take(const QDateTime& moment) const
{
    QString error;
    // The statement is prepared once and kept in m_taken; only a failure to prepare it returns
    // here.
    QSqlQuery* query = m_taken.on(
        m_db, QStringLiteral("SELECT 1 FROM %1 WHERE SerialNO = ?").arg(m_table), &error);
    if (query == nullptr) {
        return Refusal::error(error);
    }
    QDateTime at = moment;
    // Each step tries one second later: if the stamp for 12:00:00 is taken, 12:00:01 is checked
    // next, for at most MaxSecondsAhead steps.
    for (int step = 0; step < MaxSecondsAhead; ++step, at = at.addSecs(1)) {
        const QString serial = DateTexts::timeStamp(at);
        // The lookup binds the prefix together with the stamp, but the value returned is the bare
        // 14-digit stamp, so callers put the prefix back themselves.
        query->addBindValue(QString(m_prefix + serial));
        if (!query->exec()) {
            return Refusal::error(query->lastError().text());
        }
        const bool taken = query->next();
        // Releases the result so the same statement can be bound and run again on the next step.
        query->finish();
        if (!taken) {
            return serial;
        }
    }
    return Refusal::error(QStringLiteral("没有空闲的流水号: %1").arg(m_prefix));
}
