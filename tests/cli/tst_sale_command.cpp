/*
 * Drives the sale and consume commands of the command-line binary against a local CliShop that
 * seed fills in each test. Each test checks the exit code, stdout with its serial line cut out by
 * withoutSerial, the first ConsumerRecord row via recordOf, and a fingerprint of members, record
 * counts and basket via fingerprintOf. Successful rows compare the fingerprint with fixed expected
 * text. Refusals compare it with the fingerprint taken before the run, so any write by a refused
 * command shows up. Amounts in the database are hundredths; amounts on the command line and on
 * stdout are yuan.
 */
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include "core/shell/password_cipher.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

namespace {

// A shop made by `corvantis-cli init`, seeded with:
//   A1 储值/折扣/计次卡, 100 yuan, 5 points, 3 counts, discount 0.85, no password
//   A2 储值/折扣卡, 63.4 yuan, password 8888
//   C1 计次卡, 2 counts;  X1 valid until 2000/01/01
//   P1 可乐 111 11.1 (member 10), 10 in stock;  P2 面包 222 5, none in stock
// and one row left in the till's basket, which the commands never touch.
bool seed(const CliShop& shop)
{
    // The password is stored enciphered, and seed returns false if EncryptString fails, since the
    // Result is tested before its value is bound.
    const Result<QString> cipher = EncryptString(u"8888"_s);
    Sysconfig config(Installation(shop.home()).sysconfigPath());
    // Every step is chained with &&, so the first failed insert or setting makes seed return false
    // and skips the rest.
    return shop.isValid() && cipher &&
           shop.exec(
               u"INSERT INTO CustomerInfo (CardsName1, CName1, CardsType1, Balance, "
               "Budget1, Points1, Discount, pass1, Validity1) VALUES "
               "('A1', '张三', '储值/折扣/计次卡', 10000, 3, 5, '0.85', NULL, NULL), "
               "('A2', '李四', '储值/折扣卡', 6340, 0, 0, '1', ?, NULL), "
               "('C1', '赵六', '计次卡', 0, 2, 0, '1', NULL, NULL), "
               "('X1', '孙八', '储值/折扣卡', 10000, 0, 0, '1', NULL, '2000/01/01')"_s,
               {*cipher}) &&
           shop.exec(
               u"INSERT INTO ProductInfo (ProCode, ProName, Barcode, Inventory, "
               "MeasurementUnit, Price, MemberPrice) VALUES "
               "('P1', '可乐', '111', 10, '瓶', 1110, 1000), "
               "('P2', '面包', '222', 0, '个', 500, 500)"_s) &&
           shop.exec(
               u"INSERT INTO ConsumerTempTable (TillName, ProCode, ProName, Barcode, "
               "MeasurementUnit, Qs, UnitPrice) VALUES "
               "(?, 'P9', '留下', '999', '个', 1, 100)"_s,
               {Database::tillName(shop.db())}) &&
           config.writeBool(SysconfigKeys::Points::Start, true) &&
           config.writeInteger(SysconfigKeys::Points::RecordYuan, 10);
}

// Every member as number:balance:counts:points, the rows of the three
// record tables, the basket's products.
QString fingerprintOf(const CliShop& shop)
{
    // Each result row becomes its columns joined with ':'. A failed query gives the single value
    // <error>, so it cannot equal a real fingerprint.
    const auto column = [&](const QString& sql, int columns) {
        QSqlQuery query(shop.db());
        QStringList values;
        if (!query.exec(sql)) {
            return QStringList{u"<error>"_s};
        }
        while (query.next()) {
            QStringList row;
            for (int i = 0; i < columns; ++i) {
                row << query.value(i).toString();
            }
            values << row.join(u':');
        }
        return values;
    };
    // Members are sorted by number, so the text lists A1, A2, C1 and X1 in that order.
    QStringList parts{column(u"SELECT CardsName1, Balance, Budget1, Points1 FROM CustomerInfo "
                             "ORDER BY CardsName1"_s,
                             4)
                          .join(u' ')};
    for (const QString& table :
         {u"ConsumerRecord"_s, u"ConsumerRecordList"_s, u"ConsumerTimeRecord"_s}) {
        // Only row counts are taken from the three record tables, not their contents.
        parts << shop.scalar(u"SELECT COUNT(*) FROM "_s + table).toString();
    }
    // The basket is read in rowid order, and the seeded P9 row must still be there after every
    // command.
    parts << column(u"SELECT ProCode FROM ConsumerTempTable ORDER BY rowid"_s, 1).join(u',');
    return parts.join(u" / "_s);
}

// The sale record, column by column.
QStringList recordOf(const CliShop& shop)
{
    QSqlQuery query(shop.db());
    // If the query yields no row, the list stays empty and fails any non-empty expected record.
    query.exec(
        u"SELECT MemberCode, SumMoney, FavorableMoney, PaidMoney, Points, CashPay, "
        "MCardPay, CreditCardPay, Cashier FROM ConsumerRecord"_s);
    QStringList values;
    if (query.next()) {
        // Nine columns, matching the SELECT list and the record column of sale_data.
        for (int i = 0; i < 9; ++i) {
            values << query.value(i).toString();
        }
    }
    return values;
}

// The output without its serial line, which carries the moment of the run.
QString withoutSerial(const QString& out, const QString& prefix)
{
    // MultilineOption lets ^ match at the start of any line, so the serial line is found after the
    // success message. The capture holds the letter prefix, and exactly 14 digits follow it.
    static const QRegularExpression serial(u"^流水号\t([A-Z]+)[0-9]{14}\n"_s,
                                           QRegularExpression::MultilineOption);
    QString rest = out;
    const QRegularExpressionMatch match = serial.match(rest);
    // A missing serial, or one with another prefix, returns the whole output tagged, so the
    // failing QCOMPARE shows what was printed.
    if (!match.hasMatch() || match.captured(1) != prefix) {
        return u"no serial: "_s + out;
    }
    // Removes the matched line including its newline, leaving the lines around it joined as the
    // expected text has them.
    return rest.remove(match.capturedStart(), match.capturedLength());
}

}  // namespace

