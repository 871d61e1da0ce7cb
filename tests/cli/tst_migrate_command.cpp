/*
 * Tests the command-line migrate-to-pg command, which copies a single-till SQLite shop onto a
 * PostgreSQL server and switches the installation's Sysconfig over to it. A shop is built by
 * running init, generate and deposit through the program itself, plus a stock-in document written
 * straight into the file; figures then reduces each listed table to its row count and column sums
 * so the file and the server can be compared with the same query text. Tests that need a live
 * server skip when TestServer is inactive, and each server database they create is dropped by a
 * scope guard even when a check fails. Refusals and failed copies must leave Sysconfig.ini byte
 * for byte unchanged.
 */
#include <QFile>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/shell/database_settings.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"
#include "support/cli_shop.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

namespace {

CliRun cli(QStringList arguments, const QString& home)
{
    // Every run is pointed at the given installation directory, so tests never touch a default
    // home.
    arguments << u"--home"_s << home;
    return CliShop::runProgram(QStringLiteral(CORVANTIS_CLI), arguments);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A missing or unreadable file yields an empty array, so two reads of an absent file still
    // compare equal.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each table's row count and the sums of its money and count columns, as
// one text per table; the same query on both engines.
const QList<QPair<QString, QString>>& checkedTables()
{
    // Built once as a static; an empty column list means the table is compared by row count alone.
    static const QList<QPair<QString, QString>> tables = {
        {u"CustomerInfo"_s, u"Balance, Points1, Budget1"_s},
        {u"ConsumerRecord"_s,
         u"ID, SumMoney, FavorableMoney, PaidMoney, Points, CashPay, MCardPay"_s},
        {u"ConsumerRecordList"_s, u"Qs, UnitPrice"_s},
        {u"ConsumerTimeRecord"_s, u"CTimes"_s},
        {u"Deposit"_s, u"Cash, AmountCash, Points"_s},
        {u"Prepaid"_s, u"Times1, Amounts1, Points1"_s},
        {u"ProductInfo"_s, u"Inventory, Cost, Price, MemberPrice"_s},
        {u"CommodityWarehousing"_s, u"ID, PurchaseMoney"_s},
        {u"CommodityWarehousingList"_s, u"Inventory, Cost"_s},
        {u"AdminInfo"_s, QString()},
        {u"UserRights"_s, QString()},
        {u"MembershipLevel"_s, u"ID"_s},
    };
    return tables;
}

QStringList figures(QSqlDatabase db)
{
    QStringList all;
    for (const auto& [table, columns] : checkedTables()) {
        QStringList parts{u"COUNT(*)"_s};
        // SkipEmptyParts turns an empty column list into no SUM terms, leaving only COUNT(*).
        for (const QString& column : columns.split(u", "_s, Qt::SkipEmptyParts)) {
            parts.append(u"SUM(%1)"_s.arg(column));
        }
        QSqlQuery query(db);
        // For CustomerInfo this runs SELECT COUNT(*), SUM(Balance), SUM(Points1), SUM(Budget1)
        // FROM CustomerInfo; a failing table contributes its error text and the loop goes on, so
        // the comparison shows which table broke.
        if (!query.exec(u"SELECT %1 FROM %2"_s.arg(parts.join(u", "_s), table)) || !query.next()) {
            all.append(table + u": "_s + query.lastError().text());
            continue;
        }
        QStringList values;
        for (int i = 0; i < parts.size(); ++i) {
            // Each value goes through toLongLong, so whatever numeric type a driver returns prints
            // as the same whole number, and a NULL sum over an empty table prints as 0.
            values.append(QString::number(query.value(i).toLongLong()));
        }
        all.append(table + u' ' + values.join(u'/'));
    }
    return all;
}

// A shop on one till (SQLite) with members, sales, count uses, deposits and
// a stock-in document.
bool makeShop(const QString& home, QString* tag, QStringList* before)
{
    // Each setup step runs the real program, and any nonzero exit aborts the setup.
    if (cli({u"init"_s}, home).code != 0 ||
        cli({u"generate"_s, u"--members"_s, u"12"_s, u"--products"_s, u"6"_s, u"--sales"_s, u"40"_s,
             u"--seed"_s, u"7"_s},
            home)
                .code != 0 ||
        cli({u"member"_s, u"deposit"_s, u"M0000000"_s, u"100"_s}, home).code != 0) {
        return false;
    }
    // One stock-in document with two lines is added directly in the file so the
    // CommodityWarehousing tables have rows to carry over.
    Database file(u"shop-file"_s);
    if (!file.open(Installation(home).databasePath())) {
        return false;
    }
    QSqlQuery query(file.connection());
    for (const char* sql :
         {"INSERT INTO CommodityWarehousing (RKCode, RKMode, RKTate, PurchaseMoney) "
          "VALUES ('RK20140512093000', '采购入库', '2014/05/12', 123456)",
          "INSERT INTO CommodityWarehousingList (RKCode, ProCode, Inventory, Cost) "
          "VALUES ('RK20140512093000', 'P1', 10, 1250), ('RK20140512093000', 'P2', 3, 99)"}) {
        if (!query.exec(QString::fromUtf8(sql))) {
            qWarning("%s", qPrintable(query.lastError().text()));
            return false;
        }
    }
    *tag = file.installationTag();
    *before = figures(file.connection());
    // An empty tag counts as a failed setup, since the migration test compares it on the server.
    return !tag->isEmpty();
}

}  // namespace

class TestMigrateCommand : public QObject {
    Q_OBJECT

private slots:
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no server") << QStringList{u"migrate-to-pg"_s};
        QTest::newRow("server without --pg") << QStringList{u"migrate-to-pg"_s, u"dbname=x"_s};
        QTest::newRow("empty server") << QStringList{u"migrate-to-pg"_s, u"--pg"_s, u" "_s};
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QTemporaryDir dir;
        const CliRun run = cli(arguments, dir.path());
        // Each case, whether no --pg, a bare positional server or a --pg of only a blank, must
        // exit with 2 and print usage.
        QCOMPARE(run.code, 2);
        QVERIFY(run.err.contains(u"usage:"_s));
    }

