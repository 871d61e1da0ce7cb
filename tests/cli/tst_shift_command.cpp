/*
 * Runs the command-line program against a fresh shop for each test and checks its printed text and
 * exit code, and for the handover also the row it writes. Qt Test calls init before each test
 * function and cleanup after it, so every test gets a new CliShop seeded the same way. The seed is
 * one day of this till's sales, a deposit, a count top-up and a count consumption, each stamped
 * with the shop's till name, plus a sale and a deposit from another till at the same hours that
 * the shift figures must leave out. Refused commands exit 1 with a message on stderr, and
 * malformed command lines exit 2 with usage text.
 */
#include <QTest>
#include <memory>

#include "core/store/database.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

// `corvantis-cli shift totals`, `shift handover` and `list sales|count-consumptions|shifts`
// (CORVANTIS_CLI) on a shop made by `init`.

class TestShiftCommand : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_shop = std::make_unique<CliShop>(QStringLiteral(CORVANTIS_CLI), u"test-shift-command"_s);
        QVERIFY(m_shop->isValid());
        // Amounts are in fen: the three paid sales hold 8500, 4050 and 1000, which the totals
        // print as 135.5 yuan. The TCP row shares its serial with the ConsumerTimeRecord row below
        // and carries no money.
        for (const QString& sql :
             {u"INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, "
              "FavorableMoney, PaidMoney, Points, CashPay, MCardPay, CreditCardPay, Cashier, "
              "QueryDate, AddDatetime) VALUES "
              "('CP20140512083000', '0012345', '张三', 8500, 0, 8500, 0, 8500, 0, 0, 'admin', "
              "'2014/05/12', '20140512083000'), "
              "('CP20140512084500', '1230', '李四', 4050, 0, 4050, 0, 0, 4050, 0, 'admin', "
              "'2014/05/12', '20140512084500'), "
              "('CP20140512090000', '-', '非会员制', 1000, 0, 1000, 0, 0, 0, 1000, 'admin', "
              "'2014/05/12', '20140512090000'), "
              "('TCP20140512091500', '-', '计次消费', 0, 0, 0, 0, 0, 0, 0, 'admin', "
              "'2014/05/12', '20140512091500')"_s,
              u"INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points) VALUES "
              "('20140512090500', 'A1', 10000, 10000, 0)"_s,
              u"INSERT INTO Prepaid (SerialNO1, MemberNo1, Times1, Amounts1, Points1) VALUES "
              "('20140512091000', 'C1', 5, 5000, 0)"_s,
              u"INSERT INTO ConsumerTimeRecord (SerialNO, CardName1, MemberName, CardType, "
              "CTimes, Operator1, QueryDate, AddDateTime) VALUES "
              "('TCP20140512091500', '123', '王五', '计次卡', 3, 'admin', '2014/05/12', "
              "'20140512091500')"_s}) {
            QVERIFY(m_shop->exec(sql));
        }
        // The records are this till's; another till's sale and deposit in
        // the same hours count in that till's shift only.
        for (const char* table : {"ConsumerRecord", "Deposit", "Prepaid", "ConsumerTimeRecord"}) {
            // Stamps every row inserted so far with the name the shop reports for its own till.
            QVERIFY(m_shop->exec(u"UPDATE %1 SET TillName = ?"_s.arg(QLatin1String(table)),
                                 {Database::tillName(m_shop->db())}));
        }
        // The other till's 9900 cash sale and 5000 deposit are inserted after the update, so they
        // keep their own TillName.
        QVERIFY(m_shop->exec(
            u"INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, "
            "FavorableMoney, PaidMoney, Points, CashPay, MCardPay, CreditCardPay, Cashier, "
            "QueryDate, AddDatetime, TillName) VALUES ('CP20140512084000', '-', '非会员制', "
            "9900, 0, 9900, 0, 9900, 0, 0, 'admin', '2014/05/12', '20140512084000', "
            "'二号收银台')"_s));
        QVERIFY(m_shop->exec(
            u"INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, TillName) "
            "VALUES ('20140512090600', 'A1', 5000, 5000, 0, '二号收银台')"_s));
    }
    void cleanup() { m_shop.reset(); }

    void totals()
    {
        // Traced from init: 消费总额 is 8500 + 4050 + 1000 = 13550 fen, without the other till's 9900.
        // 存款总额 is this till's 10000 deposit only. 现金收入 235 is 85 cash sales + 100 deposit + 50
        // count top-up, and 银行卡收入 10 is the single credit-card payment.
        const CliRun done = run({u"shift"_s, u"totals"_s, u"--at"_s, u"2014/05/12 09:30:00"_s});
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out,
                 u"班次时段\t2013/12/01 00:00:01 - 2014/05/12 09:30:00\n"
                 "消费总额\t135.5\n"
                 "存款总额\t100\n"
                 "计次充值总额\t50\n"
                 "计次消费\t3\n"
                 "计次充值\t5\n"
                 "赠送积分\t0\n"
                 "使用积分\t0\n"
                 "现金收入\t235\n"
                 "银行卡收入\t10\n"
                 "上缴现金\t235\n"_s);
    }

    // The handover writes this till's shift row with the figures summed at
    // the write; a wrong password writes nothing.
    void handover()
    {
        // AdminInfo keeps the password in the form the `encrypt` command prints; trimming drops
        // the trailing newline.
        const CliRun cipher = run({u"encrypt"_s, u"1234"_s});
        QCOMPARE(cipher.code, 0);
        QVERIFY(
            m_shop->exec(u"INSERT INTO AdminInfo (UserName, PW, DeptName) "
                         "VALUES ('c1', ?, '收银员')"_s,
                         {cipher.out.trimmed()}));
        const QString rows = u"SELECT COUNT(*) FROM Including"_s;

        CliRun done =
            run({u"shift"_s, u"handover"_s, u"--next"_s, u"c1"_s, u"--password"_s, u"12345"_s});
        // A wrong password exits 1 with a message naming the user, and no Including row exists
        // afterwards.
        QCOMPARE(done.code, 1);
        QCOMPARE(done.err, u"对不起! 用户 c1 验证失败!\n"_s);
        QCOMPARE(m_shop->scalar(rows).toInt(), 0);

        done = run({u"shift"_s, u"handover"_s, u"--next"_s, u"c1"_s, u"--password"_s, u"1234"_s,
                    u"--shift"_s, u"晚班"_s, u"--remark"_s, u"无"_s});
        QCOMPARE(done.code, 0);
        // Empty lines are dropped, so index 2 is the consumption total line.
        const QStringList lines = done.out.split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(lines.value(0).startsWith(u"班次流水号\tGZ"_s));
        QCOMPARE(lines.value(2), u"消费总额\t135.5"_s);
        // TCMoney keeps 135.5 yuan as 13550, and SerialNo equals the serial printed after the tab
        // on the first line.
        QCOMPARE(m_shop
                     ->scalar(u"SELECT ShiftName || '/' || Notes || '/' || TCMoney || '/' || "
                              "SerialNo FROM Including"_s)
                     .toString(),
                 u"晚班/无/13550/"_s + lines.value(0).section(u'\t', 1));
        QCOMPARE(m_shop->scalar(u"SELECT TillName FROM Including"_s).toString(),
                 Database::tillName(m_shop->db()));
    }

    void listSales()
    {
        // The filter 123 matches both 0012345 and 1230 and none of the walk-in rows. The later
        // serial is printed first and lines end in CRLF. The footer adds 85 and 40.5 to 125.50,
        // and only the footer shows money with two decimals.
        const CliRun done = run({u"list"_s, u"sales"_s, u"--from"_s, u"2014/05/12"_s, u"--to"_s,
                                 u"2014/05/12"_s, u"--member"_s, u"123"_s, u"--csv"_s});
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out,
                 u"流水编号,会员编号,顾客姓名,合计金额,优惠金额,实收金额,现金支付,会员卡支付,"
                 "银行卡支付,获得积分,收银员,日期\r\n"
                 "CP20140512084500,1230,李四,40.5,0,40.5,0,40.5,0,0,admin,2014/05/12\r\n"
                 "CP20140512083000,0012345,张三,85,0,85,85,0,0,0,admin,2014/05/12\r\n"
                 "记录数:,2,总计(元):,125.50,0.00,125.50,85.00,40.50,0.00,0,,\r\n"_s);
    }

    void listCounts()
    {
        // Only the header and a zero footer are expected, because the one count consumption, on
        // card 123, is not matched by the filter 12.
        const CliRun done = run({u"list"_s, u"count-consumptions"_s, u"--from"_s, u"2014/05/01"_s,
                                 u"--to"_s, u"2014/05/31"_s, u"--member"_s, u"12"_s});
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out,
                 u"流水编号\t会员编号\t顾客姓名\t卡片类型\t消费次数\t收银员\t日期\n"
                 "记录数:\t0\t\t总计:\t0\t\t\n"_s);
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("shift without action") << QStringList{u"shift"_s};
        QTest::newRow("unreadable moment")
            << QStringList{u"shift"_s, u"totals"_s, u"--at"_s, u"2014-05-12"_s};
        QTest::newRow("unknown list") << QStringList{
            u"list"_s, u"members"_s, u"--from"_s, u"2014/05/01"_s, u"--to"_s, u"2014/05/31"_s};
        QTest::newRow("no dates") << QStringList{u"list"_s, u"sales"_s};
        QTest::newRow("handover to nobody") << QStringList{u"shift"_s, u"handover"_s};
        QTest::newRow("handover option without value")
            << QStringList{u"shift"_s, u"handover"_s, u"--next"_s, u"c1"_s, u"--password"_s};
        QTest::newRow("unknown option")
            << QStringList{u"list"_s, u"shifts"_s,     u"--from"_s, u"2014/05/01"_s,
                           u"--to"_s, u"2014/05/31"_s, u"--all"_s,  u"1"_s};
    }
    // Each malformed command line from the data table must exit 2, print nothing on stdout and put
    // usage text on stderr.
    void badArguments()
    {
        QFETCH(QStringList, arguments);
        const CliRun done = run(arguments);
        QCOMPARE(done.code, 2);
        QVERIFY(done.out.isEmpty());
        QVERIFY(done.err.contains(u"usage"_s));
    }

private:
    CliRun run(const QStringList& arguments) { return m_shop->run(arguments); }

    std::unique_ptr<CliShop> m_shop;
};

QTEST_GUILESS_MAIN(TestShiftCommand)
#include "tst_shift_command.moc"
