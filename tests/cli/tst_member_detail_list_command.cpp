/*
 * Runs list KIND for the member detail lists (deposits, withdrawals, card issues and card
 * cancellations) against deposits and card records seeded once for the whole test object. Deposit
 * amounts are stored in hundredths and printed divided by 100. Text output uses tabs and a total
 * or record-count footer, while --csv uses commas, CRLF and quoting. The tests check date and
 * member filtering, footers, the no-rows case, usage errors with code 2, and a missing home with
 * code 1.
 */
#include <QTemporaryDir>
#include <QTest>

#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

// `corvantis-cli list KIND` for the member detail lists (CORVANTIS_CLI) on a
// shop made by `init`.

class TestMemberDetailListCommand : public QObject {
    Q_OBJECT

private slots:
    // D3 has negative Cash and D2 has zero, which separates the deposit list from the withdrawal
    // list. D5 belongs to A2. The operator "ad,min" is used to test CSV quoting.
    void initTestCase()
    {
        QVERIFY(m_shop.isValid());
        QVERIFY(
            m_shop.exec(u"INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, "
                        "Operator, querydate, adddatetime) VALUES "
                        "('D1', 'A1', 10, 10, 1, 'admin', '2014/02/01', '2014/02/01 09:00:00'), "
                        "('D2', 'A1', 0, 0, 0, 'admin', '2014/02/15', '2014/02/15 09:00:00'), "
                        "('D3', 'A1', -3050, 0, 0, 'admin', '2014/02/20', "
                        "'2014/02/20 09:00:00'), "
                        "('D4', 'A1', 20, 20, 2, 'admin', '2014/02/28', '2014/02/28 09:00:00'), "
                        "('D5', 'A2', 500, 500, 5, 'admin', '2014/03/01', "
                        "'2014/03/01 09:00:00')"_s));
        QVERIFY(
            m_shop.exec(u"INSERT INTO MemberAddAndDelRecords (CardNO, Behavior, Operator, "
                        "ADDDate, Datetimes) VALUES "
                        "('A1', '发卡', 'admin', '2014/02/01', '2014/02/01 08:00:00'), "
                        "('A2', '发卡', 'ad,min', '2014/03/01', '2014/03/01 08:00:00'), "
                        "('A1', '销卡', 'admin', '2014/03/02', '2014/03/02 08:00:00')"_s));
    }

    void depositsOfOneMember()
    {
        // Typed small, both end days in; Cash 0 is a deposit.
        const CliRun done = run({u"list"_s, u"deposits"_s, u"--from"_s, u"2014/02/01"_s, u"--to"_s,
                                 u"2014-02-28"_s, u"--member"_s, u"a1"_s});
        QCOMPARE(done.code, 0);
        // D3 with negative Cash is left out of deposits. The totals are 10+0+20=30 hundredths,
        // printed as 0.3, and the points are 1+0+2=3.
        QCOMPARE(done.out,
                 u"流水编号\t会员编号\t实收金额\t充值金额\t获得积份\t操作员\t存款日期\n"
                 "D1\tA1\t0.1\t0.1\t1\tadmin\t2014/02/01 09:00:00\n"
                 "D2\tA1\t0\t0\t0\tadmin\t2014/02/15 09:00:00\n"
                 "D4\tA1\t0.2\t0.2\t2\tadmin\t2014/02/28 09:00:00\n"
                 "总计:\t\t0.3\t0.3\t3\t\t\n"_s);
    }

    void withdrawalsAsCsv()
    {
        const CliRun done = run({u"list"_s, u"withdrawals"_s, u"--csv"_s, u"--from"_s,
                                 u"2014/01/01"_s, u"--to"_s, u"2014/12/31"_s});
        QCOMPARE(done.code, 0);
        // Cash 0 (D2) counts as a withdrawal as well as a deposit, and D3's -3050 prints as -30.5.
        // The footer leaves its other cells empty.
        QCOMPARE(done.out,
                 u"流水编号,会员编号,提现金额,操作员,存款日期\r\n"
                 "D2,A1,0,admin,2014/02/15 09:00:00\r\n"
                 "D3,A1,-30.5,admin,2014/02/20 09:00:00\r\n"
                 "总计:,,-30.5,,\r\n"_s);
    }