    // The whole shop reaches the server: every row, every sum, the
    // installation tag (issued cards stay the shop's); the installation
    // then works on the server and numbers on past the copied rows.
    void migratesTheWholeShop()
    {
        if (!TestServer::active()) {
            QSKIP("needs the test server");
        }
        QTemporaryDir dir;
        const QString home = dir.filePath(u"shop"_s);
        QString tag;
        QStringList before;
        QVERIFY(makeShop(home, &tag, &before));
        const QString server = TestServer::newDatabase();
        // The guard drops the server database even when a QVERIFY returns early.
        const auto drop = qScopeGuard([&] { TestServer::dropDatabase(server); });

        const CliRun run = cli({u"migrate-to-pg"_s, u"--pg"_s, server}, home);
        QVERIFY2(run.code == 0, qPrintable(run.err));
        // The report lists each table with its copied row count; the 12 generated members appear
        // as CustomerInfo 12.
        QVERIFY(run.out.contains(u"CustomerInfo\t12\n"_s));
        QVERIFY(run.out.contains(u"the installation now uses"_s));
        const Installation installation(home);
        const DatabaseSettings settings =
            DatabaseSettings::read(Sysconfig(installation.sysconfigPath()));
        // After success Sysconfig names the server, holds the exact connection text passed on the
        // command line, and has exit backup switched on.
        QVERIFY(settings.isServer());
        QCOMPARE(settings.connInfo, server);
        QVERIFY(settings.exitBackup);

        {
            Database database(u"migrated"_s);
            QVERIFY2(database.openServer(server), qPrintable(database.errorString()));
            // The server must give the same figures text as the file did, the same installation
            // tag, and the current schema version.
            QCOMPARE(figures(database.connection()), before);
            QCOMPARE(database.installationTag(), tag);
            QCOMPARE(database.schemaVersion(), Database::CurrentSchemaVersion);
        }

        // With no extra options the program now reads members from the server.
        CliRun show = cli({u"member"_s, u"show"_s, u"M0000000"_s}, home);
        QVERIFY2(show.code == 0, qPrintable(show.err));
        QVERIFY(show.out.contains(u"M0000000"_s));
        // New rows take numbers past the copied ones.
        const CliRun deposit = cli({u"member"_s, u"deposit"_s, u"M0000002"_s, u"50"_s}, home);
        QVERIFY2(deposit.code == 0, qPrintable(deposit.err));
        QCOMPARE(cli({u"check"_s}, home).code, 0);
        {
            Database database(u"after"_s);
            QVERIFY(database.openServer(server));
            QSqlQuery query(database.connection());
            QVERIFY(query.exec(u"INSERT INTO CommodityWarehousing (RKCode) VALUES ('RK2') "
                               "RETURNING ID"_s) &&
                    query.next());
            // The file held one stock-in row, copied with its ID; a new row must get a larger one,
            // so numbering continues past the copied rows instead of restarting.
            QVERIFY(query.value(0).toLongLong() > 1);
        }
        // Once on the server there is nothing left to move.
        const CliRun again = cli({u"migrate-to-pg"_s, u"--pg"_s, server}, home);
        // A second migration is refused with exit 1 once the installation is on the server.
        QCOMPARE(again.code, 1);
        QVERIFY(again.err.contains(u"already uses the server"_s));
    }

