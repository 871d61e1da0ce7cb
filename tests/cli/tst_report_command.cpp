/*
 * Runs the report rankings of the command-line binary over one shop and compares each ranking's
 * whole stdout. The shop is seeded once in initTestCase with sales, sale lines, a member and
 * deposits. rankings adds the date range and then checks that the three ranking tables stay empty.
 * fill is declared after rankings, so QTest runs it later; it fills ProductSaleRanking, then makes
 * a database trigger refuse one row to check that a failed fill empties the table and exits 1.
 * count reports -1 when its query fails, so a missing table never reads as empty.
 */
#include <QTest>
#include <memory>

#include "support/cli_shop.h"
#include "support/injected_failure.h"

using namespace Qt::StringLiterals;

// `corvantis-cli report` rankings (CORVANTIS_CLI) on a shop made by `init`.

class TestReportCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_shop = std::make_unique<CliShop>(QStringLiteral(CORVANTIS_CLI), u"test-report"_s);
        QVERIFY(m_shop->isValid());
        // Amounts are hundredths. Between 2014/05/01 and 2014/05/31, A1 sums 1000 + 2050 + 3000 =
        // 6050, printed as 60.50, and the 06/01 row falls outside. The '-' walk-in row is expected
        // in no ranking, and B2's comma-holding name exercises CSV quoting.
        exec(
            u"INSERT INTO ConsumerRecord (MemberCode, MemberName, PaidMoney, QueryDate) VALUES "
            "('A1', '张三', 1000, '2014/05/01'), ('A1', '张三', 2050, '2014/05/10'), "
            "('A1', '张三', 3000, '2014/05/31'), ('A1', '张三', 7000, '2014/06/01'), "
            "('-', '非会员制', 99900, '2014/05/02'), ('B2', '李,四', 50, '2014/05/03')"_s);
        // P1 sells 2 × 300 + 1 × 350 = 950 (9.50) over 3 units and P2 sells 1 × 50 (.50), so the
        // footer shows 4 units and 10.00.
        exec(
            u"INSERT INTO ConsumerRecordList (ProCode, ProName, MeasurementUnit, Qs, UnitPrice, "
            "QueryDate) VALUES ('P1', '可乐', '瓶', 2, 300, '2014/05/02'), "
            "('P1', '可乐', '瓶', 1, 350, '2014/05/03'), ('P2', '糖', '颗', 1, 50, "
            "'2014/05/04')"_s);
        exec(u"INSERT INTO CustomerInfo (CardsName1, CName1) VALUES ('M1', '王五')"_s);
        // Only M1 has a CustomerInfo row. The expected deposit ranking shows M1 alone at 100.00,
        // so neither the -4000 row nor X9's 5000 adds to it.
        exec(
            u"INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES ('M1', 10000, "
            "'2014/05/02'), ('M1', -4000, '2014/05/03'), ('X9', 5000, '2014/05/03')"_s);
    }

    void rankings_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        // Tab output prints amounts with two decimals and no leading zero (.50), while the CSV row
        // below prints 0.5 and 61.
        QTest::newRow("spending") << QStringList{u"member-spending"_s}
                                  << u"会员编号\t顾客姓名\t消费金额\n"
                                     "A1\t张三\t60.50\n"
                                     "B2\t李,四\t.50\n"
                                     "记录数:\t2\t61.00\n"_s;
        QTest::newRow("deposits") << QStringList{u"member-deposits"_s}
                                  << u"会员编号\t顾客姓名\t存款金额\n"
                                     "M1\t王五\t100.00\n"
                                     "记录数:\t1\t100.00\n"_s;
        QTest::newRow("products") << QStringList{u"product-sales"_s}
                                  << u"商品编号\t商品名称\t单位\t数量\t总计(元)\n"
                                     "P1\t可乐\t瓶\t3\t9.50\n"
                                     "P2\t糖\t颗\t1\t.50\n"
                                     "记录数:\t2\t总计:\t4\t10.00\n"_s;
        QTest::newRow("csv") << QStringList{u"member-spending"_s, u"--csv"_s}
                             << u"会员编号,顾客姓名,消费金额\r\n"
                                "A1,张三,60.5\r\n"
                                "B2,\"李,四\",0.5\r\n"
                                "记录数:,2,61\r\n"_s;
        // A start after the end is not an error: the command exits 0 with titles and a zero
        // footer.
        QTest::newRow("start after end")
            << QStringList{u"member-spending"_s, u"--from"_s, u"2014/06/01"_s}
            << u"会员编号\t顾客姓名\t消费金额\n记录数:\t0\t.00\n"_s;
    }
    void rankings()
    {
        QFETCH(QStringList, arguments);
        QStringList call{u"report"_s};
        call << arguments;
        // Rows that name --from keep their own start. The end is given in ISO form while the
        // default start uses slashes, so both date forms are parsed.
        if (!arguments.contains(u"--from"_s)) {
            call << u"--from"_s << u"2014/05/01"_s;
        }
        call << u"--to"_s << u"2014-05-31"_s;
        const CliRun done = run(call);
        QCOMPARE(done.err, QString());
        QCOMPARE(done.code, 0);
        QTEST(done.out, "out");
        // Without --fill a screen's table stays as it is.
        QCOMPARE(count(u"MemberConsumerRanking"_s), 0);
        QCOMPARE(count(u"ProductSaleRanking"_s), 0);
        QCOMPARE(count(u"DepositRanking"_s), 0);
    }

    // --fill is the screen's fill: its rows stay, as an open screen leaves
    // them; a failed fill leaves nothing and exits 1.
    void fill()
    {
        const QStringList call{u"report"_s, u"product-sales"_s, u"--from"_s, u"2014/05/01"_s,
                               u"--to"_s,   u"2014/05/31"_s,    u"--fill"_s};
        const CliRun done = run(call);
        QCOMPARE(done.code, 0);
        QVERIFY(done.out.contains(u"P1\t可乐\t瓶\t3\t9.50\n"_s));
        // Both rows, P1 and P2, stay after a successful fill.
        QCOMPARE(count(u"ProductSaleRanking"_s), 2);

        // The trigger refuses only the P2 insert, so the fill fails partway through.
        QVERIFY(injectFailure(m_shop->db(), u"refuse_p2"_s, u"INSERT"_s, u"ProductSaleRanking"_s,
                              u"NEW.ProCode = 'P2'"_s));
        const CliRun failed = run(call);
        // The trigger is dropped before any check, because a failing QCOMPARE returns from the
        // slot and would leave the trigger behind.
        QVERIFY(removeFailure(m_shop->db(), u"refuse_p2"_s, u"ProductSaleRanking"_s));
        QCOMPARE(failed.code, 1);
        QVERIFY(failed.out.isEmpty());
        QVERIFY2(failed.err.startsWith(u"对不起, 排行榜生成失败!"_s), qPrintable(failed.err));
        // The count is zero, not one or two: neither this run's rows nor the two rows of the
        // previous fill survive the failure.
        QCOMPARE(count(u"ProductSaleRanking"_s), 0);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("nothing") << QStringList{u"report"_s};
        QTest::newRow("unknown kind")
            << QStringList{u"report"_s,     u"member-points"_s, u"--from"_s,
                           u"2014/05/01"_s, u"--to"_s,          u"2014/05/31"_s};
        QTest::newRow("no end") << QStringList{u"report"_s, u"member-spending"_s, u"--from"_s,
                                               u"2014/05/01"_s};
        // --to is given with no value.
        QTest::newRow("value missing") << QStringList{u"report"_s, u"member-spending"_s,
                                                      u"--from"_s, u"2014/05/01"_s, u"--to"_s};
        // The month is 13.
        QTest::newRow("bad date") << QStringList{u"report"_s, u"member-spending"_s,
                                                 u"--from"_s, u"2014/13/01"_s,
                                                 u"--to"_s,   u"2014/05/31"_s};
        QTest::newRow("unknown option")
            << QStringList{u"report"_s, u"member-spending"_s, u"--from"_s, u"2014/05/01"_s,
                           u"--to"_s,   u"2014/05/31"_s,      u"--top"_s};
    }
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        const CliRun done = run(arguments);
        QCOMPARE(done.code, 2);
        QVERIFY(done.out.isEmpty());
        QVERIFY(done.err.contains(u"usage"_s));
    }

private:
    void exec(const QString& sql) { QVERIFY(m_shop->exec(sql)); }
    qint64 count(const QString& table)
    {
        const QVariant rows = m_shop->scalar(u"SELECT count(*) FROM "_s + table);
        // An invalid QVariant from scalar, as when the query fails, yields -1, so it cannot match
        // an expected 0.
        return rows.isValid() ? rows.toLongLong() : -1;
    }
    CliRun run(const QStringList& arguments) { return m_shop->run(arguments); }

    // Created in initTestCase and kept for all slots, so fill sees the same seeded data as
    // rankings.
    std::unique_ptr<CliShop> m_shop;
};

QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_report_command.moc"