    void cardIssuesOfEveryMember()
    {
        const CliRun done = run({u"list"_s, u"open-cards"_s, u"--csv"_s, u"--from"_s,
                                 u"2014/02/01"_s, u"--to"_s, u"2014/03/02"_s});
        QCOMPARE(done.code, 0);
        // Only the 发卡 rows appear, so A1's 销卡 on 2014/03/02 is left out. The field containing a
        // comma is wrapped in double quotes. The footer counts records instead of summing them.
        QCOMPARE(done.out,
                 u"会员编号,发卡,操作员,发卡日期\r\n"
                 "A1,发卡,admin,2014/02/01 08:00:00\r\n"
                 "A2,发卡,\"ad,min\",2014/03/01 08:00:00\r\n"
                 "记录数:,2,,\r\n"_s);
    }

    void nothingFound_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("footer");
        // The prefix "A" matches no member, so member numbers are not matched by prefix. A1's 销卡
        // on 2014/03/02 would otherwise fall inside the range.
        QTest::newRow("a prefix") << QStringList{u"--member"_s, u"A"_s} << u"记录数:\t0\t\t"_s;
        // This second --from comes after the base one. The run still exits 0 with no rows, so the
        // later start date, which falls after the 2014/06/30 end, is the one applied.
        QTest::newRow("start after end")
            << QStringList{u"--from"_s, u"2014/12/31"_s} << u"记录数:\t0\t\t"_s;
    }
    void nothingFound()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, footer);
        const CliRun done = run(QStringList{u"list"_s, u"cancelled-cards"_s, u"--from"_s,
                                            u"2014/01/01"_s, u"--to"_s, u"2014/06/30"_s} +
                                arguments);
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out, u"会员编号\t销卡\t操作员\t销卡日期\n"_s + footer + u"\n"_s);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no dates") << QStringList{u"list"_s, u"renewals"_s};
        QTest::newRow("no end") << QStringList{u"list"_s, u"renewals"_s, u"--from"_s,
                                               u"2014/01/01"_s};
        QTest::newRow("not a date") << QStringList{u"list"_s,       u"renewals"_s, u"--from"_s,
                                                   u"2014/13/01"_s, u"--to"_s,     u"2014/12/31"_s};
        QTest::newRow("member without a number")
            << QStringList{u"list"_s, u"info-changes"_s, u"--from"_s,  u"2014/01/01"_s,
                           u"--to"_s, u"2014/12/31"_s,   u"--member"_s};
        QTest::newRow("unknown option")
            << QStringList{u"list"_s, u"card-changes"_s, u"--from"_s, u"2014/01/01"_s,
                           u"--to"_s, u"2014/12/31"_s,   u"--all"_s,  u"1"_s};
        QTest::newRow("unknown list") << QStringList{
            u"list"_s, u"top-ups"_s, u"--from"_s, u"2014/01/01"_s, u"--to"_s, u"2014/12/31"_s};
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        const CliRun done = run(arguments);
        QCOMPARE(done.code, 2);
        QVERIFY(done.out.isEmpty());
        // Every usage error prints the same text, which includes the count-recharges kind.
        QVERIFY(done.err.contains(u"count-recharges"_s));
    }

    void noShop()
    {
        QTemporaryDir empty;
        // The home is a path that does not exist inside an empty directory. The expected result is
        // code 1, nothing on stdout and some message on stderr.
        const CliRun done =
            CliShop::runProgram(QStringLiteral(CORVANTIS_CLI),
                                {u"list"_s, u"deposits"_s, u"--from"_s, u"2014/01/01"_s, u"--to"_s,
                                 u"2014/12/31"_s, u"--home"_s, empty.filePath(u"none"_s)});
        QCOMPARE(done.code, 1);
        QVERIFY(done.out.isEmpty());
        QVERIFY(!done.err.isEmpty());
    }

private:
    CliRun run(const QStringList& arguments) { return m_shop.run(arguments); }

    // This single shop serves every test, so the rows written in initTestCase are shared and the
    // tests only read them.
    CliShop m_shop{QStringLiteral(CORVANTIS_CLI), u"test-member-detail-list"_s};
};

QTEST_GUILESS_MAIN(TestMemberDetailListCommand)
#include "tst_member_detail_list_command.moc"
