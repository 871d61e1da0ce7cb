/*
 * Gives each test installation its own database on the PostgreSQL server found through
 * CORVANTIS_TEST_PG, using one shared admin connection to the postgres database for creating and
 * dropping. newDatabase returns a connection string that dropDatabase later parses back for the
 * database name.
 */
#include "support/test_server.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QDebug>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

namespace {

QString serverFolder()
{
    return qEnvironmentVariable("CORVANTIS_TEST_PG");
}

QString serverUser()
{
    // As root a fixed role name is used; otherwise the login name from USER.
    return geteuid() == 0 ? QStringLiteral("corvantis-pg") : qEnvironmentVariable("USER");
}

QString base()
{
    // A host given as a directory makes libpq connect through the Unix-domain socket in that
    // directory.
    return QStringLiteral("host=%1 user=%2").arg(serverFolder(), serverUser());
}

// One administrative connection per test program, opened on first use.
QSqlDatabase admin()
{
    const QString name = QStringLiteral("corvantis-test-admin");
    // The named connection is reused after the first call; an open failure is only warned, so
    // later queries on it fail.
    if (QSqlDatabase::contains(name)) {
        return QSqlDatabase::database(name);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setConnectOptions(base() + QStringLiteral(" dbname=postgres"));
    if (!db.open()) {
        qWarning() << "test server:" << db.lastError().text();
    }
    return db;
}

}  // namespace

namespace TestServer {

bool active()
{
    return !serverFolder().isEmpty();
}

QString newDatabase()
{
    static std::atomic<int> counter{0};
    // For example, application Order_Tests in process 4242 first gets torder_tests_4242_1; process
    // id and counter keep parallel programs and repeated installations apart.
    const QString name = QStringLiteral("t%1_%2_%3")
                             .arg(QCoreApplication::applicationName().toLower().remove(
                                 QRegularExpression(QStringLiteral("[^a-z0-9_]"))))
                             .arg(getpid())
                             .arg(++counter);
    QSqlQuery query(admin());
    // The name is not quoted, so it must stay a plain lowercase identifier.
    if (!query.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
        qWarning() << "test server:" << query.lastError().text();
        return {};
    }
    return base() + QStringLiteral(" dbname=") + name;
}

void dropDatabase(const QString& connInfo)
{
    // Takes the first dbname= value; without one nothing is dropped.
    static const QRegularExpression dbname(QStringLiteral("dbname=(\\w+)"));
    const QRegularExpressionMatch match = dbname.match(connInfo);
    if (!match.hasMatch()) {
        return;
    }
    QSqlQuery query(admin());
    if (!query.exec(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(match.captured(1)))) {
        qWarning() << "test server:" << query.lastError().text();
    }
}

const char* engineName()
{
    return active() ? "PostgreSQL" : "SQLite";
}

}  // namespace TestServer
