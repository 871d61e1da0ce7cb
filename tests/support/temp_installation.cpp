/*
 * Builds a disposable installation step by step: fixed clock, folder, application context,
 * optionally a database on the test server, then the opened database and one preset setting. Any
 * failed step returns early with m_valid false, and the destructor releases the context and drops
 * any server database.
 */
#include "support/temp_installation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/shell/database_settings.h"
#include "support/test_server.h"

TempInstallation::TempInstallation(QDateTime now)
    : m_clock(std::make_shared<FixedClock>(std::move(now)))
{
    startMessages();
    Installation installation(m_dir.path());
    if (!m_dir.isValid() || !installation.complete()) {
        // Here m_context stays null, so only isValid(), root() and clock() may be used.
        return;
    }
    m_context = std::make_unique<AppContext>(installation, m_clock);
    if (TestServer::active()) {
        // The connection string goes into the sysconfig before the database settings are read, so
        // the open below reaches this new database.
        m_serverDatabase = TestServer::newDatabase();
        Sysconfig config = m_context->sysconfig();
        if (m_serverDatabase.isEmpty() ||
            !DatabaseSettings::writeServer(config, m_serverDatabase)) {
            return;
        }
    }
    m_valid = DatabaseSettings::read(m_context->sysconfig())
                  .open(m_context->database(), installation, Database::CreateIfMissing);
    if (!m_valid) {
        qWarning() << "database:" << m_context->database().errorString();
        return;
    }
    // A shop past its first login: the operation guide, shipped to show
    // after login, stays away unless a test asks for it.
    Sysconfig config = m_context->sysconfig();
    m_valid = config.writeBool(SysconfigKeys::FormAutoClose::operationguide, true);
}

TempInstallation::~TempInstallation()
{
    if (m_context) {
        m_context.reset();
    }
    if (!m_serverDatabase.isEmpty()) {
        TestServer::dropDatabase(m_serverDatabase);
    }
}

void TempInstallation::setConfig(SysconfigKeys::Key key, const QString& value)
{
    Sysconfig config = m_context->sysconfig();
    // QVERIFY returns from this method on failure and marks the running test failed.
    QVERIFY(config.writeString(key, value));
}

QVariant TempInstallation::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db());
    if (!query.prepare(sql)) {
        qWarning() << query.lastError().text();
        return {};
    }
    for (const QVariant& v : values) {
        query.addBindValue(v);
    }
    // No row, like a failing statement, gives an invalid QVariant.
    if (!query.exec() || !query.next()) {
        qWarning() << query.lastError().text();
        return {};
    }
    return query.value(0);
}
