/*
 * Tests the command-line points subcommands that trade member points for cash, extra uses or a
 * gift. seed gives two members, one gift and redemption rates with all three features switched on.
 * fingerprintOf condenses members, the gift's stock and the PointCashback log into one text that
 * each test compares with expected values or with the state before the run. Successful runs end in
 * a clock-dependent serial line, which withoutSerial strips after the test has checked its shape.
 */
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "core/shell/sysconfig.h"
#include "core/store/installation.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

namespace {

// Two members, one gift and the redemption rates 100/5 (cash) and 100/1
// (uses), all switched on.
bool seed(const CliShop& shop)
{
    if (!shop.isValid() ||
        !shop.exec(u"INSERT INTO CustomerInfo (CardsName1, CardsType1, Balance, Budget1, "
                   "Points1) VALUES ('A1', '储值/折扣/计次卡', 1050, 3, 320), "
                   "('A2', '储值/折扣卡', 0, 0, 20)"_s) ||
        !shop.exec(u"INSERT INTO PointProSet (PID, PName, Quantity, Points) "
                   "VALUES ('G1', '保温杯', 1, 20)"_s)) {
        return false;
    }
    // The settings are staged with setString and setBool and written together by commit, whose
    // result becomes seed's result.
    Sysconfig config(Installation(shop.home()).sysconfigPath());
    namespace P = SysconfigKeys::Points;
    // 100 points buy 5 in cash and 100 points buy 1 use; the redeemed rows work through these
    // rates.
    config.setString(P::CashedYuan, u"100"_s);
    config.setString(P::CashedPoint, u"5"_s);
    config.setString(P::TimeYuan, u"100"_s);
    config.setString(P::TimePoint, u"1"_s);
    config.setBool(P::Start1, true);
    config.setBool(P::Start2, true);
    config.setBool(P::Start3, true);
    return config.commit();
}

// Each row's fields joined by `separator`, the rows by blanks.
QString rowsOf(const CliShop& shop, const QString& sql, const QString& separator)
{
    QSqlQuery query(shop.db());
    if (!query.exec(sql)) {
        qWarning() << query.lastError().text();
        // An empty result on failure, with the error logged, makes the following comparison fail.
        return {};
    }
    QStringList rows;
    while (query.next()) {
        QStringList fields;
        // The field count comes from each row's record, so any column list works.
        for (int i = 0; i < query.record().count(); ++i) {
            fields.append(query.value(i).toString());
        }
        rows.append(fields.join(separator));
    }
    return rows.join(QLatin1Char(' '));
}

QString fingerprintOf(const CliShop& shop)
{
    // Members sorted by card number, then the gift's quantity, then the log rows in insertion
    // order, as in A1:2550:3:20 A2:0:0:20 / 1 / A1,积分返现,300,15,收银员甲.
    return rowsOf(shop,
                  u"SELECT CardsName1, Balance, Budget1, Points1 FROM CustomerInfo "
                  "ORDER BY CardsName1"_s,
                  u":"_s) +
           u" / "_s + shop.scalar(u"SELECT Quantity FROM PointProSet"_s).toString() + u" / "_s +
           rowsOf(shop,
                  u"SELECT MemberTID, Behavior, HowPoint, CashBack, Operator FROM PointCashback "
                  "ORDER BY rowid"_s,
                  u","_s);
}

// The output without its last line, the serial, which follows the clock.
QString withoutSerial(const QString& out)
{
    // Compiled once; it matches the serial label, 14 digits and the final newline only at the very
    // end of the output.
    static const QRegularExpression serial(u"流水号\t\\d{14}\n$"_s);
    QString rest = out;
    const QRegularExpressionMatch match = serial.match(rest);
    if (match.hasMatch()) {
        // Only the matched tail is chopped, so output without a serial comes back whole and the
        // exact comparison then fails.
        rest.chop(match.capturedLength());
    }
    return rest;
}

}  // namespace

class TestPointsCommand : public QObject {
    Q_OBJECT

private slots:
    void redeemed_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("after");

