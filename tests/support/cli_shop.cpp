/*
 * Sets up a temporary shop by running the command-line program's init, optionally with a fresh
 * database on the test server. It then gives tests two ways in: running the program with --home,
 * and SQL access either through a connection kept for the object's lifetime or through one opened
 * per call. Both connection kinds open through the same settings file that init wrote. The
 * destructor closes the kept connection and drops any server database.
 */
#include "support/cli_shop.h"

#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "core/shell/database_settings.h"
#include "core/shell/sysconfig.h"
#include "core/store/installation.h"
#include "support/test_server.h"

namespace {

// Reads the database settings from the installation's sysconfig and opens the given Database with
// them. Kept and per-call connections use this one path.
bool openShop(Database& database, const QString& home)
{
    const Installation installation(home);
    return DatabaseSettings::read(Sysconfig(installation.sysconfigPath()))
        .open(database, installation);
}

}  // namespace

CliShop::CliShop(QString program, const QString& connectionName)
    : m_program(std::move(program)),
      m_home(m_dir.filePath(QStringLiteral("shop"))),
      m_database(connectionName),
      m_keepsConnection(!connectionName.isEmpty())
{
    QStringList init{QStringLiteral("init")};
    if (TestServer::active()) {
        m_serverDatabase = TestServer::newDatabase();
        // No server database could be made, so init is skipped and the object stays invalid.
        if (m_serverDatabase.isEmpty()) {
            return;
        }
        init << QStringLiteral("--pg") << m_serverDatabase;
    }
    const CliRun made = run(init);
    if (made.code != 0) {
        // Init failed: its stderr becomes a warning, and m_valid stays false.
        qWarning("init: %s", qPrintable(made.err));
        return;
    }
    // With no kept connection, a successful init alone makes the shop valid.
    m_valid = !m_keepsConnection || openShop(m_database, m_home);
}

CliShop::~CliShop()
{
    // The connection is closed before the server database is dropped.
    m_database.close();
    if (!m_serverDatabase.isEmpty()) {
        TestServer::dropDatabase(m_serverDatabase);
    }
}

template <typename Use>
void CliShop::withConnection(Use use) const
{
    if (m_keepsConnection) {
        use(db());
        return;
    }
    // A UUID name keeps each per-call connection apart from the kept one and from every other
    // per-call connection.
    Database once(QUuid::createUuid().toString());
    if (openShop(once, m_home)) {
        use(once.connection());
    } else {
        qWarning("%s", qPrintable(once.errorString()));
    }
}

bool CliShop::exec(const QString& sql, const QVariantList& values) const
{
    bool done = false;
    withConnection([&](const QSqlDatabase& db) {
        QSqlQuery query(db);
        // Values bind positionally, in list order. exec() runs only if prepare() succeeded, and
        // either failure leaves done false with a warning.
        done = query.prepare(sql);
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        done = done && query.exec();
        if (!done) {
            qWarning("%s", qPrintable(query.lastError().text()));
        }
    });
    return done;
}

QVariant CliShop::scalar(const QString& sql) const
{
    QVariant value;
    withConnection([&](const QSqlDatabase& db) {
        QSqlQuery query(db);
        // Only column 0 of the first row is taken. On a failed query or no row the QVariant stays
        // invalid.
        if (query.exec(sql) && query.next()) {
            value = query.value(0);
        }
    });
    return value;
}

CliRun CliShop::run(QStringList arguments) const
{
    // --home and the shop path go after the caller's arguments.
    arguments << QStringLiteral("--home") << m_home;
    return runProgram(m_program, arguments);
}

CliRun CliShop::runProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // 120000 ms is two minutes. On timeout the process is killed and reaped, and the result is
    // code -1 with "timed out" as err.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return {-1, {}, QStringLiteral("timed out")};
    }
    // A crash gives -1 whatever exit code the process reports. Output is decoded as UTF-8.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}