class TestSaleCommand : public QObject {
    Q_OBJECT

private slots:
    void sale_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("record");
        QTest::addColumn<QString>("fingerprint");
        // The fingerprint tail: C1 and X1 unchanged, one ConsumerRecord row, %1 sale lines, no
        // ConsumerTimeRecord row, and a basket still holding only P9.
        const QString rest = u"C1:0:2:0 X1:10000:0:0 / 1 / %1 / 0 / P9"_s;
        // A1 is given as a1 and still found. Three at member price 10 make 30, and discount 0.85
        // leaves 25.5 with 4.5 off. With no tender given, all of it comes from the card: the
        // balance goes 100 - 25.5 = 74.5 and points go 5 + 2 = 7.
        QTest::newRow("member, discount, card")
            << QStringList{u"--member"_s, u"a1"_s,         u"--item"_s,
                           u"111=3"_s,    u"--operator"_s, u"收银员"_s}
            << u"结算成功!\n合计\t30\n优惠金额\t4.5\n实收金额\t25.5\n现金找零\t0\n获得积分\t2\n"
               "卡片余额\t74.5\n会员积分\t7\n"_s
            << QStringList{u"A1"_s, u"3000"_s, u"450"_s, u"2550"_s,  u"2"_s,
                           u"0"_s,  u"2550"_s, u"0"_s,   u"收银员"_s}
            << u"A1:7450:3:7 A2:6340:0:0 "_s + rest.arg(1);
        // A walk-in pays the ordinary price of 11.1, so 3 × 11.1 = 33.3. Tendering 50 gives 16.7
        // change, and CashPay records 3330, the cash kept rather than the cash tendered. Without
        // --operator the cashier is admin.
        QTest::newRow("walk-in, cash with change")
            << QStringList{u"--walk-in"_s, u"--item"_s, u"111=3"_s, u"--cash"_s, u"50"_s}
            << u"结算成功!\n合计\t33.3\n优惠金额\t0\n实收金额\t33.3\n现金找零\t16.7\n获得积分\t0\n"_s
            << QStringList{u"-"_s,    u"3330"_s, u"0"_s, u"3330"_s, u"0"_s,
                           u"3330"_s, u"0"_s,    u"0"_s, u"admin"_s}
            << u"A1:10000:3:5 A2:6340:0:0 "_s + rest.arg(1);
        // A2's discount is 1, so 5 × 10 = 50. Card 30 plus cash 30 is 60, so 10 comes back as
        // change. CashPay is 20 (2000) and MCardPay 30, leaving 63.4 - 30 = 33.4 on the card.
        QTest::newRow("member card and cash together")
            << QStringList{u"--member"_s, u"A2"_s,     u"--item"_s, u"111=5"_s,      u"--card"_s,
                           u"30"_s,       u"--cash"_s, u"30"_s,     u"--password"_s, u"8888"_s}
            << u"结算成功!\n合计\t50\n优惠金额\t0\n实收金额\t50\n现金找零\t10\n获得积分\t5\n"
               "卡片余额\t33.4\n会员积分\t5\n"_s
            << QStringList{u"A2"_s,   u"5000"_s, u"0"_s, u"5000"_s, u"5"_s,
                           u"2000"_s, u"3000"_s, u"0"_s, u"admin"_s}
            << u"A1:10000:3:5 A2:3340:0:5 "_s + rest.arg(1);
        // 7 × 10 = 70. The whole 63.4 balance plus 10 cash is 73.4, so change is 3.4, CashPay is
        // 6.6 (660), and the card ends at 0.
        QTest::newRow("the balance short, the rest in cash")
            << QStringList{u"--member"_s, u"A2"_s,     u"--item"_s, u"111=7"_s,      u"--card"_s,
                           u"63.4"_s,     u"--cash"_s, u"10"_s,     u"--password"_s, u"8888"_s}
            << u"结算成功!\n合计\t70\n优惠金额\t0\n实收金额\t70\n现金找零\t3.4\n获得积分\t7\n"
               "卡片余额\t0\n会员积分\t7\n"_s
            << QStringList{u"A2"_s,  u"7000"_s, u"0"_s, u"7000"_s, u"7"_s,
                           u"660"_s, u"6340"_s, u"0"_s, u"admin"_s}
            << u"A1:10000:3:5 A2:0:0:7 "_s + rest.arg(1);
        // An item without =N sells one, and the bank tender of 11.1 equals the total, so there is
        // no change.
        QTest::newRow("bank card")
            << QStringList{u"--walk-in"_s, u"--item"_s, u"111"_s, u"--bank"_s, u"11.1"_s}
            << u"结算成功!\n合计\t11.1\n优惠金额\t0\n实收金额\t11.1\n"
               "现金找零\t0\n获得积分\t0\n"_s
            << QStringList{u"-"_s, u"1110"_s, u"0"_s,    u"1110"_s, u"0"_s,
                           u"0"_s, u"0"_s,    u"1110"_s, u"admin"_s}
            << u"A1:10000:3:5 A2:6340:0:0 "_s + rest.arg(1);
    }
    void sale()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        QFETCH(QStringList, record);
        QFETCH(QString, fingerprint);
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-sale-command"_s);
        QVERIFY(seed(shop));
        const CliRun run = shop.run(QStringList{u"sale"_s} + arguments);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        // Sale serials carry the prefix CP; the consume serials below carry TCP.
        QCOMPARE(withoutSerial(run.out, u"CP"_s), out);
        QCOMPARE(recordOf(shop), record);
        QCOMPARE(fingerprintOf(shop), fingerprint);
    }

    void inventoryOverrun()
    {
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-sale-command"_s);
        QVERIFY(seed(shop));
        // P2 has no stock, so selling two is refused until InventoryOverrun is switched on.
        const QStringList arguments{u"sale"_s, u"--walk-in"_s, u"--item"_s, u"222=2"_s};
        CliRun run = shop.run(arguments);
        QCOMPARE(run.code, 1);
        QCOMPARE(run.err, u"销售数量不能大于库存数量!\n"_s);
        Sysconfig config(Installation(shop.home()).sysconfigPath());
        QVERIFY(config.writeBool(SysconfigKeys::UserConfiguration::InventoryOverrun, true));
        // The same arguments run again after the setting change, and now succeed.
        run = shop.run(arguments);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        // Settling moves no stock.
        QCOMPARE(fingerprintOf(shop),
                 u"A1:10000:3:5 A2:6340:0:0 C1:0:2:0 X1:10000:0:0 / 1 / 1 / 0 / P9"_s);
    }

    void consume_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("fingerprint");
        // C1 spends both of its two counts. The fingerprint shows C1:0:0:0 and one
        // ConsumerTimeRecord row, but no ConsumerRecord row or sale line.
        QTest::newRow("member")
            << QStringList{u"--member"_s, u"C1"_s, u"--times"_s, u"2"_s}
            << u"消费成功!\n消费次数\t2\n消费余次\t0\n"_s
            << u"A1:10000:3:5 A2:6340:0:0 C1:0:0:0 X1:10000:0:0 / 0 / 0 / 1 / P9"_s;
        // A walk-in consume is due 12. Cash 7.5 plus bank 4.5 meets it exactly and adds one
        // ConsumerRecord row beside the ConsumerTimeRecord row.
        QTest::newRow("walk-in, 12 = 7.5 + 4.5")
            << QStringList{u"--walk-in"_s, u"--times"_s, u"1"_s,  u"--cash"_s,
                           u"7.5"_s,       u"--bank"_s,  u"4.5"_s}
            << u"消费成功!\n消费次数\t1\n应收金额\t12\n现金支付\t7.5\n银行卡支付\t4.5\n"_s
            << u"A1:10000:3:5 A2:6340:0:0 C1:0:2:0 X1:10000:0:0 / 1 / 0 / 1 / P9"_s;
    }
    void consume()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        QFETCH(QString, fingerprint);
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-sale-command"_s);
        QVERIFY(seed(shop));
        const CliRun run = shop.run(QStringList{u"consume"_s} + arguments);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        QCOMPARE(withoutSerial(run.out, u"TCP"_s), out);
        QCOMPARE(fingerprintOf(shop), fingerprint);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // A missing password and a wrong one give this same message.
        const QString wrongPassword = u"密码验证失败!\n"_s;
        QTest::newRow("unknown barcode")
            << QStringList{u"sale"_s, u"--walk-in"_s, u"--item"_s, u"998"_s} << 1
            << u"该商品信息不存在!\n"_s;
        QTest::newRow("one product twice") << QStringList{u"sale"_s, u"--walk-in"_s, u"--item"_s,
                                                          u"111"_s,  u"--item"_s,    u"111=2"_s}
                                           << 1 << u"该商品已添加, 不能重复添加!\n"_s;
        // 11 is one above P1's stock of 10.
        QTest::newRow("above the stock")
            << QStringList{u"sale"_s, u"--walk-in"_s, u"--item"_s, u"111=11"_s} << 1
            << u"销售数量不能大于库存数量!\n"_s;
        QTest::newRow("quantity 0")
            << QStringList{u"sale"_s, u"--walk-in"_s, u"--item"_s, u"111=0"_s} << 1
            << u"销售数量不能小于1!\n"_s;
        QTest::newRow("quantity not whole")
            << QStringList{u"sale"_s, u"--walk-in"_s, u"--item"_s, u"111=1.5"_s} << 1
            << u"输入有错!\n"_s;
        QTest::newRow("unknown member")
            << QStringList{u"sale"_s, u"--member"_s, u"Z9"_s, u"--item"_s, u"111"_s} << 1
            << u"''Z9'' 会员不存在,请核查后再输入!\n"_s;
        // A member text holding a quote is not matched to A1 and is refused as an unknown member,
        // like Z9.
        QTest::newRow("apostrophe")
            << QStringList{u"sale"_s, u"--member"_s, u"A1' --"_s, u"--item"_s, u"111"_s} << 1
            << u"''A1'--'' 会员不存在,请核查后再输入!\n"_s;
        QTest::newRow("expired") << QStringList{u"sale"_s, u"--member"_s, u"X1"_s, u"--item"_s,
                                                u"111"_s}
                                 << 1 << u"会员已过期, 本会员将无法正常使用!\n"_s;
        QTest::newRow("count card")
            << QStringList{u"sale"_s, u"--member"_s, u"C1"_s, u"--item"_s, u"111"_s} << 1
            << u"计次卡无储值消费功能!\n"_s;
        QTest::newRow("password missing")
            << QStringList{u"sale"_s, u"--member"_s, u"A2"_s, u"--item"_s, u"111"_s} << 1
            << wrongPassword;
        QTest::newRow("password wrong")
            << QStringList{u"sale"_s, u"--member"_s,   u"A2"_s, u"--item"_s,
                           u"111"_s,  u"--password"_s, u"1"_s}
            << 1 << wrongPassword;
        // 7 × 10 = 70 exceeds A2's 63.4 balance when no tender is given.
        QTest::newRow("balance short")
            << QStringList{u"sale"_s,  u"--member"_s,   u"A2"_s,  u"--item"_s,
                           u"111=7"_s, u"--password"_s, u"8888"_s}
            << 1 << u"会员卡余额不足, 请先充值后消费!\n"_s;
        // 10 in cash falls short of the 11.1 due.
        QTest::newRow("payment short")
            << QStringList{u"sale"_s, u"--walk-in"_s, u"--item"_s, u"111"_s, u"--cash"_s, u"10"_s}
            << 1 << u"支付金额不正确, 请重新输入!\n"_s;
        // 20 - 8.9 = 11.1 equals the total, yet the negative bank tender is refused.
        QTest::newRow("negative tender")
            << QStringList{u"sale"_s,   u"--walk-in"_s, u"--item"_s, u"111"_s,
                           u"--cash"_s, u"20"_s,        u"--bank"_s, u"-8.9"_s}
            << 1 << u"支付金额不正确, 请重新输入!\n"_s;
        // An amount that cannot be parsed gives a general error, still with exit 1.
        QTest::newRow("amount with two points")
            << QStringList{u"sale"_s, u"--walk-in"_s, u"--item"_s,
                           u"111"_s,  u"--cash"_s,    u"1.2.3"_s}
            << 1 << u"出现错误, 操作中止!\n"_s;
        // Rows with code 2 are usage errors; their message column is empty because refusals checks
        // only for the word usage.
        QTest::newRow("member card for a walk-in")
            << QStringList{u"sale"_s, u"--walk-in"_s, u"--item"_s, u"111"_s, u"--card"_s, u"11.1"_s}
            << 2 << QString();
        QTest::newRow("no item") << QStringList{u"sale"_s, u"--member"_s, u"A1"_s} << 2
                                 << QString();
        QTest::newRow("member and walk-in")
            << QStringList{u"sale"_s, u"--member"_s, u"A1"_s, u"--walk-in"_s, u"--item"_s, u"111"_s}
            << 2 << QString();
        QTest::newRow("neither") << QStringList{u"sale"_s, u"--item"_s, u"111"_s} << 2 << QString();
        // C1 holds 2 counts, so 3 is refused.
        QTest::newRow("consume: count short")
            << QStringList{u"consume"_s, u"--member"_s, u"C1"_s, u"--times"_s, u"3"_s} << 1
            << u"对不起! 余次不足, 请充值后再进行消费!\n"_s;
        QTest::newRow("consume: uses 0")
            << QStringList{u"consume"_s, u"--member"_s, u"C1"_s, u"--times"_s, u"0"_s} << 1
            << u"对不起! 输入错误!\n"_s;
        QTest::newRow("consume: value card")
            << QStringList{u"consume"_s, u"--member"_s, u"A2"_s, u"--times"_s, u"1"_s} << 1
            << u"储值/折扣卡无计次消费功能!\n"_s;
        // 8 + 4.5 = 12.5 does not equal the 12 due, and the overpayment is refused rather than
        // given change.
        QTest::newRow("consume: walk-in due 12.5")
            << QStringList{u"consume"_s, u"--walk-in"_s, u"--times"_s, u"1"_s,
                           u"--cash"_s,  u"8"_s,         u"--bank"_s,  u"4.5"_s}
            << 1 << u"对不起! 输入错误!\n"_s;
        QTest::newRow("consume: walk-in pays nothing")
            << QStringList{u"consume"_s, u"--walk-in"_s, u"--times"_s, u"1"_s} << 1
            << u"应收金额不能为0!\n"_s;
        QTest::newRow("consume: no times")
            << QStringList{u"consume"_s, u"--member"_s, u"C1"_s} << 2 << QString();
        QTest::newRow("consume: cash from a member")
            << QStringList{u"consume"_s, u"--member"_s, u"C1"_s, u"--times"_s,
                           u"1"_s,       u"--cash"_s,   u"5"_s}
            << 2 << QString();
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-sale-command"_s);
        QVERIFY(seed(shop));
        // Taken after seeding, so any change a refused run makes to members, record counts or the
        // basket fails the last comparison.
        const QString before = fingerprintOf(shop);
        const CliRun run = shop.run(arguments);
        QCOMPARE(run.code, code);
        QVERIFY(run.out.isEmpty());
        // Code 1 refusals are checked word for word; code 2 runs are checked only for the usage
        // text.
        if (code == 1) {
            QCOMPARE(run.err, message);
        } else {
            QVERIFY(run.err.contains(u"usage"_s));
        }
        QCOMPARE(fingerprintOf(shop), before);
    }
};

QTEST_GUILESS_MAIN(TestSaleCommand)
#include "tst_sale_command.moc"