    // Refused before anything changes: Sysconfig.ini keeps its bytes and the
    // target database what it had.
    void refusedMigrationSwitchesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("unreachable server") << u"unreachable"_s << u"cannot connect"_s;
        QTest::newRow("target not empty") << u"not empty"_s << u"is not empty"_s;
        QTest::newRow("already on a server") << u"on a server"_s << u"already uses the server"_s;
        QTest::newRow("no database file") << u"no file"_s << u"no database"_s;
    }
    void refusedMigrationSwitchesNothing()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // Only the not-empty case needs a live server; the other three are refused without one.
        if (kind == u"not empty"_s && !TestServer::active()) {
            QSKIP("needs the test server");
        }
        QTemporaryDir dir;
        const QString home = dir.filePath(u"shop"_s);
        QCOMPARE(cli({u"init"_s}, home).code, 0);
        const Installation installation(home);
        // The host is a directory that does not exist inside the temporary folder, with a
        // two-second timeout, so the connection fails quickly.
        QString target = u"host=%1 dbname=nowhere connect_timeout=2"_s.arg(dir.filePath(u"none"_s));
        QString made;
        // Only a database this test created is dropped.
        const auto drop = qScopeGuard([&] {
            if (!made.isEmpty()) {
                TestServer::dropDatabase(made);
            }
        });
        if (kind == u"not empty"_s) {
            // A fresh server database given one table of its own, so it is reachable but not
            // empty.
            target = made = TestServer::newDatabase();
            Database other(u"other"_s);
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"other"_s);
            db.setConnectOptions(target);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(u"CREATE TABLE Notes (Text TEXT)"_s));
        } else if (kind == u"on a server"_s) {
            Sysconfig config(installation.sysconfigPath());
            // Sysconfig is made to name a server already, so the installation counts as migrated
            // before the command runs.
            QVERIFY(DatabaseSettings::writeServer(config, target));
        } else if (kind == u"no file"_s) {
            QVERIFY(QFile::remove(installation.databasePath()));
        }
        // Captured after each case's own setup, so only the command's effect on the file is
        // judged.
        const QByteArray sysconfig = fileBytes(installation.sysconfigPath());

        const CliRun run = cli({u"migrate-to-pg"_s, u"--pg"_s, target}, home);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QVERIFY(run.out.isEmpty());
        QCOMPARE(fileBytes(installation.sysconfigPath()), sysconfig);
        if (!made.isEmpty()) {
            Database look(u"look"_s);
            QSqlDatabase db = QSqlDatabase::addDatabase(u"QPSQL"_s, u"look"_s);
            db.setConnectOptions(made);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(
                query.exec(u"SELECT table_name FROM information_schema.tables "
                           "WHERE table_schema = current_schema()"_s));
            QStringList tables;
            while (query.next()) {
                tables.append(query.value(0).toString());
            }
            // PostgreSQL folds unquoted names to lower case, so Notes reads back as notes; no
            // other table may have been created.
            QCOMPARE(tables, QStringList{u"notes"_s});
        }
    }

    // A copy that fails half-way leaves the server database empty and the
    // installation on its file.
    void failedCopyLeavesTheServerEmpty()
    {
        if (!TestServer::active()) {
            QSKIP("needs the test server");
        }
        QTemporaryDir dir;
        const QString home = dir.filePath(u"shop"_s);
        QCOMPARE(cli({u"init"_s}, home).code, 0);
        const Installation installation(home);
        {
            // A table of someone else's making, which the server's schema
            // lacks: the copy fails when it reaches it, after the tables
            // before it in name order.
            Database file(u"file"_s);
            QVERIFY(file.open(installation.databasePath()));
            QSqlQuery query(file.connection());
            // One member, so the later show command has something to find on the file.
            QVERIFY(query.exec(u"INSERT INTO CustomerInfo (CardsName1) VALUES ('M1')"_s));
            QVERIFY(query.exec(u"CREATE TABLE Notes (Text TEXT)"_s));
        }
        const QByteArray sysconfig = fileBytes(installation.sysconfigPath());
        const QString server = TestServer::newDatabase();
        const auto drop = qScopeGuard([&] { TestServer::dropDatabase(server); });

        const CliRun run = cli({u"migrate-to-pg"_s, u"--pg"_s, server}, home);
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains(u"nothing changed"_s), qPrintable(run.err));
        QCOMPARE(fileBytes(installation.sysconfigPath()), sysconfig);
        Database look(u"look"_s);
        QVERIFY(!look.openServer(server));  // still empty: not ours yet
        // The installation still answers from its file, where M1 exists.
        QCOMPARE(cli({u"member"_s, u"show"_s, u"M1"_s}, home).code, 0);
    }
};

QTEST_GUILESS_MAIN(TestMigrateCommand)
#include "tst_migrate_command.moc"
