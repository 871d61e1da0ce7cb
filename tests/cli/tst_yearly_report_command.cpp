/*
 * Drives the yearly money and counts reports of the command-line program over one shop that all
 * test functions share. initTestCase seeds that shop once with 2014 deposits, prepaid top-ups,
 * purchases and count-card uses. The output is checked month by month, both plain and as CSV. The
 * --fill option is checked to rewrite the stored yearly table only when it is given, and to leave
 * nothing behind when a row insert fails. The shop is shared and slots run in declaration order,
 * so the tests that change tables come after the read-only ones.
 */
#include <QTest>

#include "core/store/database.h"
#include "support/cli_shop.h"
#include "support/injected_failure.h"

using namespace Qt::StringLiterals;

// `corvantis-cli report yearly-money|yearly-counts` (CORVANTIS_CLI) on a shop
// made by `init`.

class TestYearlyReportCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();

    void money();
    void countsAsCsv();
    void fillOnlyWhenAsked();
    void failedFill();
    void badArguments_data();
    void badArguments();

private:
    void exec(const QString& sql) { QVERIFY(m_shop.exec(sql)); }
    QVariant scalar(const QString& sql) { return m_shop.scalar(sql); }
    // The money table's rows and deposit sum, "rows/sum".
    QString stored()
    {
        return u"%1/%2"_s.arg(scalar(u"SELECT COUNT(*) FROM SalesYearList"_s).toLongLong())
            .arg(scalar(u"SELECT SUM(MemberDeposit) FROM SalesYearList"_s).toLongLong());
    }
    CliRun run(const QStringList& arguments) { return m_shop.run(arguments); }

    // One shop for the whole class: later test functions see whatever earlier ones left in it.
    CliShop m_shop{QStringLiteral(CORVANTIS_CLI), u"test-yearly-report"_s};
};

void TestYearlyReportCommand::initTestCase()
{
    QVERIFY(m_shop.isValid());
    // Amounts are stored in hundredths, so 1250 shows as 12.5 in January.
    exec(
        u"INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES "
        "('A1', 1250, '2014/01/31'), ('A1', -500, '2014/02/01'), ('A1', 50, '2014/12/31')"_s);
    exec(
        u"INSERT INTO Prepaid (MemberNo1, Times1, Amounts1, QueryDate) VALUES "
        "('A1', 10, 9950, '2014/04/01')"_s);
    // The '-' rows are non-members: the 非会员制 purchase lands in the non-member column, and the 计次消费
    // one in the non-member count-consumption column.
    exec(
        u"INSERT INTO ConsumerRecord (MemberCode, MemberName, PaidMoney, QueryDate) VALUES "
        "('A1', '张三', 3000, '2014/05/12'), ('-', '非会员制', 2050, '2014/05/12'), "
        "('-', '计次消费', 1500, '2014/06/30')"_s);
    // Counts are plain numbers: 3 member uses in March and 2 non-member uses in December.
    exec(
        u"INSERT INTO ConsumerTimeRecord (CardName1, CTimes, QueryDate) VALUES "
        "('A1', 3, '2014/03/01'), ('-', 2, '2014/12/31')"_s);
}

void TestYearlyReportCommand::money()
{
    const CliRun done = run({u"report"_s, u"yearly-money"_s, u"2014"_s});
    QCOMPARE(done.code, 0);
    // The February -500 shows as 0 and is left out of the total: 12.5 + 0.5 = 13.
    QCOMPARE(done.out,
             u"月份\t会员存款\t计次充值金额\t非会员计次消费金额\t会员消费金额\t非会员消费金额\n"
             "1月份\t12.5\t0\t0\t0\t0\n"
             "2月份\t0\t0\t0\t0\t0\n"
             "3月份\t0\t0\t0\t0\t0\n"
             "4月份\t0\t99.5\t0\t0\t0\n"
             "5月份\t0\t0\t0\t30\t20.5\n"
             "6月份\t0\t0\t15\t0\t0\n"
             "7月份\t0\t0\t0\t0\t0\n"
             "8月份\t0\t0\t0\t0\t0\n"
             "9月份\t0\t0\t0\t0\t0\n"
             "10月份\t0\t0\t0\t0\t0\n"
             "11月份\t0\t0\t0\t0\t0\n"
             "12月份\t0.5\t0\t0\t0\t0\n"
             "总计(元):\t13\t99.5\t15\t30\t20.5\n"_s);
}

