/*
 * Checks member deposit, member show in both its text and JSON forms, and level list from
 * CORVANTIS_CLI. init builds a new shop before every test and cleanup drops it after, so deposits
 * never carry over between tests. The seed has two levels, a stored-value member A1 with 1050 in
 * hundredths and 5 points, a count card C1, and two deposit bonus tiers. The points rules are set
 * to one point per 100. The expected figures in depositPrintsMessageAndFigures, showLists and
 * showJson all follow from these values.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <memory>

#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"
#include "core/store/installation.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

// `corvantis-cli member show|deposit` and `level list` (CORVANTIS_CLI) on a
// shop made by `init`.

class TestMemberCommand : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs init before each test function and cleanup after it.
    void init();
    void cleanup();
    void depositPrintsMessageAndFigures();
    void refusedDepositWritesNothing_data();
    void refusedDepositWritesNothing();
    void badArguments_data();
    void badArguments();
    void showLists();
    void showJson();
    void levelList();

private:
    CliRun run(const QStringList& arguments) { return m_shop->run(arguments); }
    QVariant scalar(const QString& sql) { return m_shop->scalar(sql); }

    // The shop is held by pointer so that init can build a new one for each test and cleanup can
    // release it.
    std::unique_ptr<CliShop> m_shop;
};

void TestMemberCommand::init()
{
    m_shop = std::make_unique<CliShop>(QStringLiteral(CORVANTIS_CLI), u"test-member-command"_s);
    QVERIFY(m_shop->isValid());
    // DepositMethod pairs are in hundredths: paying at least 100 adds 20, and paying at least 500
    // adds 150. The shown deposits use the highest tier reached, and the 500 tier includes its
    // boundary.
    for (const QString& sql :
         {u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES "
          "('GOLD', '金卡', '0.9'), ('SILVER', '银卡', '0.95')"_s,
          u"INSERT INTO CustomerInfo (CardsName1, CName1, sex1, CardsType1, Levels, Discount, "
          "Balance, Budget1, Points1) VALUES "
          "('A1', '张三', '男', '储值/折扣卡', '金卡', '0.9', 1050, 0, 5), "
          "('C1', '王五', '女', '计次卡', '银卡', '0.95', 0, 10, 0)"_s,
          u"INSERT INTO DepositMethod (Moneys, Account) VALUES (10000, 2000), (50000, 15000)"_s}) {
        QVERIFY(m_shop->exec(sql));
    }
    // These settings turn points on and give 1 point per 100 paid. Paying 650 earns 6 points,
    // because the fraction is dropped.
    Sysconfig config(Installation(m_shop->home()).sysconfigPath());
    QVERIFY(config.writeBool(SysconfigKeys::Points::Start, true));
    QVERIFY(config.writeBool(SysconfigKeys::Points::RecordMode, true));
    QVERIFY(config.writeInteger(SysconfigKeys::Points::RecordYuan, 100));
    QVERIFY(config.writeInteger(SysconfigKeys::Points::RecordPoint, 1));
}

void TestMemberCommand::cleanup()
{
    m_shop.reset();
}

void TestMemberCommand::depositPrintsMessageAndFigures()
{
    // Traced: "a1" matches A1, and 650 paid reaches the 500 tier, so 650+150=800 is credited. The
    // balance becomes 10.5+800=810.5, stored as 81050, and points become 5+6=11.
    const CliRun done =
        run({u"member"_s, u"deposit"_s, u"a1"_s, u"650"_s, u"--operator"_s, u"小王"_s});
    QCOMPARE(done.code, 0);
    QCOMPARE(done.out,
             u"恭喜您, 会员 ''A1'' 的存款成功!\n"
             "实收金额\t650\n存款金额\t800\n获得积分\t6\n卡片余额\t810.5\n"
             "卡片余次\t0\n会员积分\t11\n"_s);
    QCOMPARE(scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = 'A1'"_s).toLongLong(),
             81050);
    QCOMPARE(scalar(u"SELECT Operator FROM Deposit"_s).toString(), u"小王"_s);
}

// Each row is refused: a count card, an unknown number, an amount below 1 and a fractional amount.
void TestMemberCommand::refusedDepositWritesNothing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    QTest::newRow("count card") << QStringList{u"C1"_s, u"100"_s}
                                << u"对不起, 计次卡无存款功能!\n"_s;
    QTest::newRow("unknown member")
        << QStringList{u"ZZ"_s, u"100"_s} << u"对不起, 未查询到会员信息, 请核查后再操作!\n"_s;
    QTest::newRow("zero") << QStringList{u"A1"_s, u"0"_s}
                          << u"对不起, 实收金额不能小于1, 请重新输入!\n"_s;
    QTest::newRow("a fraction") << QStringList{u"A1"_s, u"10.5"_s}
                                << u"对不起, 实收金额只能是整数, 请重新输入!\n"_s;
}

void TestMemberCommand::refusedDepositWritesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    const CliRun done = run(QStringList{u"member"_s, u"deposit"_s} + arguments);
    QCOMPARE(done.code, 1);
    QCOMPARE(done.err, message);
    QVERIFY(done.out.isEmpty());
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM Deposit"_s).toInt(), 0);
    // A1 holds 1050 and C1 holds 0. The unchanged sum shows that no balance moved.
    QCOMPARE(scalar(u"SELECT SUM(Balance) FROM CustomerInfo"_s).toLongLong(), 1050);
}

void TestMemberCommand::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("member alone") << QStringList{u"member"_s};
    QTest::newRow("unknown subcommand") << QStringList{u"member"_s, u"erase"_s, u"A1"_s};
    QTest::newRow("deposit without amount") << QStringList{u"member"_s, u"deposit"_s, u"A1"_s};
    QTest::newRow("operator without name")
        << QStringList{u"member"_s, u"deposit"_s, u"A1"_s, u"5"_s, u"--operator"_s};
    QTest::newRow("show two members") << QStringList{u"member"_s, u"show"_s, u"A1"_s, u"C1"_s};
    QTest::newRow("level without list") << QStringList{u"level"_s};
}

void TestMemberCommand::badArguments()
{
    QFETCH(QStringList, arguments);

    const CliRun done = run(arguments);
    QCOMPARE(done.code, 2);
    // Every row, level included, prints usage text containing the deposit form, so one usage text
    // covers these commands.
    QVERIFY(done.err.contains(u"member deposit NO AMOUNT"_s));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM Deposit"_s).toInt(), 0);
}

void TestMemberCommand::showLists()
{
    QCOMPARE(run({u"member"_s, u"deposit"_s, u"A1"_s, u"100"_s}).code, 0);
    // "a 1" is typed with a space and in lower case and still finds A1. The 100 deposit reaches
    // the 100 tier: 100+20=120, the balance is 10.5+120=130.5 and the points are 5+1=6.
    const CliRun shown = run({u"member"_s, u"show"_s, u"a 1"_s});
    QCOMPARE(shown.code, 0);
    const QStringList lines = shown.out.split(u'\n', Qt::SkipEmptyParts);
    QVERIFY(lines.contains(u"会员编号\tA1"_s));
    QVERIFY(lines.contains(u"顾客姓名\t张三"_s));
    QVERIFY(lines.contains(u"会员折扣\t0.9"_s));
    QVERIFY(lines.contains(u"卡片余额\t130.5"_s));
    QVERIFY(lines.contains(u"会员积分\t6"_s));
    // The history line holds the kind, a 14-digit serial, paid 100, credited 120, points 1 and the
    // default operator admin. Exactly one such line must appear.
    QCOMPARE(lines.filter(QRegularExpression(u"^存款\t\\d{14}\t100\t120\t1\tadmin\t"_s)).size(), 1);

    const CliRun missing = run({u"member"_s, u"show"_s, u"ZZ"_s});
    QCOMPARE(missing.code, 1);
    QVERIFY(missing.err.contains(u"ZZ"_s));
}

void TestMemberCommand::showJson()
{
    // 500 paid reaches the 500 tier exactly, so 650 is credited. The balance is 10.5+650=660.5 and
    // the points are 5+5=10. Money is given as JSON strings and points as a number.
    QCOMPARE(run({u"member"_s, u"deposit"_s, u"A1"_s, u"500"_s}).code, 0);
    const CliRun shown = run({u"member"_s, u"show"_s, u"A1"_s, u"--json"_s});
    QCOMPARE(shown.code, 0);
    const QJsonObject member = QJsonDocument::fromJson(shown.out.toUtf8()).object();
    QCOMPARE(member.value(u"number"_s).toString(), u"A1"_s);
    QCOMPARE(member.value(u"balance"_s).toString(), u"660.5"_s);
    QCOMPARE(member.value(u"points"_s).toInteger(), 10);
    QCOMPARE(member.value(u"cardType"_s).toString(), u"储值/折扣卡"_s);
    const QJsonArray deposits = member.value(u"deposits"_s).toArray();
    QCOMPARE(deposits.size(), 1);
    QCOMPARE(deposits.at(0).toObject().value(u"AmountCash"_s).toString(), u"650"_s);
    QCOMPARE(member.value(u"recharges"_s).toArray().size(), 0);
}

void TestMemberCommand::levelList()
{
    const CliRun listed = run({u"level"_s, u"list"_s});
    QCOMPARE(listed.code, 0);
    // The header is followed by one row per level, with its code, name and discount.
    QCOMPARE(listed.out,
             u"会员卡编码\t会员卡名称\t会员折扣\nGOLD\t金卡\t0.9\nSILVER\t银卡\t0.95\n"_s);
}

QTEST_GUILESS_MAIN(TestMemberCommand)
#include "tst_member_command.moc"
