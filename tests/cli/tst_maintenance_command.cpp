/*
 * Drives the destructive maintenance commands of CORVANTIS_CLI: clear, initialise, compact,
 * backup, restore and check. Every test function builds its own shop with newShop and fills it
 * with seed, because most commands change or replace the database. Results are read back with
 * joined, which opens a fresh connection through the shop's sysconfig database settings each time.
 * This matters because a restore swaps the database file out from under any connection already
 * open. Each case checks the exit code, the first output line and which members and deposits
 * survive.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include "core/shell/database_settings.h"
#include "core/shell/single_instance.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

namespace {

// A shop made by `corvantis-cli init` keeps no connection open (an empty
// connection name): a restore replaces the file under any connection kept
// open, so every look at the file opens its own.
CliShop newShop()
{
    return CliShop(QStringLiteral(CORVANTIS_CLI), QString());
}

// Two members with a deposit each.
bool seed(const CliShop& shop)
{
    // The && chain stops at the first failing step and returns false, so a caller's QVERIFY fails
    // before any command runs. The deposit dates fall in January and February of 2014, and the
    // January clear relies on that.
    return shop.isValid() &&
           shop.exec(u"INSERT INTO CustomerInfo (CardsName1) VALUES ('M1'), ('M2')"_s) &&
           shop.exec(
               u"INSERT INTO Deposit (SerialNO, MemberNO, querydate) VALUES "
               "('D1', 'M1', '2014/01/05'), ('D2', 'M2', '2014/02/05')"_s);
}

// The values of one column, blank-separated, read through a connection of
// its own (a restore replaces the database under a kept one).
QString joined(const CliShop& shop, const QString& sql)
{
    // The database is opened the way the program opens it: the settings are read from the
    // installation's sysconfig, and a new UUID is used as the connection name so that no earlier
    // connection is reused.
    const Installation installation(shop.home());
    Database once(QUuid::createUuid().toString());
    if (!DatabaseSettings::read(Sysconfig(installation.sysconfigPath())).open(once, installation)) {
        return u"<none>"_s;
    }
    QSqlQuery query(once.connection());
    if (!query.exec(sql)) {
        return u"<none>"_s;
    }
    QStringList values;
    while (query.next()) {
        values.append(query.value(0).toString());
    }
    // When no rows are returned, the join gives an empty string. That compares equal to the
    // QString() expected after initialise, so initialise must leave the tables present but empty.
    return values.join(u' ');
}

QString membersOf(const CliShop& shop)
{
    // ORDER BY 1 sorts on the selected column, so the joined text does not depend on insertion
    // order.
    return joined(shop, u"SELECT CardsName1 FROM CustomerInfo ORDER BY 1"_s);
}

QString depositsOf(const CliShop& shop)
{
    return joined(shop, u"SELECT SerialNO FROM Deposit ORDER BY 1"_s);
}

}  // namespace

class TestMaintenanceCommand : public QObject {
    Q_OBJECT

private slots:
    // Each row omits a required confirmation or argument, or combines options that may not be
    // combined. Examples are a member together with a period, a period without --to, month 13, and
    // compact given an extra word.
    void badArgumentsDoNothing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("member without --yes") << QStringList{u"clear"_s, u"--member"_s, u"M1"_s};
        QTest::newRow("period without --yes")
            << QStringList{u"clear"_s, u"--from"_s, u"2014/01/01"_s, u"--to"_s, u"2014/12/31"_s};
        QTest::newRow("period and member")
            << QStringList{u"clear"_s,      u"--member"_s, u"M1"_s,         u"--from"_s,
                           u"2014/01/01"_s, u"--to"_s,     u"2014/12/31"_s, u"--yes"_s};
        QTest::newRow("period without end")
            << QStringList{u"clear"_s, u"--from"_s, u"2014/01/01"_s, u"--yes"_s};
        QTest::newRow("not a date") << QStringList{u"clear"_s, u"--from"_s,     u"2014/13/01"_s,
                                                   u"--to"_s,  u"2014/12/31"_s, u"--yes"_s};
        QTest::newRow("initialise without --yes") << QStringList{u"initialise"_s};
        QTest::newRow("restore without file") << QStringList{u"restore"_s};
        QTest::newRow("compact with argument") << QStringList{u"compact"_s, u"now"_s};
    }
    void badArgumentsDoNothing()
    {
        QFETCH(QStringList, arguments);
        const CliShop shop = newShop();
        QVERIFY(seed(shop));
        const CliRun run = shop.run(arguments);
        // Exit code 2, "usage:" on stderr and both tables unchanged together show that a refused
        // command touches no data.
        QCOMPARE(run.code, 2);
        QVERIFY(run.err.contains(u"usage:"_s));
        QCOMPARE(membersOf(shop), u"M1 M2"_s);
        QCOMPARE(depositsOf(shop), u"D1 D2"_s);
    }

    // The expected results worked through: "m1" matches M1 and removes M1 with its deposit D1. The
    // quoted text matches no member, so the command succeeds but removes nothing. The January
    // period accepts 2014-01-31 with dashes and removes only D1, dated 2014/01/05, while keeping
    // both members. Initialise empties both tables. An operator other than Admin is refused.
    // Compact changes no rows.
    void clearing_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("members");
        QTest::addColumn<QString>("deposits");
        QTest::newRow("member, typed in small letters")
            << QStringList{u"clear"_s, u"--member"_s, u"m1"_s, u"--yes"_s} << 0
            << u"数据清空成功!"_s << u"M2"_s << u"D2"_s;
        QTest::newRow("quotes clear nothing else")
            << QStringList{u"clear"_s, u"--member"_s, u"X'OR'1'='1"_s, u"--yes"_s} << 0
            << u"数据清空成功!"_s << u"M1 M2"_s << u"D1 D2"_s;
        QTest::newRow("empty member number")
            << QStringList{u"clear"_s, u"--member"_s, u""_s, u"--yes"_s} << 1
            << u"会员编号不允许为空!"_s << u"M1 M2"_s << u"D1 D2"_s;
        QTest::newRow("January") << QStringList{u"clear"_s, u"--from"_s,     u"2014/01/01"_s,
                                                u"--to"_s,  u"2014-01-31"_s, u"--yes"_s}
                                 << 0 << u"数据清空成功!"_s << u"M1 M2"_s << u"D2"_s;
        QTest::newRow("start after end")
            << QStringList{u"clear"_s, u"--from"_s,     u"2014/02/01"_s,
                           u"--to"_s,  u"2014/01/01"_s, u"--yes"_s}
            << 1 << u"对不起, 开始日期不能晚于结束日期, 请重新选择!"_s << u"M1 M2"_s << u"D1 D2"_s;
        QTest::newRow("initialise") << QStringList{u"initialise"_s, u"--yes"_s} << 0
                                    << u"数据库初始化成功!"_s << QString() << QString();
        QTest::newRow("initialise as another user")
            << QStringList{u"initialise"_s, u"--yes"_s, u"--operator"_s, u"wang"_s} << 1
            << u"对不起, 只有\"Admin\"用户有此数据库初始化权限!"_s << u"M1 M2"_s << u"D1 D2"_s;
        QTest::newRow("compact") << QStringList{u"compact"_s} << 0 << u"数据库压缩/修复成功!"_s
                                 << u"M1 M2"_s << u"D1 D2"_s;
    }
    void clearing()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, firstLine);
        QFETCH(QString, members);
        QFETCH(QString, deposits);
        const CliShop shop = newShop();
        QVERIFY(seed(shop));
        const CliRun run = shop.run(arguments);
        QCOMPARE(run.code, code);
        // On success the first line is read from stdout and on failure from stderr. section(u'\n',
        // 0, 0) keeps the text before the first newline.
        QCOMPARE((code == 0 ? run.out : run.err).section(u'\n', 0, 0), firstLine);
        QCOMPARE(membersOf(shop), members);
        QCOMPARE(depositsOf(shop), deposits);
    }

    void clearingNamesWhatWent()
    {
        const CliShop shop = newShop();
        QVERIFY(seed(shop));
        const CliRun run = shop.run({u"clear"_s, u"--member"_s, u"M1"_s, u"--yes"_s});
        QCOMPARE(run.code, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        // Clearing one member prints 17 non-empty lines, starting with the success message. There
        // is one line per table with its removed-row count, and a table that lost nothing still
        // appears, as Prepaid with 0 does.
        QCOMPARE(lines.size(), 17);
        QVERIFY(lines.contains(u"CustomerInfo\t1"_s));
        QVERIFY(lines.contains(u"Deposit\t1"_s));
        QVERIFY(lines.contains(u"Prepaid\t0"_s));
    }

    // The backup is taken before M3 is added, so M3 disappearing after the restore proves the file
    // was really replaced. The check command must then succeed on the restored database.
    void restore()
    {
        const CliShop shop = newShop();
        QVERIFY(seed(shop));
        const QString backup = shop.path(u"a.bak"_s);
        QCOMPARE(shop.run({u"backup"_s, u"--to"_s, backup}).code, 0);
        QVERIFY(shop.exec(u"INSERT INTO CustomerInfo (CardsName1) VALUES ('M3')"_s));

        const CliRun run = shop.run({u"restore"_s, u"--from"_s, backup});
        QCOMPARE(run.code, 0);
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), u"成功恢复数据！"_s);
        QVERIFY(lines.value(1).startsWith(u"还原前备份\t"_s));
        // The second output line holds the path of the safety copy after a tab. That copy must sit
        // directly in the installation's default backup folder and be named with the
        // BeforeRestore_ prefix.
        const QString safety = lines.value(1).section(u'\t', 1);
        QCOMPARE(QFileInfo(safety).absolutePath(),
                 QFileInfo(Installation(shop.home()).defaultBackupFolder()).absoluteFilePath());
        QVERIFY(QFileInfo(safety).fileName().startsWith(u"BeforeRestore_"_s));
        QCOMPARE(membersOf(shop), u"M1 M2"_s);
        QCOMPARE(shop.run({u"check"_s}).code, 0);
    }

    void restoreRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // A null reason is used because contains() with an empty string is always true, so the
        // text-file case checks only the common first line.
        QTest::newRow("text file") << u"text"_s << QString();
        QTest::newRow("desktop program running") << u"running"_s << u"会员卡务中心正在运行"_s;
    }
    void restoreRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const CliShop shop = newShop();
        QVERIFY(seed(shop));
        const QString file = shop.path(u"chosen.bak"_s);
        // The optional is constructed only in the running case. It lives until the function
        // returns, so the instance is held for the whole restore run.
        std::optional<SingleInstance> desktop;
        if (kind == u"text"_s) {
            QFile text(file);
            QVERIFY(text.open(QIODevice::WriteOnly));
            text.write("a shopping list\n");
        } else {
            QCOMPARE(shop.run({u"backup"_s, u"--to"_s, file}).code, 0);
            // As the desktop program holds it while it runs.
            desktop.emplace();
            // Acquiring the single-instance lock here makes the CLI believe the desktop program is
            // running.
            QVERIFY(desktop->acquire());
        }
        QVERIFY(shop.exec(u"INSERT INTO CustomerInfo (CardsName1) VALUES ('M3')"_s));

        const CliRun run = shop.run({u"restore"_s, u"--from"_s, file});
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.startsWith(u"对不起, 恢复失败, 请检查后重试!\n"_s), qPrintable(run.err));
        QVERIFY(run.err.contains(reason));
        QVERIFY(run.out.isEmpty());
        // M3 is still present, which shows the refused restore left the current data alone. The
        // empty BeforeRestore_* listing shows that no safety copy was made.
        QCOMPARE(membersOf(shop), u"M1 M2 M3"_s);
        QVERIFY(QDir(Installation(shop.home()).defaultBackupFolder())
                    .entryList({u"BeforeRestore_*"_s}, QDir::Files)
                    .isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMaintenanceCommand)
#include "tst_maintenance_command.moc"
