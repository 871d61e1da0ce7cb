#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/shell/password_cipher.h"
#include "core/store/database.h"
#include "support/cli_shop.h"

namespace {

// Most of these run the program without an installation, or make one
// themselves to look at what init did.
CliRun cli(const QStringList& arguments)
{
    return CliShop::runProgram(QStringLiteral(CORVANTIS_CLI), arguments);
}

}  // namespace

class TestCli : public QObject {
    Q_OBJECT

private slots:
    void initCreatesAndChecks()
    {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("shop"));
        CliRun run = cli({QStringLiteral("init"), QStringLiteral("--home"), home});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out.trimmed(), home);
        QVERIFY2(!run.err.contains(QStringLiteral("note:")), qPrintable(run.err));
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
        QFile config(home + QStringLiteral("/Sysconfig.ini"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write("[BasicConfiguration]\nUnitName=Mine\n");
        config.close();
        QCOMPARE(cli({QStringLiteral("init"), QStringLiteral("--home"), home}).code, 0);
        QVERIFY(QFile::exists(home + QStringLiteral("/MPic.jpg")));
        QVERIFY(config.open(QIODevice::ReadOnly));
        QCOMPARE(config.readAll(), QByteArray("[BasicConfiguration]\nUnitName=Mine\n"));
    }

    void initMakesAMissingDatabaseOnlyWhenAsked()
    {
        QTemporaryDir dir;
        QCOMPARE(cli({QStringLiteral("init"), QStringLiteral("--home"), dir.path()}).code, 0);
        const QString database = dir.filePath(QStringLiteral("DataBase/SoftBase.mdb"));
        QString tag;
        {
            Database first(QStringLiteral("first"));
            QVERIFY(first.open(database));
            tag = first.installationTag();
            QVERIFY(!tag.isEmpty());
        }
        QVERIFY(QFile::remove(database));
        for (const char* command : {"check", "backup"}) {
            QStringList arguments{QString::fromLatin1(command), QStringLiteral("--home"),
                                  dir.path()};
            if (qstrcmp(command, "backup") == 0) {
                arguments << QStringLiteral("--to") << dir.filePath(QStringLiteral("copy.bak"));
            }
            const CliRun run = cli(arguments);
            QCOMPARE(run.code, 1);
            QVERIFY(run.err.contains(QStringLiteral("no database")));
            QVERIFY(!QFile::exists(database));
        }
        // Asked for by name: a new database, and the operator is told what that means.
        const CliRun run = cli({QStringLiteral("init"), QStringLiteral("--home"), dir.path()});
        QCOMPARE(run.code, 0);
        QVERIFY2(run.err.contains(QStringLiteral("new installation tag")), qPrintable(run.err));
        Database second(QStringLiteral("second"));
        QVERIFY(second.open(database));
        QVERIFY(!second.installationTag().isEmpty());
        QVERIFY(second.installationTag() != tag);
    }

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

    void backupWhileAnotherConnectionWrites()
    {
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), QStringLiteral("running"));
        QVERIFY(shop.isValid());
        // A committed row and one still inside an open transaction.
        shop.exec(QStringLiteral("INSERT INTO Deposit (MemberNO) VALUES ('done')"));
        Transaction pending(shop.db());
        shop.exec(QStringLiteral("INSERT INTO Deposit (MemberNO) VALUES ('pending')"));

        const QString target = shop.path(QStringLiteral("copy.bak"));
        const CliRun run = shop.run({QStringLiteral("backup"), QStringLiteral("--to"), target});
        QCOMPARE(run.code, 0);
        Database copy(QStringLiteral("copy"));
        QVERIFY(copy.open(target));
        QVERIFY(copy.check());
        QSqlQuery rows(copy.connection());
        QVERIFY(rows.exec(QStringLiteral("SELECT MemberNO FROM Deposit")));
        QStringList members;
        while (rows.next()) {
            members.append(rows.value(0).toString());
        }
        QCOMPARE(members, QStringList{QStringLiteral("done")});
    }

    void cipherCommands()
    {
        CliRun run = cli({QStringLiteral("encrypt"), QStringLiteral(" abc ")});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out.trimmed(), EncryptString(QStringLiteral("abc")).value());
        run = cli({QStringLiteral("decrypt"), EncryptString(QStringLiteral("密码")).value()});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out.trimmed(), QStringLiteral("密码"));
        run = cli({QStringLiteral("decrypt"), QStringLiteral("41424344")});
        QCOMPARE(run.code, 1);
        QVERIFY(run.err.contains(QStringLiteral("密文流与加密时的流,大小不对")));
        // GBK has no bytes for it: refused rather than written as "?".
        run = cli({QStringLiteral("encrypt"), QStringLiteral("ab\U0001F600")});
        QCOMPARE(run.code, 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(run.err.contains(QStringLiteral("密码不能含有字符")));
    }

    void pinyin()
    {
        const CliRun run = cli({QStringLiteral("pinyin"), QStringLiteral("朱镕基 Coca可乐")});
        QCOMPARE(run.code, 0);
        QCOMPARE(run.out, QStringLiteral("Z镕J CocaKL\n"));
    }

    void badArguments_data()
    {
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
        QCOMPARE(run.code, 2);
        QVERIFY(run.err.contains(QStringLiteral("usage:")));
        QVERIFY(run.out.isEmpty());
    }

    void version()
    {
        const CliRun run = cli({QStringLiteral("version")});
        QCOMPARE(run.code, 0);
        QVERIFY(run.out.startsWith(QStringLiteral("corvantis ")));
    }
};

QTEST_MAIN(TestCli)
#include "tst_cli.moc"
