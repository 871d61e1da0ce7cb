/*
 * Checks the salary command's monthly sheet, its CSV form, saving and refusals against a fresh
 * shop for each test. init builds and seeds a new CliShop before every slot and cleanup destroys
 * it, so a month saved by savingTwiceIsRefused or staff marked as left by nobodyInService never
 * reach the next slot. Salaries and rewards are stored in hundredths and printed in yuan.
 */
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

// `corvantis-cli salary YEAR MONTH [--save] [--csv]` (CORVANTIS_CLI) on a
// shop made by `init`.

class TestSalaryCommand : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_shop = std::make_unique<CliShop>(QStringLiteral(CORVANTIS_CLI), u"test-salary-command"_s);
        QVERIFY(m_shop->isValid());
        // For 2014/5, 001 gets 3000 + 200 - 50 = 3150; the 10000 dated 2014/06/01 is outside the
        // month. 005 has left, so its 50000 reward never shows. Two staff share the name 王五 and
        // are listed as separate rows.
        for (const QString& sql :
             {u"INSERT INTO StaffInfo (StaffID, StaffName, UID, Salary, Status) VALUES "
              "('001', '张三', 'U1', 300000, '在职'), ('003', '王五', 'U3', 280000, '在职'), "
              "('005', '赵六', 'U5', 270000, '离职'), ('004', '王五', 'U4', 260000, '在职')"_s,
              u"INSERT INTO RewardsAndPunishmentList (SCode, SName, Penalties, Moneys, AddDate) "
              "VALUES ('001', '张三', '奖励', 20000, '2014/05/31'), "
              "('001', '张三', '处罚', -5000, '2014/05/12'), "
              "('001', '张三', '奖励', 10000, '2014/06/01'), "
              "('003', '王五', '奖励', 30000, '2014/05/15'), "
              "('004', '王五', '处罚', -2050, '2014/05/15'), "
              "('005', '赵六', '奖励', 50000, '2014/05/15')"_s}) {
            QVERIFY(m_shop->exec(sql));
        }
    }
    void cleanup() { m_shop.reset(); }

    void sheetInTableOrder()
    {
        // Exit 0 with three rows, 001, 003 and 004, since 005 is not in service.
        const CliRun done = run({u"salary"_s, u"2014"_s, u"5"_s});
        QCOMPARE(done.err, QString());
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out,
                 u"张三\t2014年5月\t3000\t200\t-50\t3150\n"
                 "王五\t2014年5月\t2800\t300\t0\t3100\n"
                 "王五\t2014年5月\t2600\t0\t-20.5\t2579.5\n"_s);
    }

    void csvWithTitlesAndFooter()
    {
        const CliRun done = run({u"salary"_s, u"2014"_s, u"5"_s, u"--csv"_s});
        QCOMPARE(done.code, 0);
        // The footer sums each column: 3000 + 2800 + 2600 = 8400 and 3150 + 3100 + 2579.5 =
        // 8829.5.
        QCOMPARE(done.out,
                 u"员工姓名,年月,月薪,奖励,处罚,实发薪水\r\n"
                 "张三,2014年5月,3000,200,-50,3150\r\n"
                 "王五,2014年5月,2800,300,0,3100\r\n"
                 "王五,2014年5月,2600,0,-20.5,2579.5\r\n"
                 ",总计(元):,8400,500,-70.5,8829.5\r\n"_s);
    }

    void savingTwiceIsRefused()
    {
        CliRun done = run({u"salary"_s, u"2014"_s, u"5"_s, u"--save"_s});
        QCOMPARE(done.code, 0);
        QVERIFY(done.out.startsWith(u"保存成功!\n张三\t"_s));
        QSqlQuery count(m_shop->db());
        // ActualPay is stored in hundredths, so 8829.5 yuan is 882950.
        QVERIFY(count.exec(u"SELECT COUNT(*), SUM(ActualPay) FROM MonthlySalary"_s) &&
                count.next());
        QCOMPARE(count.value(0).toInt(), 3);
        QCOMPARE(count.value(1).toLongLong(), qint64(882950));
        // Ends the read on the test's connection before the CLI writes to the same database again.
        count.finish();

        done = run({u"salary"_s, u"2014"_s, u"5"_s, u"--save"_s});
        // A second save for the same month exits 1 and prints nothing to stdout.
        QCOMPARE(done.code, 1);
        QCOMPARE(done.err, u"对不起, 当月薪水报表已存在!\n"_s);
        QCOMPARE(done.out, QString());
    }

    void nobodyInService()
    {
        // With every staff row set to left there is no one to pay; this is a refusal (exit 1), not
        // a usage error.
        QVERIFY(m_shop->exec(u"UPDATE StaffInfo SET Status = '离职'"_s));
        const CliRun done = run({u"salary"_s, u"2014"_s, u"5"_s});
        QCOMPARE(done.code, 1);
        QCOMPARE(done.err, u"对不起, 当前无员工信息!\n"_s);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no month") << QStringList{u"salary"_s, u"2014"_s};
        QTest::newRow("month 13") << QStringList{u"salary"_s, u"2014"_s, u"13"_s};
        QTest::newRow("year of two digits") << QStringList{u"salary"_s, u"14"_s, u"5"_s};
        QTest::newRow("unknown option")
            << QStringList{u"salary"_s, u"2014"_s, u"5"_s, u"--print"_s};
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        // Malformed arguments exit 2.
        QCOMPARE(run(arguments).code, 2);
    }

private:
    CliRun run(const QStringList& arguments) { return m_shop->run(arguments); }

    std::unique_ptr<CliShop> m_shop;
};

QTEST_GUILESS_MAIN(TestSalaryCommand)
#include "tst_salary_command.moc"
