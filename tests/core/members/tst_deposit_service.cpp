/*
 * Checks DepositService and DepositMethodService against a fresh installation per test. Each test
 * seeds three members, adds bonus methods through the method service, then calls preview, member
 * or deposit on a DepositService. That service is built from the installation's database and
 * clock, an operator name and a points rule. Results are compared both with the returned objects
 * and with what the CustomerInfo and Deposit tables hold, with money stored in fen. Injected
 * database failures check that a deposit breaking part-way leaves balance, points and records as
 * they were.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/members/deposit_method_service.h"
#include "core/members/deposit_service.h"
#include "core/shell/sysconfig_keys.h"
#include "core/store/database.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

// The bonus table, points on deposits, the deposit's checks in order and
// its one transaction.

namespace {

using Field = DepositService::Field;

// Gives the refusal message of a failed result and an empty string for a successful one, so
// QVERIFY2 can print why a call that should succeed did not.
template <typename T>
QString why(const Result<T>& result)
{
    return result ? QString() : result.refusal().message;
}

// Builds an active rule of `points` points per `yuan` yuan; the field order is active, yuan,
// points, the same order the points test passes in its brace list.
DepositPointsRule pointsPer(qint64 yuan, qint64 points)
{
    return {true, yuan, points};
}

}  // namespace

// init rebuilds the installation before every slot, so rows written by one test never reach
// another.
class TestDepositService : public QObject {
    Q_OBJECT

private slots:
    void init();
    void bonusTable_data();
    void bonusTable();
    void methodPanelChecks_data();
    void methodPanelChecks();
    void removeMethod();
    void points_data();
    void points();
    void pointsRuleFromConfig();
    void previewOfTexts_data();
    void previewOfTexts();
    void depositWritesOneOfEach();
    void depositAddsToTheStoredBalance();
    void depositCarriesTheTillName_data();
    void depositCarriesTheTillName();
    void refusalsInOrder_data();
    void refusalsInOrder();
    void memberForTheScreen();
    void failureInTheMiddleWritesNothing_data();
    void failureInTheMiddleWritesNothing();

private:
    void exec(const QString& sql);
    void addMethod(int threshold, int bonus);
    DepositService service(DepositPointsRule rule = {});
    qint64 fen(const QString& column, const QString& number = u"A1"_s);

    std::unique_ptr<TempInstallation> m_shop;
};

void TestDepositService::init()
{
    // The old installation is destroyed before the new one is made, so two never exist at once.
    m_shop.reset();
    m_shop = std::make_unique<TempInstallation>();
    QVERIFY(m_shop->isValid());
    // Balance is in fen, so A1 holds 10 yuan and 5 points, and C1 is a count card that deposits
    // must refuse; refusalsInOrder relies on these totals of 1000 fen and 5 points.
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, CName1, CardsType1, Levels, Balance, Budget1, "
        "Points1, TEL1) VALUES "
        "('A1', '张三', '储值/折扣卡', '金卡', 1000, 0, 5, '13800000000'), "
        "('A2', '李四', '储值/折扣/计次卡', '金卡', 0, 3, 0, ''), "
        "('C1', '王五', '计次卡', '金卡', 0, 10, 0, '')"_s);
}

// Fails the current test with the driver's error text if the statement does not run.
void TestDepositService::exec(const QString& sql)
{
    QSqlQuery query(m_shop->db());
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
}

// Adds a method through the service, as the screen would, so it is stored in fen: removeMethod
// reads threshold 500 back as Moneys 50000 and bonus 150 as Account 15000.
void TestDepositService::addMethod(int threshold, int bonus)
{
    const Result<> added =
        DepositMethodService(m_shop->db()).add(QString::number(threshold), QString::number(bonus));
    QVERIFY2(added, qPrintable(why(added)));
}

// Every service acts as operator admin on the installation's clock; tests that expect no points
// use the default rule.
DepositService TestDepositService::service(DepositPointsRule rule)
{
    return DepositService(m_shop->db(), m_shop->clock(), u"admin"_s, rule);
}

// Reads one CustomerInfo value in fen for a card, A1 unless another is given; the column name is
// pasted into the SQL while the card number is bound.
qint64 TestDepositService::fen(const QString& column, const QString& number)
{
    return m_shop
        ->scalar(u"SELECT %1 FROM CustomerInfo WHERE CardsName1 = ?"_s.arg(column), {number})
        .toLongLong();
}

void TestDepositService::bonusTable_data()
{
    QTest::addColumn<QList<int>>("methods");  // threshold, bonus, ...
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("credited");

    // The largest threshold not above the amount is chosen, and its bonus is given once per whole
    // threshold: 650 picks 500 and gets 150 once, 499 picks 100 and gets 20 four times, and 1000
    // gets 150 twice.
    const QList<int> table{100, 20, 500, 150};
    QTest::newRow("650: the 500 method") << table << u"650"_s << u"800"_s;
    QTest::newRow("499: four times 20") << table << u"499"_s << u"579"_s;
    QTest::newRow("99: below every threshold") << table << u"99"_s << u"99"_s;
    QTest::newRow("equal to a threshold") << table << u"500"_s << u"650"_s;
    QTest::newRow("equal to the smallest") << table << u"100"_s << u"120"_s;
    QTest::newRow("1000: twice the largest") << table << u"1000"_s << u"1300"_s;
    QTest::newRow("no methods") << QList<int>{} << u"650"_s << u"650"_s;
    // A chosen method with bonus 0 still decides: 350 picks 300 and gets nothing, rather than 60
    // from three times the 100 method.
    QTest::newRow("bonus 0 still wins") << QList<int>{100, 20, 300, 0} << u"350"_s << u"350"_s;
    // Below 300 the 100 method applies again: 299 gets 20 twice, 339 in all.
    QTest::newRow("below the bonus-0 method")
        << QList<int>{100, 20, 300, 0} << u"299"_s << u"339"_s;
    QTest::newRow("zero") << table << u"0"_s << u"0"_s;
}

void TestDepositService::bonusTable()
{
    QFETCH(QList<int>, methods);
    QFETCH(QString, received);
    QFETCH(QString, credited);

    // Reads the list as threshold and bonus pairs; a trailing odd value is skipped by the i + 1
    // bound.
    for (qsizetype i = 0; i + 1 < methods.size(); i += 2) {
        addMethod(methods.at(i), methods.at(i + 1));
    }
    const Result<DepositPreview> preview = service().preview(received);
    QVERIFY2(preview, qPrintable(why(preview)));
    QCOMPARE(preview->credited.toString(), credited);
    // The bonus is the credited amount less the received one, and the default rule earns no
    // points.
    QCOMPARE(preview->bonus, preview->credited - preview->received);
    QCOMPARE(preview->points, 0);
}

void TestDepositService::methodPanelChecks_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("bonus");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");

    // Focus is compared as an int cast from the field enum, naming the input the screen should
    // return to.
    const int amount = int(DepositMethodService::Field::Amount);
    const int bonus = int(DepositMethodService::Field::Bonus);
    QTest::newRow("amount empty") << u""_s << u""_s << u"对不起, 请输入存款金额."_s << amount;
    // "0" and "00" are refused as a missing amount, not as bad input.
    QTest::newRow("amount 0") << u"0"_s << u"5"_s << u"对不起, 请输入存款金额."_s << amount;
    QTest::newRow("amount 00") << u"00"_s << u"5"_s << u"对不起, 请输入存款金额."_s << amount;
    QTest::newRow("bonus empty") << u"100"_s << u""_s << u"对不起, 请输入赠送金额."_s << bonus;
    // Exponent notation, fractions and a ten-digit amount are all refused as bad input.
    QTest::newRow("amount not a number") << u"1e2"_s << u"5"_s << u"对不起, 输入错误."_s << amount;
    QTest::newRow("bonus with a fraction")
        << u"100"_s << u"2.5"_s << u"对不起, 输入错误."_s << bonus;
    QTest::newRow("amount too long")
        << u"1234567890"_s << u"5"_s << u"对不起, 输入错误."_s << amount;
    // 500 is taken because a 500 method is added before every row.
    QTest::newRow("amount taken") << u"500"_s << u"1"_s << u"对不起, 已存在该金额优惠方式."_s
                                  << amount;
}

void TestDepositService::methodPanelChecks()
{
    QFETCH(QString, amount);
    QFETCH(QString, bonus);
    QFETCH(QString, message);
    QFETCH(int, focus);

    addMethod(500, 150);
    const Result<> added = DepositMethodService(m_shop->db()).add(amount, bonus);
    QVERIFY(added.isRefused());
    QCOMPARE(added.refusal().message, message);
    QCOMPARE(added.refusal().focus, focus);
    // The count stays at the one method added first, so a refused add writes nothing.
    QCOMPARE(m_shop->scalar(u"SELECT COUNT(*) FROM DepositMethod"_s).toInt(), 1);
}

void TestDepositService::removeMethod()
{
    addMethod(100, 20);
    addMethod(500, 150);
    DepositMethodService methods(m_shop->db());
    QCOMPARE(m_shop->scalar(u"SELECT Account FROM DepositMethod WHERE Moneys = 50000"_s).toInt(),
             15000);
    // A second remove of the same threshold reports not found.
    QVERIFY(methods.remove(500));
    QVERIFY(methods.remove(500).isNotFound());
    const Result<QList<DepositMethod>> left = methods.methods();
    QVERIFY(left);
    QCOMPARE(left->size(), 1);
    QCOMPARE(left->first().threshold, 100);
    QCOMPARE(left->first().bonus, 20);
    // Both the method list and the row model show the single method left.
    QCOMPARE(methods.rows()->rowCount(), 1);
}

void TestDepositService::points_data()
{
    QTest::addColumn<bool>("active");
    QTest::addColumn<int>("recordYuan");
    QTest::addColumn<int>("recordPoint");
    QTest::addColumn<QString>("received");
    QTest::addColumn<qint64>("points");

    // The 500 method makes 650 credit 800: 8 points if the bonus counted.
    QTest::newRow("650 / 100 x 1") << true << 100 << 1 << u"650"_s << qint64(6);
    // 650 holds 6 whole steps of 100 yuan, each worth 3 points here, so 18.
    QTest::newRow("650 / 100 x 3") << true << 100 << 3 << u"650"_s << qint64(18);
    // A remainder earns nothing: 99 holds no whole step of 100.
    QTest::newRow("99 / 100") << true << 100 << 1 << u"99"_s << qint64(0);
    QTest::newRow("off") << false << 100 << 1 << u"650"_s << qint64(0);
    // A RecordYuan of zero or below gives no points even with the rule active.
    QTest::newRow("RecordYuan 0") << true << 0 << 1 << u"650"_s << qint64(0);
    QTest::newRow("RecordYuan negative") << true << -10 << 1 << u"650"_s << qint64(0);
}

void TestDepositService::points()
{
    QFETCH(bool, active);
    QFETCH(int, recordYuan);
    QFETCH(int, recordPoint);
    QFETCH(QString, received);
    QFETCH(qint64, points);

    addMethod(500, 150);
    const Result<DepositPreview> preview =
        service({active, recordYuan, recordPoint}).preview(received);
    QVERIFY2(preview, qPrintable(why(preview)));
    QCOMPARE(preview->points, points);
}

void TestDepositService::pointsRuleFromConfig()
{
    // An untouched config gives an inactive rule whose RecordYuan reads as 1000.
    QVERIFY(!DepositPointsRule::from(m_shop->context().sysconfig()).active);
    QCOMPARE(DepositPointsRule::from(m_shop->context().sysconfig()).recordYuan, 1000);
    m_shop->setConfig(SysconfigKeys::Points::Start, u"1"_s);
    // Setting Start alone does not activate the rule.
    QVERIFY(!DepositPointsRule::from(m_shop->context().sysconfig()).active);
    m_shop->setConfig(SysconfigKeys::Points::RecordMode, u"1"_s);
    m_shop->setConfig(SysconfigKeys::Points::RecordYuan, u"100"_s);
    m_shop->setConfig(SysconfigKeys::Points::RecordPoint, u"2"_s);
    // Once RecordMode is also 1, the rule is active and takes its yuan and points from config.
    const DepositPointsRule rule = DepositPointsRule::from(m_shop->context().sysconfig());
    QVERIFY(rule.active);
    QCOMPARE(rule.recordYuan, 100);
    QCOMPARE(rule.recordPoint, 2);
}

void TestDepositService::previewOfTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");

    // Empty text is still a refusal, but with an empty message.
    QTest::newRow("empty: nothing changes") << u""_s << u""_s;
    QTest::newRow("a fraction") << u"12.5"_s << u"对不起, 实收金额只能是整数, 请重新输入!"_s;
    QTest::newRow("letters") << u"abc"_s << u"对不起, 实收金额只能是整数, 请重新输入!"_s;
    // A minus sign makes the text no whole number, so negatives get the integer message.
    QTest::newRow("negative") << u"-5"_s << u"对不起, 实收金额只能是整数, 请重新输入!"_s;
    // Eleven digits are all digits but get the too-large message instead.
    QTest::newRow("eleven digits") << u"12345678901"_s << u"对不起, 实收金额太大, 请重新输入!"_s;
}

void TestDepositService::previewOfTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, message);

    const Result<DepositPreview> preview = service().preview(text);
    QVERIFY(preview.isRefused());
    QCOMPARE(preview.refusal().message, message);
    // Every text refusal puts focus on the received field, read back through focusAs.
    QCOMPARE(preview.refusal().focusAs<Field>(), Field::Received);
}

void TestDepositService::depositWritesOneOfEach()
{
    addMethod(100, 20);
    addMethod(500, 150);
    // "a 1", lower-case with a blank, is expected to reach A1. 650 is credited as 800 through the
    // 500 method, so the balance becomes 10 + 800 = 810 yuan and the points 5 + 6 = 11.
    const Result<DepositOutcome> done = service(pointsPer(100, 1)).deposit(u"a 1"_s, u"650"_s);
    QVERIFY2(done, qPrintable(why(done)));
    QCOMPARE(done->message, u"恭喜您, 会员 ''A1'' 的存款成功!"_s);
    QCOMPARE(done->balance.toString(), u"810"_s);
    QCOMPARE(done->points, 11);
    QCOMPARE(fen(u"Balance"_s), 81000);
    QCOMPARE(fen(u"Points1"_s), 11);

    QSqlQuery query(m_shop->db());
    QVERIFY(
        query.exec(u"SELECT SerialNO, MemberNO, Cash, AmountCash, Points, Operator, "
                   "querydate, adddatetime, TillName FROM Deposit"_s));
    QVERIFY(query.next());
    // The serial number and both date columns come from the installation's fixed clock.
    QCOMPARE(query.value(0).toString(), u"20140512093000"_s);
    QCOMPARE(query.value(1).toString(), u"A1"_s);
    // Cash holds the received 650 and AmountCash the credited 800, both in fen, while Points holds
    // only the 6 earned by this deposit.
    QCOMPARE(query.value(2).toLongLong(), 65000);
    QCOMPARE(query.value(3).toLongLong(), 80000);
    QCOMPARE(query.value(4).toLongLong(), 6);
    QCOMPARE(query.value(5).toString(), u"admin"_s);
    QCOMPARE(query.value(6).toString(), u"2014/05/12"_s);
    QCOMPARE(query.value(7).toString(), u"2014/05/12 09:30:00"_s);
    QCOMPARE(query.value(8).toString(), Database::tillName(m_shop->db()));
    // Exactly one Deposit row is written.
    QVERIFY(!query.next());

    const DepositReceipt receipt = done->receipt();
    // The receipt shows the balance and points from before the deposit: 10 yuan and 5 points.
    QCOMPARE(receipt.balanceShown, u"10"_s);
    QCOMPARE(receipt.amountCredited, u"800"_s);
    QCOMPARE(receipt.moneyReceived, u"650"_s);
    QCOMPARE(receipt.pointsBefore, u"5"_s);
    QCOMPARE(receipt.pointsEarned, u"6"_s);
}

void TestDepositService::depositAddsToTheStoredBalance()
{
    // The member is loaded, then a till takes 4 yuan from the card.
    DepositService deposits = service();
    const Result<MemberRecord> shown = deposits.member(u"A2"_s);
    QVERIFY(shown);
    // After the load, A2's stored balance is -400 fen.
    exec(u"UPDATE CustomerInfo SET Balance = Balance - 400 WHERE CardsName1 = 'A2'"_s);
    // With no methods, 10 yuan credits 1000 fen, so the stored -400 becomes 600, shown as 6;
    // adding to the loaded 0 would have given 1000.
    const Result<DepositOutcome> done = deposits.deposit(u"A2"_s, u"10"_s);
    QVERIFY2(done, qPrintable(why(done)));
    QCOMPARE(fen(u"Balance"_s, u"A2"_s), 600);
    QCOMPARE(done->balance.toString(), u"6"_s);
    // The outcome carries the member record, including its card type.
    QCOMPARE(done->member.cardType, u"储值/折扣/计次卡"_s);
}

void TestDepositService::depositCarriesTheTillName_data()
{
    QTest::addColumn<QString>("till");  // empty: as the connection opened
    QTest::newRow("as opened") << QString();
    QTest::newRow("a till named") << u"二号收银台"_s;
}

// The shift handover of a till sums its own deposits only: each record
// names the till whose connection wrote it.
void TestDepositService::depositCarriesTheTillName()
{
    QFETCH(QString, till);
    if (till.isEmpty()) {
        // One till (SQLite) has no name; on a server the settings or the
        // host name it.
        till = Database::tillName(m_shop->db());
        // Without a server, the till name is expected to be empty.
        QVERIFY(TestServer::active() || till.isEmpty());
    } else {
        // The name is set on the installation's database before service() creates the
        // DepositService.
        m_shop->context().database().setTillName(till);
    }
    QVERIFY(service().deposit(u"A1"_s, u"50"_s));
    QCOMPARE(m_shop->scalar(u"SELECT TillName FROM Deposit WHERE MemberNO = 'A1'"_s).toString(),
             till);
    // Exactly one row carries this till's name, so a handover filtering by it counts this deposit
    // once.
    QCOMPARE(m_shop->scalar(u"SELECT COUNT(*) FROM Deposit WHERE TillName = ?"_s, {till}).toInt(),
             1);
}

void TestDepositService::refusalsInOrder_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");

    const int member = int(Field::MemberNumber);
    const int received = int(Field::Received);
    // C1 with nothing received still gets the count-card message, so the card type is checked
    // before the amount.
    QTest::newRow("count card first")
        << u"C1"_s << u""_s << u"对不起, 计次卡无存款功能!"_s << member;
    // An empty number and an unknown one get the same not-found message.
    QTest::newRow("no member") << u""_s << u""_s << u"对不起, 未查询到会员信息, 请核查后再操作!"_s
                               << member;
    QTest::newRow("unknown member")
        << u"ZZ"_s << u"100"_s << u"对不起, 未查询到会员信息, 请核查后再操作!"_s << member;
    // A single blank counts as no amount entered.
    QTest::newRow("received empty")
        << u"A1"_s << u" "_s << u"对不起, 您还未输入实收金额, 请输入!"_s << received;
    // Zero passes the integer check but is refused as less than 1.
    QTest::newRow("received 0") << u"A1"_s << u"0"_s << u"对不起, 实收金额不能小于1, 请重新输入!"_s
                                << received;
    QTest::newRow("received a fraction")
        << u"A1"_s << u"0.5"_s << u"对不起, 实收金额只能是整数, 请重新输入!"_s << received;
    // A full-width digit makes the text no whole number.
    QTest::newRow("received not a number")
        << u"A1"_s << u"１00"_s << u"对不起, 实收金额只能是整数, 请重新输入!"_s << received;
}

void TestDepositService::refusalsInOrder()
{
    QFETCH(QString, number);
    QFETCH(QString, received);
    QFETCH(QString, message);
    QFETCH(int, focus);

    addMethod(100, 20);
    // With one point per yuan and a 100 method, any accepted deposit would move both balance and
    // points, so the sums below would catch a write.
    const Result<DepositOutcome> done = service(pointsPer(1, 1)).deposit(number, received);
    QVERIFY(done.isRefused());
    QCOMPARE(done.refusal().message, message);
    QCOMPARE(done.refusal().focus, focus);
    QCOMPARE(m_shop->scalar(u"SELECT COUNT(*) FROM Deposit"_s).toInt(), 0);
    // 1000 fen and 5 points are the seeded totals over all three members.
    QCOMPARE(m_shop->scalar(u"SELECT SUM(Balance) FROM CustomerInfo"_s).toLongLong(), 1000);
    QCOMPARE(m_shop->scalar(u"SELECT SUM(Points1) FROM CustomerInfo"_s).toLongLong(), 5);
}

void TestDepositService::memberForTheScreen()
{
    DepositService deposits = service();
    // Lower-case "a1" finds A1, and the balance is shown in yuan: 1000 fen as 10.
    const Result<MemberRecord> found = deposits.member(u"a1"_s);
    QVERIFY2(found, qPrintable(why(found)));
    QCOMPARE(found->name, u"张三"_s);
    QCOMPARE(found->balance.toString(), u"10"_s);

    const Result<MemberRecord> countCard = deposits.member(u"C1"_s);
    // member() itself refuses a count card, with the message the deposit uses.
    QVERIFY(countCard.isRefused());
    QCOMPARE(countCard.refusal().message, DepositService::countCardMessage());

    // An unknown number is not-found, a different outcome from a refusal.
    QVERIFY(deposits.member(u"ZZ"_s).isNotFound());
    QCOMPARE(DepositService::confirmQuestion(u"A1"_s),
             u"您正在为会员 ''A1'' 进行存款，是否继续?"_s);
}

void TestDepositService::failureInTheMiddleWritesNothing_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("table");

    // The first row fails the insert of the Deposit record; the second fails the points update
    // that follows the balance update.
    QTest::newRow("the Deposit row fails") << u"INSERT"_s << u"Deposit"_s;
    QTest::newRow("the points fail after the balance")
        << u"UPDATE OF Points1"_s << u"CustomerInfo"_s;
}

void TestDepositService::failureInTheMiddleWritesNothing()
{
    QFETCH(QString, event);
    QFETCH(QString, table);

    addMethod(500, 150);
    // Installs a named failure on the given event and table; it is removed below by the same name.
    QVERIFY(injectFailure(m_shop->db(), u"fail"_s, event, table));
    const Result<DepositOutcome> done = service(pointsPer(100, 1)).deposit(u"A1"_s, u"650"_s);
    // A failed write is an error, not a refusal, and carries the member-named message and a 10000
    // ms display time.
    QVERIFY(done.isError());
    QVERIFY(done.refusal().message.startsWith(u"对不起, 会员 ''A1'' 的存款失败!"_s));
    QCOMPARE(done.refusal().timeoutMs, 10000);
    // Balance and records still agree: nothing of the deposit is left.
    QCOMPARE(fen(u"Balance"_s), 1000);
    QCOMPARE(fen(u"Points1"_s), 5);
    QCOMPARE(m_shop->scalar(u"SELECT COUNT(*) FROM Deposit"_s).toInt(), 0);

    QVERIFY(removeFailure(m_shop->db(), u"fail"_s, table));
    // Once the failure is gone, the same deposit goes through: 1000 + 80000 fen gives 81000.
    QVERIFY(service(pointsPer(100, 1)).deposit(u"A1"_s, u"650"_s));
    QCOMPARE(fen(u"Balance"_s), 81000);
    // The AmountCash sum equals the balance rise of 80000, so the failed attempt left no record.
    QCOMPARE(m_shop->scalar(u"SELECT SUM(AmountCash) FROM Deposit"_s).toLongLong(),
             fen(u"Balance"_s) - 1000);
}

QTEST_GUILESS_MAIN(TestDepositService)
#include "tst_deposit_service.moc"
