/*
 * Drives the command-line binary's lunar and remind commands against one shop, checking exit
 * codes, stdout, stderr and the MemberBirthdayReminder table that the birthday list can fill. The
 * shop is seeded once with three members. init then empties the reminder table and rewrites both
 * thresholds before every test, because badThreshold leaves a broken birthday threshold behind.
 * staleRow puts rows into that table and scratchNumbers reads them back, so each test can see
 * whether a run left the table alone or refilled it.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

// `corvantis-cli lunar` and `corvantis-cli remind` (CORVANTIS_CLI) on a shop
// made by `init`.

class TestReminderCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_shop.isValid());
        // Balances are stored in hundredths: 1050 and 4990 print as 10.5 and 49.9 in the balance
        // list. A1's email holds a comma, so the CSV output must quote it.
        exec(
            u"INSERT INTO CustomerInfo (CardsName1, CName1, sex1, Birthday1, Balance, Budget1, "
            "Email1, Validity1) VALUES "
            "('A1', '张三', '男', '1980/04/14', 1050, 1, 'a,b@c.cn', '2014/05/12'), "
            "('A2', '李四', '女', '1985/04/15', 4990, 0, '', '2014/06/30'), "
            "('A3', '王五', '男', '1990/04/20', 0, 3, '', '2014/05/13')"_s);
    }

    void init()
    {
        exec(u"DELETE FROM MemberBirthdayReminder"_s);
        // The thresholds are written to the shop's sysconfig file, which the runs below depend on.
        // BirthdayCondition is reset here because badThreshold overwrites it.
        Sysconfig config(Installation(m_shop.home()).sysconfigPath());
        QVERIFY(config.writeString(SysconfigKeys::RemindContent::BalanceCondition, u"50"_s));
        QVERIFY(config.writeString(SysconfigKeys::RemindContent::BirthdayCondition, u"1"_s));
    }

    void lunar_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("line");
        // The expected text is the command's whole stdout, tab-separated and ending in a newline.
        QTest::newRow("slashes") << u"2014/05/12"_s << u"1031310\t2014/4/14\t农历 2014年4月14\n"_s;
        QTest::newRow("iso, leap month")
            << u"2017-07-27"_s << u"3130053\t2017/6/5\t农历 2017年6月(闰)初5\n"_s;
        // A date outside the table still exits 0, with the same out-of-range text in both date
        // columns.
        QTest::newRow("outside the table") << u"1990/01/26"_s << u"0\t输入越界\t输入越界\n"_s;
    }
    void lunar()
    {
        QFETCH(QString, date);
        QFETCH(QString, line);
        const CliRun done = run({u"lunar"_s, date});
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out, line);
    }

    void balance()
    {
        // With BalanceCondition 50, A1 (10.5) and A2 (49.9) are listed and A3, with balance 0, is
        // not. The footer total is 10.5 + 49.9 = 60.4.
        const CliRun done = run({u"remind"_s, u"balance"_s});
        QCOMPARE(done.code, 0);
        const QStringList lines = done.out.split(u'\n');
        QCOMPARE(lines.size(), 5);  // titles, two rows, footer, the empty rest
        QVERIFY(
            lines.at(0).startsWith(u"会员编号\t顾客姓名\t会员级别\t卡片类型\t性别\t会员余额\t"_s));
        QVERIFY(lines.at(0).contains(u"\t电子邮件\t"_s));
        QVERIFY(lines.at(1).startsWith(u"A1\t张三\t\t\t男\t10.5\t1980/04/14\t"_s));
        QVERIFY(lines.at(2).startsWith(u"A2\t李四\t\t\t女\t49.9\t"_s));
        QVERIFY(lines.at(3).startsWith(u"记录数:\t2\t\t\t总计:\t60.4\t"_s));
    }

    void birthdayCsvWritesNothing()
    {
        staleRow(u"X9"_s);
        // The lunar test maps 2014/05/12 to lunar 4/14. With BirthdayCondition 1, the expected
        // rows are A1 (04/14) and A2 (04/15), while A3 (04/20) is left out.
        const CliRun done =
            run({u"remind"_s, u"birthday"_s, u"--today"_s, u"2014/05/12"_s, u"--csv"_s});
        QCOMPARE(done.code, 0);
        // CSV rows end in \r\n, so splitting on it gives five parts: titles, two rows, footer and
        // an empty tail.
        const QStringList lines = done.out.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0),
                 u"会员编号,顾客姓名,会员级别,卡片类型,性别,会员生日,联系电话,电子邮箱,"
                 "开卡日期,有效期至,顾客地址"_s);
        QCOMPARE(lines.at(1), u"A1,张三,,,男,1980/04/14,,\"a,b@c.cn\",,2014/05/12,"_s);
        QVERIFY(lines.at(2).startsWith(u"A2,李四,"_s));
        QCOMPARE(lines.at(3), u"记录数:,2,,,,,,,,,"_s);
        // Without --fill, the stale X9 row is neither removed nor joined by the listed members.
        QCOMPARE(scratchNumbers(), u"X9"_s);
    }

    void birthdayFill()
    {
        // The stale A1 row carries this till's name, so the fill must replace it rather than add a
        // second A1.
        staleRow(u"A1"_s);
        const CliRun done =
            run({u"remind"_s, u"birthday"_s, u"--today"_s, u"2014-05-12"_s, u"--fill"_s});
        QCOMPARE(done.code, 0);
        // Four newlines: titles, A1, A2 and the footer.
        QCOMPARE(done.out.count(u'\n'), 4);
        // As an open screen leaves it: listed once each.
        QCOMPARE(scratchNumbers(), u"A1,A2"_s);
    }

    void validityOnAnotherDay()
    {
        // Only A3's validity date, 2014/05/13, matches this day; A1's 2014/05/12 and A2's
        // 2014/06/30 are not listed. The four parts are titles, A3, footer and the empty tail.
        const CliRun done = run({u"remind"_s, u"valid"_s, u"--today"_s, u"2014/05/13"_s});
        QCOMPARE(done.code, 0);
        const QStringList lines = done.out.split(u'\n');
        QCOMPARE(lines.size(), 4);
        QVERIFY(lines.at(1).startsWith(u"A3\t"_s));
        QVERIFY(lines.at(2).startsWith(u"记录数:\t1"_s));
    }

    void badThreshold()
    {
        Sysconfig config(Installation(m_shop.home()).sysconfigPath());
        // A threshold that is not a plain number is refused: exit 1, nothing on stdout, the
        // message on stderr, and the stale X9 row untouched.
        QVERIFY(config.writeString(SysconfigKeys::RemindContent::BirthdayCondition, u"1 OR 1=1"_s));
        staleRow(u"X9"_s);
        const CliRun done = run({u"remind"_s, u"birthday"_s, u"--fill"_s});
        QCOMPARE(done.code, 1);
        QVERIFY(done.out.isEmpty());
        QCOMPARE(done.err, u"提醒条件设置错误, 请在系统参数配置中重新设置!\n"_s);
        QCOMPARE(scratchNumbers(), u"X9"_s);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("lunar without date") << QStringList{u"lunar"_s};
        // A single-digit month is rejected; every accepted date above uses two-digit fields.
        QTest::newRow("lunar bad date") << QStringList{u"lunar"_s, u"2014/5/12"_s};
        QTest::newRow("remind nothing") << QStringList{u"remind"_s};
        QTest::newRow("unknown list") << QStringList{u"remind"_s, u"points"_s};
        QTest::newRow("today without date") << QStringList{u"remind"_s, u"valid"_s, u"--today"_s};
        QTest::newRow("bad today")
            << QStringList{u"remind"_s, u"valid"_s, u"--today"_s, u"tomorrow"_s};
        QTest::newRow("two lists") << QStringList{u"remind"_s, u"valid"_s, u"balance"_s};
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        const CliRun done = run(arguments);
        // Exit code 2 marks a usage error, kept apart from code 1 for refused data.
        QCOMPARE(done.code, 2);
        QVERIFY(done.out.isEmpty());
        QVERIFY(done.err.contains(u"usage"_s));
    }

private:
    // QVERIFY inside a helper returns only from the helper, so a failed statement fails the test
    // without stopping the calling slot.
    void exec(const QString& sql) { QVERIFY(m_shop.exec(sql)); }
    // A row of this till's birthday list, as an open screen leaves it.
    void staleRow(const QString& number)
    {
        // The row is tagged with the till name reported by the test's own connection, and
        // birthdayFill relies on the CLI run using that same till.
        QVERIFY(m_shop.exec(
            u"INSERT INTO MemberBirthdayReminder (CardsName1, TillName) VALUES (?, ?)"_s,
            {number, Database::tillName(m_shop.db())}));
    }
    // The numbers in the birthday table, in table order: "A1,A2".
    QString scratchNumbers()
    {
        QSqlQuery query(m_shop.db());
        // A failed query returns its error text, which then fails the string comparison instead of
        // passing as an empty list.
        if (!query.exec(u"SELECT CardsName1 FROM MemberBirthdayReminder ORDER BY rowid"_s)) {
            return query.lastError().text();
        }
        QStringList numbers;
        while (query.next()) {
            numbers << query.value(0).toString();
        }
        return numbers.join(u',');
    }
    CliRun run(const QStringList& arguments) { return m_shop.run(arguments); }

    CliShop m_shop{QStringLiteral(CORVANTIS_CLI), u"test-remind"_s};
};

QTEST_GUILESS_MAIN(TestReminderCommand)
#include "tst_reminder_command.moc"
