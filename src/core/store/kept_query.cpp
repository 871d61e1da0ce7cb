/*
 * KeptQuery holds one forward-only prepared statement, tagged with the connection's session number
 * from Database::sessionNumber. When the session changes, the old QSqlQuery is moved into a
 * StaleStatements list owned by the connection's driver rather than destroyed. freeStale later
 * empties that list.
 */
#include "core/store/kept_query.h"

#include <QSqlDriver>
#include <QSqlError>
#include <vector>

#include "core/store/database.h"

namespace {

// Held by the connection's driver, so every KeptQuery of one connection
// shares it without a global.
class StaleStatements : public QObject {
public:
    explicit StaleStatements(QObject* driver) : QObject(driver)
    {
        setObjectName(QStringLiteral("corvantisStaleStatements"));
    }
    std::vector<QSqlQuery> queries;
};

StaleStatements* staleOf(QSqlDriver* driver, bool create)
{
    if (driver == nullptr) {
        return nullptr;
    }
    // The list is found by object name among the driver's direct children. It is created only when
    // on() has a statement to park.
    auto* stale = dynamic_cast<StaleStatements*>(driver->findChild<QObject*>(
        QStringLiteral("corvantisStaleStatements"), Qt::FindDirectChildrenOnly));
    if (stale == nullptr && create) {
        stale = new StaleStatements(driver);
    }
    return stale;
}

}  // namespace

QSqlQuery* KeptQuery::on(const QSqlDatabase& db, const QString& sql, QString* error)
{
    const int session = Database::sessionNumber(db);
    // An empty lastQuery means nothing has been prepared yet, so the first call prepares as well.
    if (m_session != session || m_query.lastQuery().isEmpty()) {
        // Only a statement prepared under an earlier session is parked; a never-prepared one has
        // nothing to keep.
        if (m_session != -1 && m_session != session) {
            if (StaleStatements* stale = staleOf(db.driver(), true)) {
                stale->queries.push_back(std::move(m_query));
            }
        }
        m_query = QSqlQuery(db);
        m_query.setForwardOnly(true);
        if (!m_query.prepare(sql)) {
            *error = m_query.lastError().text();
            // The statement and session are reset so the next call tries preparing again.
            m_query = QSqlQuery();
            m_session = -1;
            return nullptr;
        }
        m_session = session;
    }
    return &m_query;
}

void KeptQuery::freeStale(const QSqlDatabase& db)
{
    if (StaleStatements* stale = staleOf(db.driver(), false)) {
        stale->queries.clear();
    }
}