void TestYearlyReportCommand::countsAsCsv()
{
    const CliRun done = run({u"report"_s, u"yearly-counts"_s, u"--csv"_s, u"2014"_s});
    QCOMPARE(done.code, 0);
    const QStringList lines = done.out.split(u"\r\n"_s);
    // Splitting on CRLF leaves one empty string after the final line ending.
    QCOMPARE(lines.size(), 15);  // titles, twelve months, footer, the empty rest
    QCOMPARE(lines.at(0), u"月份,会员充值次数,会员消费次数,非会员消费次数"_s);
    QCOMPARE(lines.at(3), u"3月份,0,3,0"_s);
    // April's 10 comes from the prepaid Times1 count, not from its amount.
    QCOMPARE(lines.at(4), u"4月份,10,0,0"_s);
    QCOMPARE(lines.at(12), u"12月份,0,0,2"_s);
    QCOMPARE(lines.at(13), u"总计:,10,3,2"_s);
}

void TestYearlyReportCommand::fillOnlyWhenAsked()
{
    // An open screen's rows.
    exec(u"DELETE FROM SalesYearList"_s);
    // The row is tagged with this shop's till name, so the fill would treat it as its own.
    QVERIFY(m_shop.exec(
        u"INSERT INTO SalesYearList (Months, MemberDeposit, TillName) VALUES ('1月份', 7, ?)"_s,
        {Database::tillName(m_shop.db())}));
    // Without --fill the report is only printed, and the stored single row summing 7 is untouched.
    QCOMPARE(run({u"report"_s, u"yearly-money"_s, u"2014"_s}).code, 0);
    QCOMPARE(stored(), u"1/7"_s);

    QCOMPARE(run({u"report"_s, u"yearly-money"_s, u"2014"_s, u"--fill"_s}).code, 0);
    // --fill replaces that row with twelve months whose deposits sum 1250 + 50 = 1300 in stored
    // units, and the 7 is gone.
    QCOMPARE(stored(), u"12/1300"_s);
}

void TestYearlyReportCommand::failedFill()
{
    // The trigger fails only the insert of the June row.
    QVERIFY(injectFailure(m_shop.db(), u"stop"_s, u"INSERT"_s, u"TimeSalesYearList"_s,
                          u"NEW.Months = '6月份'"_s));
    const CliRun done = run({u"report"_s, u"yearly-counts"_s, u"2014"_s, u"--fill"_s});
    // The trigger is removed before the checks, because a failing QCOMPARE returns at once and
    // would leave it on the shared shop.
    QVERIFY(removeFailure(m_shop.db(), u"stop"_s, u"TimeSalesYearList"_s));
    QCOMPARE(done.code, 1);
    QVERIFY(done.out.isEmpty());
    QVERIFY2(done.err.contains(u"明细表生成失败"_s), qPrintable(done.err));
    // The table is empty afterwards, so the failed fill leaves no partial year.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM TimeSalesYearList"_s).toLongLong(), 0);
}

void TestYearlyReportCommand::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no year") << QStringList{u"report"_s, u"yearly-money"_s};
    QTest::newRow("two years") << QStringList{u"report"_s, u"yearly-money"_s, u"2014"_s, u"2015"_s};
    QTest::newRow("short year") << QStringList{u"report"_s, u"yearly-counts"_s, u"14"_s};
    QTest::newRow("before 1900") << QStringList{u"report"_s, u"yearly-counts"_s, u"1899"_s};
    QTest::newRow("not a number") << QStringList{u"report"_s, u"yearly-money"_s, u"20x4"_s};
    QTest::newRow("unknown option")
        << QStringList{u"report"_s, u"yearly-money"_s, u"2014"_s, u"--all"_s};
}

void TestYearlyReportCommand::badArguments()
{
    QFETCH(QStringList, arguments);
    const CliRun done = run(arguments);
    // Exit code 2 marks a usage error, with nothing on standard output.
    QCOMPARE(done.code, 2);
    QVERIFY(done.out.isEmpty());
    QVERIFY(done.err.contains(u"usage"_s));
}

QTEST_GUILESS_MAIN(TestYearlyReportCommand)
#include "tst_yearly_report_command.moc"
