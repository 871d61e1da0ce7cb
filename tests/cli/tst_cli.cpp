/*
 * Runs the command-line program as a child process and checks its exit codes and its stdout and
 * stderr text for init, check, backup, encrypt, decrypt, pinyin and version. Tests that need an
 * installation build it in a QTemporaryDir, in a CliShop, or in a fresh server database from
 * TestServer that a scope guard drops, so no test depends on another. Exit code 0 means success, 1
 * a refusal explained on stderr, and 2 a usage error. Cases that need a real server skip unless
 * TestServer::active(). The backup test opens a SQLite copy directly, or restores an archive with
 * pg_restore when a server is active.
 */
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/shell/password_cipher.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "support/cli_shop.h"
#include "support/test_server.h"

namespace {

// Most of these run the program without an installation, or make one
// themselves to look at what init did.
CliRun cli(const QStringList& arguments)
{
    // Each call starts the program at the CORVANTIS_CLI path as a new process and returns its exit
    // code with what it wrote to stdout and stderr, so calls share nothing except the files and
    // databases they touch.
    return CliShop::runProgram(QStringLiteral(CORVANTIS_CLI), arguments);
}

}  // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    // Init must print the home it made and nothing else on stdout, and must give no note on a
    // fresh folder. Check then opens the new database and reports CurrentSchemaVersion.
    void initCreatesAndChecks()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("shop"));
        CliRun run = cli({QStringLiteral("init"), QStringLiteral("--home"), home});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out.trimmed(), home);
        QVERIFY2(!run.err.contains(QStringLiteral("note:")), qPrintable(run.err));
        // These are the files and folders a finished init leaves. A missing one names itself in
        // the failure message.
        for (const char* file :
             {"Sysconfig.ini", "Menu", "Image.jpg", "MPic.jpg", "DataBase/SoftBase.mdb",
              "Report/MConsumer.fr3", "Report/CashierShift.fr3", "Log"}) {
            QVERIFY2(QFile::exists(home + QLatin1Char('/') + QString::fromLatin1(file)), file);
        }
        run = cli({QStringLiteral("check"), QStringLiteral("--home"), home});
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.contains(
            QStringLiteral("schema version %1").arg(Database::CurrentSchemaVersion)));

        // A second init completes without touching what is there.
        QFile::remove(home + QStringLiteral("/MPic.jpg"));
        // The config gets one custom key and MPic.jpg is removed, so the rerun must put the
        // missing picture back while leaving this file exactly as written here.
        QFile config(home + QStringLiteral("/Sysconfig.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[BasicConfiguration]\nUnitName=Mine\n");
        config.close();
        QCOMPARE(cli({QStringLiteral("init"), QStringLiteral("--home"), home}).code, 0);
        QVERIFY(QFile::exists(home + QStringLiteral("/MPic.jpg")));
        // Reopening the same QFile reads back what the rerun left. Any rewrite with the defaults
        // would change these bytes.
        QVERIFY(config.open(QIODevice::ReadOnly));
        QCOMPARE(config.readAll(), QByteArray("[BasicConfiguration]\nUnitName=Mine\n"));
    }

    // Only init may create a database. Check and backup on a home whose database file was deleted
    // must fail without making one, and a later init makes a fresh database with a different
    // installation tag.
    void initMakesAMissingDatabaseOnlyWhenAsked()
    {
        QTemporaryDir dir;
        QCOMPARE(cli({QStringLiteral("init"), QStringLiteral("--home"), dir.path()}).code, 0);
        const QString database = dir.filePath(QStringLiteral("DataBase/SoftBase.mdb"));
        QString tag;
        {
            // Scoped so that this connection closes before the file is removed below.
            Database first(QStringLiteral("first"));
            QVERIFY(first.open(database));
            tag = first.installationTag();
            QVERIFY(!tag.isEmpty());
        }
        QVERIFY(QFile::remove(database));
        // Both commands get the same home. Backup also needs --to, or it would fail as a usage
        // error (code 2) instead of with the refusal tested here.
        for (const char* command : {"check", "backup"}) {
            QStringList arguments{QString::fromLatin1(command), QStringLiteral("--home"),
                                  dir.path()};
            if (qstrcmp(command, "backup") == 0) {
                arguments << QStringLiteral("--to") << dir.filePath(QStringLiteral("copy.bak"));
            }
            const CliRun run = cli(arguments);
            QCOMPARE(run.code, 1);
            QVERIFY(run.err.contains(QStringLiteral("no database")));
            // Checked after each command, so that neither one leaves an empty database behind.
            QVERIFY(!QFile::exists(database));
        }
        // Asked for by name: a new database, and the operator is told what that means.
        const CliRun run = cli({QStringLiteral("init"), QStringLiteral("--home"), dir.path()});
        QCOMPARE(run.code, 0);
        // The rerun succeeds but must say on stderr that a new installation tag was made. The tag
        // read back must not equal the one saved from the first database.
        QVERIFY2(run.err.contains(QStringLiteral("new installation tag")), qPrintable(run.err));
        Database second(QStringLiteral("second"));
        QVERIFY(second.open(database));
        QVERIFY(!second.installationTag().isEmpty());
        QVERIFY(second.installationTag() != tag);
    }

    // Check refuses with code 1 both on a home with no database at all and on a database file
    // holding bytes that are not a database. In the second case it must explain on stderr.
    void checkFailsOnDamage()
    {
        QTemporaryDir dir;
        QCOMPARE(cli({QStringLiteral("check"), QStringLiteral("--home"), dir.path()}).code, 1);
        QDir(dir.path()).mkpath(QStringLiteral("DataBase"));
        QFile file(dir.filePath(QStringLiteral("DataBase/SoftBase.mdb")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database");
        file.close();
        const CliRun run = cli({QStringLiteral("check"), QStringLiteral("--home"), dir.path()});
        QCOMPARE(run.code, 1);
        QVERIFY(!run.err.isEmpty());
    }

    // Backup must copy only committed data while another connection holds an open transaction. The
    // copy must contain 'done' but not 'pending', and must pass Database::check.
    void backupWhileAnotherConnectionWrites()
    {
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), QStringLiteral("running"));
        QVERIFY(shop.isValid());
        // A committed row and one still inside an open transaction.
        shop.exec(QStringLiteral("INSERT INTO Deposit (MemberNO) VALUES ('done')"));
        // The Transaction lives until the end of the test, so the backup runs while this insert is
        // still uncommitted.
        Transaction pending(shop.db());
        shop.exec(QStringLiteral("INSERT INTO Deposit (MemberNO) VALUES ('pending')"));

        const QString target = shop.path(QStringLiteral("copy.bak"));
        const CliRun run = shop.run({QStringLiteral("backup"), QStringLiteral("--to"), target});
        QCOMPARE(run.code, 0);
        Database copy(QStringLiteral("copy"));
        QString restored;
        // Runs at every exit, including a failed QCOMPARE. It closes the copy, and drops the
        // restored server database only if one was made.
        const auto dropRestored = qScopeGuard([&] {
            copy.close();
            if (!restored.isEmpty()) {
                TestServer::dropDatabase(restored);
            }
        });
        // Without a test server the backup target is itself a database file, and it is opened in
        // place.
        if (TestServer::active()) {
            // A pg_dump archive: restored into a database of its own.
            restored = TestServer::newDatabase();
            const CliRun restore = CliShop::runProgram(
                QStringLiteral("pg_restore"),
                {QStringLiteral("--no-owner"), QStringLiteral("--dbname=") + restored, target});
            QCOMPARE(restore.code, 0);
            QVERIFY(copy.openServer(restored));
        } else {
            QVERIFY(copy.open(target));
        }
        QVERIFY(copy.check());
        QSqlQuery rows(copy.connection());
        QVERIFY(rows.exec(QStringLiteral("SELECT MemberNO FROM Deposit")));
        QStringList members;
        while (rows.next()) {
            members.append(rows.value(0).toString());
        }
        // Only the committed row. A 'pending' here would mean the backup read uncommitted data.
        QCOMPARE(members, QStringList{QStringLiteral("done")});
    }

    // init --pg: the schema made in an empty server database, the
    // installation switched to it; its check and backup then work there.
    void initOnAServer()
    {
        if (!TestServer::active()) {
            QSKIP("needs the test server");
        }
        // A fresh, empty server database, dropped by the guard however the test ends.
        const QString server = TestServer::newDatabase();
        const auto drop = qScopeGuard([&] { TestServer::dropDatabase(server); });
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("shop"));
        CliRun run = cli({QStringLiteral("init"), QStringLiteral("--pg"), server,
                          QStringLiteral("--home"), home});
        QCOMPARE(run.code, 0);
        // With --pg, init must not create the local database file. Instead it records in
        // Sysconfig.ini the QPSQL driver, the connection string given, and ExitBackup 1.
        QVERIFY(!QFile::exists(home + QStringLiteral("/DataBase/SoftBase.mdb")));
        {
            using namespace SysconfigKeys::DatabaseSection;
            const Sysconfig config(home + QStringLiteral("/Sysconfig.ini"));
            QCOMPARE(config.readString(Driver), QStringLiteral("QPSQL"));
            QCOMPARE(config.readString(ConnInfo), server);
            QCOMPARE(config.readString(ExitBackup), QStringLiteral("1"));
        }
        run = cli({QStringLiteral("check"), QStringLiteral("--home"), home});
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.contains(
            QStringLiteral("schema version %1").arg(Database::CurrentSchemaVersion)));
        const QString copy = dir.filePath(QStringLiteral("copy.bak"));
        QCOMPARE(cli({QStringLiteral("backup"), QStringLiteral("--to"), copy,
                      QStringLiteral("--home"), home})
                     .code,
                 0);
        // pg_restore --list succeeds only on a readable archive, so this checks the backup's
        // format without restoring it.
        QCOMPARE(CliShop::runProgram(QStringLiteral("pg_restore"), {QStringLiteral("--list"), copy})
                     .code,
                 0);
        // A damaged schema fails the check.
        {
            // Scoped so that this connection closes before check runs. Setting the stored
            // SchemaVersion to 1 must make check fail with code 1.
            Database database(QStringLiteral("damage"));
            QVERIFY(database.openServer(server));
            QVERIFY(QSqlQuery(database.connection())
                        .exec(QStringLiteral("UPDATE SchemaVersion SET Version = 1")));
        }
        run = cli({QStringLiteral("check"), QStringLiteral("--home"), home});
        QCOMPARE(run.code, 1);
    }

    // A server that cannot be reached, or a database of another program,
    // switches nothing.
    void initOnAServerRefused_data()
    {
        // The same body runs twice: once against a server that cannot be reached, and once against
        // a reachable database that already holds another program's table.
        QTest::addColumn<bool>("reachable");
        QTest::newRow("unreachable server") << false;
        QTest::newRow("another program's database") << true;
    }
    void initOnAServerRefused()
    {
        QFETCH(bool, reachable);
        // Only the reachable row needs a real server. The unreachable row runs everywhere.
        if (reachable && !TestServer::active()) {
            QSKIP("needs the test server");
        }
        QTemporaryDir dir;
        // The host is a path inside the temporary folder, and connect_timeout=2 caps the wait, so
        // the attempt to connect fails quickly.
        QString server = QStringLiteral("host=%1 dbname=nowhere connect_timeout=2")
                             .arg(dir.filePath(QStringLiteral("no-server")));
        QString made;
        const auto drop = qScopeGuard([&] {
            if (!made.isEmpty()) {
                TestServer::dropDatabase(made);
            }
        });
        if (reachable) {
            // The new database is both the connection string and the name to drop later. The Notes
            // table makes it non-empty and foreign to this program's schema.
            server = made = TestServer::newDatabase();
            Database other(QStringLiteral("other"));
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("other"));
            db.setConnectOptions(server);
            QVERIFY(db.open());
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE Notes (Text TEXT)")));
        }
        const QString home = dir.filePath(QStringLiteral("shop"));
        const CliRun run = cli({QStringLiteral("init"), QStringLiteral("--pg"), server,
                                QStringLiteral("--home"), home});
        // Either way init exits 1 with 'cannot open', and the Sysconfig.ini under home must not
        // name QPSQL as its driver.
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains(QStringLiteral("cannot open")));
        const Sysconfig config(home + QStringLiteral("/Sysconfig.ini"));
        QVERIFY(config.readString(SysconfigKeys::DatabaseSection::Driver) !=
                QStringLiteral("QPSQL"));
    }

    void cipherCommands()
    {
        // Spaces around the text are dropped before encrypting, so ' abc ' gives the same cipher
        // text as EncryptString of 'abc'.
        CliRun run = cli({QStringLiteral("encrypt"), QStringLiteral(" abc ")});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out.trimmed(), EncryptString(QStringLiteral("abc")).value());
        // Decrypting what EncryptString produced must return the Chinese text unchanged through
        // the program's output.
        run = cli({QStringLiteral("decrypt"), EncryptString(QStringLiteral("密码")).value()});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out.trimmed(), QStringLiteral("密码"));
        // A cipher text of the wrong size fails with code 1 and the size message on stderr.
        run = cli({QStringLiteral("decrypt"), QStringLiteral("41424344")});
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains(QStringLiteral("密文流与加密时的流,大小不对")));
        // GBK has no bytes for it: refused rather than written as "?".
        run = cli({QStringLiteral("encrypt"), QStringLiteral("ab\U0001F600")});
        // Code 1 with an empty stdout: the refused text produces no partial cipher text.
        QCOMPARE(run.code, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains(QStringLiteral("密码不能含有字符")));
    }

    void pinyin()
    {
        // Each Chinese character with a reading becomes its capital initial, 镕 stays as it is, and
        // the space and Latin letters pass through. So '朱镕基 Coca可乐' becomes 'Z镕J CocaKL', followed
        // by one newline.
        const CliRun run = cli({QStringLiteral("pinyin"), QStringLiteral("朱镕基 Coca可乐")});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, QStringLiteral("Z镕J CocaKL\n"));
    }

    void badArguments_data()
    {
        // Each row is a command line that must be rejected before any work starts: no command, an
        // unknown command, an option without its value, a command without its text, or extra words
        // after check.
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList();
        QTest::newRow("unknown command") << QStringList{QStringLiteral("frobnicate")};
        QTest::newRow("backup without --to") << QStringList{QStringLiteral("backup")};
        QTest::newRow("backup --to without a file")
            << QStringList{QStringLiteral("backup"), QStringLiteral("--to")};
        QTest::newRow("--home without a folder")
            << QStringList{QStringLiteral("init"), QStringLiteral("--home")};
        QTest::newRow("encrypt without text") << QStringList{QStringLiteral("encrypt")};
        QTest::newRow("pinyin without text") << QStringList{QStringLiteral("pinyin")};
        QTest::newRow("check with extra words")
            << QStringList{QStringLiteral("check"), QStringLiteral("now")};
    }

    void badArguments()
    {
        QFETCH(QStringList, arguments);
        const CliRun run = cli(arguments);
        // Every case exits 2 with the usage text on stderr and nothing on stdout.
        QCOMPARE(run.code, 2);
        QVERIFY(run.err.contains(QStringLiteral("usage:")));
        QVERIFY(run.out.isEmpty());
    }

    void version()
    {
        const CliRun run = cli({QStringLiteral("version")});
        QCOMPARE(run.code, 0);
        // The version line begins with the program name and a space.
        QVERIFY(run.out.startsWith(QStringLiteral("corvantis ")));
    }
};

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
