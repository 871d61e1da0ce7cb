/*
 * Exercises the command-line member recharge and withdraw subcommands on a shop seeded with a
 * count card, a value card protected by a password, one recharge package and points earning
 * switched on. Successful runs are checked against the exact printed receipt and a fingerprint of
 * balances, counts, points and the numbers of deposit and recharge records. Refusals must print
 * nothing on standard output and leave that fingerprint as it was before the run.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/members/recharge_way_service.h"
#include "core/shell/password_cipher.h"
#include "core/shell/sysconfig.h"
#include "core/store/installation.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

namespace {

// Two members and one package.
bool seed(const CliShop& shop)
{
    // The password is stored as EncryptString produces it, so --password 8888 matches only if the
    // command applies the same cipher; a failed encryption makes seed fail.
    const Result<QString> cipher = EncryptString(u"8888"_s);
    Sysconfig config(Installation(shop.home()).sysconfigPath());
    // One package worth 650 that grants 12 uses, which the recharge test selects by name; points
    // are then switched on and configured with RecordYuan set to 100.
    return shop.isValid() && cipher &&
           shop.exec(
               u"INSERT INTO CustomerInfo (CardsName1, CardsType1, Balance, Budget1, "
               "Points1, pass1) VALUES ('A1', '储值/折扣/计次卡', 10000, 2, 5, NULL), "
               "('A2', '储值/折扣卡', 6340, 0, 0, ?)"_s,
               {*cipher}) &&
           RechargeWayService(shop.db()).add({u"650"_s, u"12"_s, QString()}).ok() &&
           config.writeBool(SysconfigKeys::Points::Start, true) &&
           config.writeBool(SysconfigKeys::Points::RecordMode, true) &&
           config.writeInteger(SysconfigKeys::Points::RecordYuan, 100);
}

// Each member's balance, counts and points, then how many deposit and
// recharge records there are.
QString fingerprintOf(const CliShop& shop)
{
    QSqlQuery query(shop.db());
    // Ordering by rowid keeps A1 before A2, as inserted, so the fingerprint text is stable.
    if (!query.exec(u"SELECT CardsName1, Balance, Budget1, Points1 FROM CustomerInfo "
                    "ORDER BY rowid"_s)) {
        return query.lastError().text();
    }
    QStringList members;
    while (query.next()) {
        members << u"%1:%2:%3:%4"_s.arg(query.value(0).toString(), query.value(1).toString(),
                                        query.value(2).toString(), query.value(3).toString());
    }
    // The two counts after the members show how many Deposit (withdrawal) and Prepaid (recharge)
    // records a run added.
    return members.join(u' ') + u" / "_s +
           shop.scalar(u"SELECT COUNT(*) FROM Deposit"_s).toString() + u" / "_s +
           shop.scalar(u"SELECT COUNT(*) FROM Prepaid"_s).toString();
}

}  // namespace

class TestMemberMoneyCommands : public QObject {
    Q_OBJECT

private slots:
    void recharge()
    {
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-member-money"_s);
        QVERIFY(seed(shop));
        const CliRun run = shop.run({u"member"_s, u"recharge"_s, u"a1"_s,
                                     u"充值650元赠送12次消费"_s, u"--operator"_s, u"收银员甲"_s});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        // A1 had 2 uses and 5 points: 2 + 12 gives 14 uses, and 650 at one point per 100 gives 6
        // with the remainder dropped, so 5 + 6 = 11 points; the balance stays 10000 and one
        // Prepaid record is added.
        QCOMPARE(run.out,
                 u"恭喜! 充值成功!\n充值次数\t12\n实收金额\t650\n获得积分\t6\n"
                 "卡片余次\t14\n会员积分\t11\n"_s);
        QCOMPARE(fingerprintOf(shop), u"A1:10000:14:11 A2:6340:0:0 / 0 / 1"_s);
    }

    void withdraw()
    {
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-member-money"_s);
        QVERIFY(seed(shop));
        CliRun run =
            shop.run({u"member"_s, u"withdraw"_s, u"A2"_s, u"63.4"_s, u"--password"_s, u"8888"_s});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        // A2's stored 6340 is printed as 63.4, so balances are kept in hundredths; withdrawing all
        // of it leaves 0 and adds exactly one Deposit record.
        QCOMPARE(run.out, u"恭喜您, 会员提现成功!\n提现金额\t63.4\n卡片余额\t0\n"_s);
        QCOMPARE(fingerprintOf(shop), u"A1:10000:2:5 A2:0:0:0 / 1 / 0"_s);
    }

    void refusals_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // A2's card type has no counting feature, so a package that grants uses is refused for it.
        QTest::newRow("value card takes no recharge")
            << QStringList{u"recharge"_s, u"A2"_s, u"充值650元赠送12次消费"_s} << 1
            << u"对不起, 储值/折扣卡无计次功能!\n"_s;
        QTest::newRow("unknown way") << QStringList{u"recharge"_s, u"A1"_s, u"充值1元"_s} << 1
                                     << u"对不起, 没有名为 充值1元 的充值方式.\n"_s;
        QTest::newRow("wrong password")
            << QStringList{u"withdraw"_s, u"A2"_s, u"10"_s, u"--password"_s, u"1"_s} << 1
            << u"对不起, 密码验证错误,请核证后重新输入!\n"_s;
        // A1's 10000 stands for 100.00, so 100.01 is one hundredth more than the balance.
        QTest::newRow("shortfall") << QStringList{u"withdraw"_s, u"A1"_s, u"100.01"_s} << 1
                                   << u"对不起, 提现余额不足,请核查后再操作!\n"_s;
        // 0.00 is refused with its own zero message rather than being treated as a shortfall or a
        // no-op success.
        QTest::newRow("zero") << QStringList{u"withdraw"_s, u"A1"_s, u"0.00"_s} << 1
                              << u"提现金额为 0, 未提现.\n"_s;
        QTest::newRow("missing amount") << QStringList{u"withdraw"_s, u"A1"_s} << 2 << QString();
        QTest::newRow("unknown option")
            << QStringList{u"recharge"_s, u"A1"_s, u"x"_s, u"--force"_s, u"1"_s} << 2 << QString();
    }
    void refusals()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-member-money"_s);
        QVERIFY(seed(shop));
        const QString before = fingerprintOf(shop);
        // Every row names only the subcommand and its operands, so member is prepended once here.
        const CliRun run = shop.run(QStringList{u"member"_s} + arguments);
        QCOMPARE(run.code, code);
        QVERIFY(run.out.isEmpty());
        if (code == 1) {
            QCOMPARE(run.err, message);
        } else {
            // Usage errors need only mention usage; their exact wording is not pinned.
            QVERIFY(run.err.contains(u"usage"_s));
        }
        QCOMPARE(fingerprintOf(shop), before);
    }
};

QTEST_GUILESS_MAIN(TestMemberMoneyCommands)
#include "tst_member_money_commands.moc"