        // 300 points at 100 for 5 give 15 in cash; A1's 1050 (10.50) becomes 25.50, printed 25.5
        // and stored 2550, and 320 - 300 leaves 20 points.
        QTest::newRow("cash") << QStringList{u"cash"_s, u"a1"_s, u"300"_s, u"--operator"_s,
                                             u"收银员甲"_s}
                              << u"恭喜您, 会员 ''A1'' 的积分返现成功!\n使用积分\t300\n"
                                 "返现金额\t15\n卡片余额\t25.5\n会员积分\t20\n"_s
                              << u"A1:2550:3:20 A2:0:0:20 / 1 / A1,积分返现,300,15,收银员甲"_s;
        // 200 points at 100 for 1 give 2 uses, so 3 + 2 = 5 uses and 320 - 200 = 120 points;
        // without --operator the log names admin.
        QTest::newRow("uses") << QStringList{u"uses"_s, u"A1"_s, u"200"_s}
                              << u"恭喜您, 会员 ''A1'' 的积分返次成功!\n使用积分\t200\n"
                                 "返次次数\t2\n卡片余次\t5\n会员积分\t120\n"_s
                              << u"A1:1050:5:120 A2:0:0:20 / 1 / A1,积分返次,200,2,admin"_s;
        // G1 costs 20 points and A2 has exactly 20, so both the gift's quantity and A2's points
        // drop to 0; the log holds the gift's name in the CashBack column.
        QTest::newRow("gift") << QStringList{u"gift"_s, u"A2"_s, u"G1"_s}
                              << u"恭喜您, 会员 ''A2'' 的积分兑换礼品成功!\n礼品编号\tG1\n"
                                 "礼品名称\t保温杯\n使用积分\t20\n礼品数量\t0\n会员积分\t0\n"_s
                              << u"A1:1050:3:320 A2:0:0:0 / 0 / A2,积分兑换,20,保温杯,admin"_s;
    }
    void redeemed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, out);
        QFETCH(QString, after);
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-points-command"_s);
        QVERIFY(seed(shop));
        const CliRun run = shop.run(QStringList{u"points"_s} + arguments);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        // The serial line must be present before it is stripped, so its absence cannot pass
        // unnoticed.
        QVERIFY2(run.out.contains(QRegularExpression(u"\n流水号\t\\d{14}\n$"_s)),
                 qPrintable(run.out));
        QCOMPARE(withoutSerial(run.out), out);
        QCOMPARE(fingerprintOf(shop), after);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");

        // 250 is not a multiple of the 100-point unit.
        QTest::newRow("not a multiple") << QStringList{u"cash"_s, u"A1"_s, u"250"_s} << 1
                                        << u"对不起, 使用积分数非 100 的倍数, 请重新输入!\n"_s;
        // 400 is a multiple of 100 but above A1's 320 points.
        QTest::newRow("too few points") << QStringList{u"cash"_s, u"A1"_s, u"400"_s} << 1
                                        << u"对不起, 会员积分数不足, 请重新输入!\n"_s;
        QTest::newRow("zero") << QStringList{u"uses"_s, u"A1"_s, u"0"_s} << 1
                              << u"对不起, 您输入的使用积分数为0或为空, 请重新输入!\n"_s;
        QTest::newRow("no member") << QStringList{u"cash"_s, u"NOBODY"_s, u"100"_s} << 1
                                   << u"对不起, 未查询到会员信息, 请核查后再操作!\n"_s;
        QTest::newRow("unknown gift") << QStringList{u"gift"_s, u"A2"_s, u"GX"_s} << 1
                                      << u"对不起, 请先选择要兑换的礼品!\n"_s;
        // An unknown kind, a missing point count or an --operator with no value is a usage error
        // with exit 2.
        QTest::newRow("unknown kind")
            << QStringList{u"refund"_s, u"A1"_s, u"100"_s} << 2 << QString();
        QTest::newRow("missing points") << QStringList{u"cash"_s, u"A1"_s} << 2 << QString();
        QTest::newRow("operator without name")
            << QStringList{u"cash"_s, u"A1"_s, u"100"_s, u"--operator"_s} << 2 << QString();
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-points-command"_s);
        QVERIFY(seed(shop));
        const QString before = fingerprintOf(shop);
        const CliRun run = shop.run(QStringList{u"points"_s} + arguments);
        QCOMPARE(run.code, code);
        QCOMPARE(run.out, QString());
        // For usage errors only the code, the empty output and the unchanged fingerprint are
        // checked.
        if (code == 1) {
            QCOMPARE(run.err, message);
        }
        QCOMPARE(fingerprintOf(shop), before);
    }

    void switchedOff()
    {
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-points-command"_s);
        QVERIFY(seed(shop));
        Sysconfig config(Installation(shop.home()).sysconfigPath());
        // Start1 is the switch the expected refusal ties to cash redemption; writeBool saves it
        // before the run.
        QVERIFY(config.writeBool(SysconfigKeys::Points::Start1, false));
        const QString before = fingerprintOf(shop);
        const CliRun run = shop.run({u"points"_s, u"cash"_s, u"A1"_s, u"300"_s});
        QCOMPARE(run.code, 1);
        QCOMPARE(run.err, u"对不起, 积分返现功能未启用!\n"_s);
        QCOMPARE(fingerprintOf(shop), before);
    }
};

QTEST_GUILESS_MAIN(TestPointsCommand)
#include "tst_points_command.moc"
