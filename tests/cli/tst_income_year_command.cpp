/*
 * Runs the income-year command of CORVANTIS_CLI against a shop that is seeded once, and checks the
 * month-by-month income and expense table it prints. The rows in initTestCase store money in
 * hundredths, and the expected output shows that money divided by 100 with trailing zeros dropped.
 * The plain test checks the tab-separated form and the csv test checks the comma and CRLF form.
 * Wrong arguments must exit with 2 and print usage. A missing home must exit with 1.
 */
#include <QTemporaryDir>
#include <QTest>

#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

// `corvantis-cli income-year` (CORVANTIS_CLI) on a shop made by `init`.

class TestIncomeYearCommand : public QObject {
    Q_OBJECT

private slots:
    // The rows are written once and shared by every test, because m_shop lives as long as the test
    // object. The 2015/12/31 row lies outside 2016, so the plain test must not count it. It is the
    // only row the 2015 csv test can see.
    void initTestCase()
    {
        QVERIFY(m_shop.isValid());
        QVERIFY(
            m_shop.exec(u"INSERT INTO IncomeAndExpenseItems (ItemName, IEType, DoingThing, "
                        "Moneys, AddDate, Operator) VALUES "
                        "('其他收入', '收入', '张三', 50000, '2016/01/01', 'admin'), "
                        "('房租', '支出', '张三', 120000, '2016/01/31', 'admin'), "
                        "('水电费', '支出', '张三', 30050, '2016/02/29', 'admin'), "
                        "('其他收入', '收入', '张三', 9950, '2016/03/01', 'admin'), "
                        "('其他收入', '收入', '张三', 100000, '2016/12/31', 'admin'), "
                        "('房租', '支出', '张三', 80000, '2015/12/31', 'admin')"_s));
    }

    void plain()
    {
        // Traced in hundredths: January has 50000 in and 120000 out, which print as 500 and 1200.
        // February has 30050 out, which prints as 300.5. March has 9950 in, which prints as 99.5.
        // December has 100000 in, which prints as 1000. The totals are 500+99.5+1000=1599.5 and
        // 1200+300.5=1500.5. Months with no rows still print 0.
        const CliRun done = run({u"income-year"_s, u"2016"_s});
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out,
                 u"月份\t收入\t支出\n"
                 "1月份\t500\t1200\n"
                 "2月份\t0\t300.5\n"
                 "3月份\t99.5\t0\n"
                 "4月份\t0\t0\n"
                 "5月份\t0\t0\n"
                 "6月份\t0\t0\n"
                 "7月份\t0\t0\n"
                 "8月份\t0\t0\n"
                 "9月份\t0\t0\n"
                 "10月份\t0\t0\n"
                 "11月份\t0\t0\n"
                 "12月份\t1000\t0\n"
                 "总计(元):\t1599.5\t1500.5\n"_s);
    }

    void csv()
    {
        const CliRun done = run({u"income-year"_s, u"--csv"_s, u"2015"_s});
        QCOMPARE(done.code, 0);
        // The output ends with CRLF, so splitting gives 14 real lines plus one empty piece after
        // the last separator.
        const QStringList lines = done.out.split(u"\r\n"_s);
        QCOMPARE(lines.size(), 15);  // titles, twelve months, footer, the empty rest
        QCOMPARE(lines.at(0), u"月份,收入,支出"_s);
        QCOMPARE(lines.at(1), u"1月份,0,0"_s);
        // The only 2015 row is the 80000 expense on 2015/12/31, so December and the total both
        // show 800.
        QCOMPARE(lines.at(12), u"12月份,0,800"_s);
        QCOMPARE(lines.at(13), u"总计(元):,0,800"_s);
        QVERIFY(lines.at(14).isEmpty());
    }

    // Every row breaks one argument rule: the year is missing, there are two years, the year is a
    // two-digit value, or an option is unknown.
    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no year") << QStringList{u"income-year"_s};
        QTest::newRow("two years") << QStringList{u"income-year"_s, u"2015"_s, u"2016"_s};
        QTest::newRow("not a year") << QStringList{u"income-year"_s, u"16"_s};
        QTest::newRow("unknown option") << QStringList{u"income-year"_s, u"2016"_s, u"--all"_s};
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        const CliRun done = run(arguments);
        // Code 2 together with empty stdout shows that the arguments were refused before any table
        // was printed.
        QCOMPARE(done.code, 2);
        QVERIFY(done.out.isEmpty());
        QVERIFY(done.err.contains(u"usage"_s));
    }

    void noShop()
    {
        // The home path names a child of a fresh empty directory, so no shop exists there. The
        // directory is removed when the test returns.
        QTemporaryDir empty;
        const CliRun done = CliShop::runProgram(
            QStringLiteral(CORVANTIS_CLI),
            {u"income-year"_s, u"2016"_s, u"--home"_s, empty.filePath(u"none"_s)});
        QCOMPARE(done.code, 1);
        QVERIFY(done.out.isEmpty());
    }

private:
    CliRun run(const QStringList& arguments) { return m_shop.run(arguments); }

    CliShop m_shop{QStringLiteral(CORVANTIS_CLI), u"test-income-year"_s};
};

QTEST_GUILESS_MAIN(TestIncomeYearCommand)
#include "tst_income_year_command.moc"
