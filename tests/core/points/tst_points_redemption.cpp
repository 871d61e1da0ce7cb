/*
 * Tests the two services that spend a member's points. PointsRedemptionService turns points into
 * balance (Cash) or uses (Uses) at a configured step, and GiftExchangeService trades points for a
 * stocked gift. Each test starts from an empty installation. addMember seeds CustomerInfo, and the
 * rates and service helpers build a service with a chosen step directly, while ratesRead is the
 * test that reads rates from sysconfig. Successes are checked against the stored Balance (in fen),
 * Budget1 (uses) and Points1 and against the PointCashback history row. Refusals and injected
 * write failures must leave all of these and the row count untouched.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/common/date_texts.h"
#include "core/points/gift_exchange_service.h"
#include "core/points/points_rates.h"
#include "core/points/points_redemption_service.h"
#include "core/shell/sysconfig.h"
#include "core/store/money.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;
using Kind = PointsRedemptionService::Kind;

// Points turned into money, uses and gifts: what is stored afterwards, the
// PointCashback row, and that a refusal or a failure writes nothing.
namespace {

// The refusal's message for a failed check; evaluated whether or not the
// check fails.
template <typename T>
QString why(const Result<T>& result)
{
    return result ? QString() : result.refusal().message;
}

}  // namespace

class TestPointsRedemption : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ratesRead_data();
    void ratesRead();
    void preview_data();
    void preview();

    void cash_data();
    void cash();
    void uses();
    void switchedOffOrNoRate_data();
    void switchedOffOrNoRate();
    void pointsTakenFromStoredFigure();

    void giftExchange();
    void giftRefusals_data();
    void giftRefusals();

    void failureWritesNothing_data();
    void failureWritesNothing();

private:
    void exec(const QString& sql);
    void addMember(const QString& number, qint64 balanceFen, qint64 counts, qint64 points);
    PointsRates rates(Kind kind, qint64 points, qint64 value, bool on = true) const;
    PointsRedemptionService service(Kind kind, qint64 points, qint64 value, bool on = true);
    qint64 column(const QString& number, const QString& name);
    int historyRows();

    std::unique_ptr<TempInstallation> m_shop;
};

void TestPointsRedemption::init()
{
    m_shop.reset();
    m_shop = std::make_unique<TempInstallation>();
    QVERIFY(m_shop->isValid());
}

void TestPointsRedemption::cleanup()
{
    // The installation is dropped after each test as well as at the start of the next.
    m_shop.reset();
}

void TestPointsRedemption::exec(const QString& sql)
{
    QSqlQuery query(m_shop->db());
    // When the SQL fails, the driver's error text is reported.
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
}

// balanceFen is in fen, so a stored 2550 reads back as 25.5 yuan.
void TestPointsRedemption::addMember(const QString& number, qint64 balanceFen, qint64 counts,
                                     qint64 points)
{
    QSqlQuery query(m_shop->db());
    query.prepare(
        u"INSERT INTO CustomerInfo (CardsName1, CName1, CardsType1, Balance, Budget1, "
        "Points1) VALUES (?, '张三', '储值/折扣卡', ?, ?, ?)"_s);
    query.addBindValue(number);
    query.addBindValue(balanceFen);
    query.addBindValue(counts);
    query.addBindValue(points);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

PointsRates TestPointsRedemption::rates(Kind kind, qint64 points, qint64 value, bool on) const
{
    PointsRates rates;
    // Only the step for the chosen kind is filled, and the other stays default-constructed. Both
    // on flags are set alike, so the unused kind's flag makes no difference.
    PointsStep& step = kind == Kind::Cash ? rates.cash : rates.uses;
    step.points = points;
    step.value = value;
    step.pointsText = QString::number(points);
    step.valueText = QString::number(value);
    rates.cashOn = rates.usesOn = on;
    return rates;
}

PointsRedemptionService TestPointsRedemption::service(Kind kind, qint64 points, qint64 value,
                                                      bool on)
{
    // The operator admin is what appears in the history row's Operator column.
    return PointsRedemptionService(m_shop->db(), m_shop->clock(), u"admin"_s, kind,
                                   rates(kind, points, value, on));
}

qint64 TestPointsRedemption::column(const QString& number, const QString& name)
{
    // The column name is spliced into the SQL text, so only pass names of existing columns. The
    // member number is bound as a value.
    return m_shop->scalar(u"SELECT %1 FROM CustomerInfo WHERE CardsName1 = ?"_s.arg(name), {number})
        .toLongLong();
}

int TestPointsRedemption::historyRows()
{
    return m_shop->scalar(u"SELECT COUNT(*) FROM PointCashback"_s).toInt();
}

void TestPointsRedemption::ratesRead_data()
{
    QTest::addColumn<QString>("cashedYuan");
    QTest::addColumn<QString>("cashedPoint");
    QTest::addColumn<bool>("write");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("usable");

    // CashedYuan is read as the points per step and CashedPoint as that step's value, so 100 and 5
    // mean 100 points buy 5.
    QTest::newRow("100/5") << u"100"_s << u"5"_s << true << qint64(100) << qint64(5) << true;
    // With nothing written, both figures read 0, the step is unusable and cash stays off.
    QTest::newRow("missing keys read 0")
        << QString() << QString() << false << qint64(0) << qint64(0) << false;
    QTest::newRow("empty text reads 0")
        << QString() << u"5"_s << true << qint64(0) << qint64(5) << false;
    QTest::newRow("0 points") << u"0"_s << u"5"_s << true << qint64(0) << qint64(5) << false;
    // Both 1e3 and -5 read as 0, so only plain non-negative digits count. A ten-digit figure also
    // reads as 0.
    QTest::newRow("not a number") << u"1e3"_s << u"-5"_s << true << qint64(0) << qint64(0) << false;
    QTest::newRow("too long to multiply safely")
        << u"9999999999"_s << u"1"_s << true << qint64(0) << qint64(1) << false;
}

void TestPointsRedemption::ratesRead()
{
    QFETCH(QString, cashedYuan);
    QFETCH(QString, cashedPoint);
    QFETCH(bool, write);
    QFETCH(qint64, points);
    QFETCH(qint64, value);
    QFETCH(bool, usable);

    if (write) {
        m_shop->setConfig(SysconfigKeys::Points::CashedYuan, cashedYuan);
        m_shop->setConfig(SysconfigKeys::Points::CashedPoint, cashedPoint);
        // Start1 = 1 is written only with the other keys, and cashOn tracks it. usesOn and giftOn
        // stay false in every row, and TimeYuan and TimePoint fill the uses step with 50 and 2.
        m_shop->setConfig(SysconfigKeys::Points::Start1, u"1"_s);
        m_shop->setConfig(SysconfigKeys::Points::TimeYuan, u"50"_s);
        m_shop->setConfig(SysconfigKeys::Points::TimePoint, u"2"_s);
    }
    const PointsRates read = PointsRates::read(m_shop->context().sysconfig());
    QCOMPARE(read.cash.points, points);
    QCOMPARE(read.cash.value, value);
    QCOMPARE(read.cash.usable(), usable);
    QCOMPARE(read.cashOn, write);
    QCOMPARE(read.usesOn, false);
    QCOMPARE(read.giftOn, false);
    QCOMPARE(read.uses.points, write ? 50 : 0);
    QCOMPARE(read.uses.value, write ? 2 : 0);
    if (!write) {
        QCOMPARE(read.cash.pointsText, u"0"_s);
    }
    // Never a division by zero: an unusable step previews 0.
    QCOMPARE(read.cash.preview(300), usable ? 3 * value : 0);
}

void TestPointsRedemption::preview_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("shown");

    // The preview counts whole steps and multiplies. 250 at 100/1 is 2 steps worth 2, 300 at 100/5
    // is 3 steps worth 15, and 99 is less than one step, so it is worth 0.
    QTest::newRow("100/1 at 250") << u"250"_s << qint64(100) << qint64(1) << qint64(2);
    QTest::newRow("100/5 at 300") << u"300"_s << qint64(100) << qint64(5) << qint64(15);
    QTest::newRow("empty") << QString() << qint64(100) << qint64(5) << qint64(0);
    QTest::newRow("below one step") << u"99"_s << qint64(100) << qint64(5) << qint64(0);
    QTest::newRow("step of 0") << u"300"_s << qint64(0) << qint64(5) << qint64(0);
    // Twelve nines at 1 point per 1000 give 999999999999000, which still fits in qint64.
    QTest::newRow("12 nines at 1/1000")
        << u"999999999999"_s << qint64(1) << qint64(1000) << qint64(999999999999000);
    // 999999999999 × 999999999 is about 10^21, past the qint64 limit of about 9.2×10^18. The
    // preview shows 0 rather than a wrapped figure, and thirteen digits also show 0.
    QTest::newRow("beyond any figure: 0, no wrap")
        << u"999999999999"_s << qint64(1) << qint64(999999999) << qint64(0);
    QTest::newRow("over 12 digits") << u"1234567890123"_s << qint64(1) << qint64(1) << qint64(0);
}

void TestPointsRedemption::preview()
{
    QFETCH(QString, typed);
    QFETCH(qint64, points);
    QFETCH(qint64, value);
    QFETCH(qint64, shown);

    QCOMPARE(service(Kind::Cash, points, value).preview(typed), shown);
}

void TestPointsRedemption::cash_data()
{
    QTest::addColumn<QString>("spent");
    QTest::addColumn<QString>("message");

    // A1 holds 320 points. Spending 300 is three steps of 5 yuan, so 15 is credited, 20 points
    // remain and the balance becomes 1050 + 1500 = 2550 fen.
    QTest::newRow("300 of 320") << u"300"_s << QString();
    // 250 is not a multiple of the 100-point step, and 400 exceeds the 320 held. 0 and empty get
    // the same refusal, while exponent forms and twenty digits read as not a number.
    QTest::newRow("250: not a multiple")
        << u"250"_s << u"对不起, 使用积分数非 100 的倍数, 请重新输入!"_s;
    QTest::newRow("400: too few points") << u"400"_s << PointsRedemptionService::shortMessage();
    QTest::newRow("0") << u"0"_s << PointsRedemptionService::zeroPointsMessage();
    QTest::newRow("empty") << QString() << PointsRedemptionService::zeroPointsMessage();
    QTest::newRow("not digits") << u"3e2"_s << PointsRedemptionService::notNumberMessage();
    QTest::newRow("beyond any figure")
        << u"99999999999999999999"_s << PointsRedemptionService::notNumberMessage();
}

void TestPointsRedemption::cash()
{
    QFETCH(QString, spent);
    QFETCH(QString, message);

    addMember(u"A1"_s, 1050, 0, 320);
    // One of several tills on a server: its rows carry its name.
    if (TestServer::active()) {
        // The till name is set only on a server, and the history row's TillName below is compared
        // with it or with an empty string.
        m_shop->context().database().setTillName(u"二号收银台"_s);
    }
    // The step is 100 points for 5 yuan, switched on.
    const PointsRedemptionService cash = service(Kind::Cash, 100, 5);
    // The number is typed with a leading space and in lower case, and it still reaches A1.
    const Result<PointsRedemptionOutcome> done = cash.redeem(u" a1"_s, spent);
    if (!message.isEmpty()) {
        QVERIFY(!done);
        QCOMPARE(done.refusal().message, message);
        QCOMPARE(done.refusal().focusAs<PointsRedemptionService::Field>(),
                 PointsRedemptionService::Field::Points);
        // check gives the same refusal without writing, and none of the figures below have moved.
        QVERIFY(!cash.check(u"A1"_s, spent));
        QCOMPARE(column(u"A1"_s, u"Balance"_s), 1050);
        QCOMPARE(column(u"A1"_s, u"Points1"_s), 320);
        QCOMPARE(historyRows(), 0);
        return;
    }
    QVERIFY2(done, qPrintable(why(done)));
    QCOMPARE(done->message, u"恭喜您, 会员 ''A1'' 的积分返现成功!"_s);
    // 25.5 yuan is the 2550 fen that are stored.
    QCOMPARE(done->balance, *Decimal::parse(u"25.5"));
    QCOMPARE(done->points, 20);
    QCOMPARE(done->credited, 15);
    QCOMPARE(column(u"A1"_s, u"Balance"_s), 2550);
    QCOMPARE(column(u"A1"_s, u"Points1"_s), 20);
    // A cash redemption leaves Budget1 alone.
    QCOMPARE(column(u"A1"_s, u"Budget1"_s), 0);

    QSqlQuery row(m_shop->db());
    // In the history row, HowPoint holds the points spent and CashBack the yuan credited. SerialNO
    // holds the timestamp that is also returned as serial, and TillName holds the till set above,
    // or nothing locally.
    QVERIFY(
        row.exec(u"SELECT MemberTID, Behavior, HowPoint, CashBack, Operator, SerialNO, "
                 "QueryDate, DateTimes, TillName FROM PointCashback"_s));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), u"A1"_s);
    QCOMPARE(row.value(1).toString(), u"积分返现"_s);
    QCOMPARE(row.value(2).toString(), u"300"_s);
    QCOMPARE(row.value(3).toString(), u"15"_s);
    QCOMPARE(row.value(4).toString(), u"admin"_s);
    QCOMPARE(row.value(5).toString(), DateTexts::timeStamp(m_shop->clock().now()));
    QCOMPARE(row.value(5).toString(), done->serial);
    QCOMPARE(row.value(6).toString(), u"2014/05/12"_s);
    QCOMPARE(row.value(7).toString(), u"2014/05/12 09:30:00"_s);
    QCOMPARE(row.value(8).toString(), TestServer::active() ? u"二号收银台"_s : QString());
    QVERIFY(!row.next());

    // The same second again: the row takes the next free one.
    addMember(u"A2"_s, 0, 0, 100);
    const Result<PointsRedemptionOutcome> again = cash.redeem(u"A2"_s, u"100"_s);
    QVERIFY(again);
    // Both expected serials come from the same clock reading, so the first second is already
    // taken. The second row gets the timestamp one second later.
    QCOMPARE(again->serial, DateTexts::timeStamp(m_shop->clock().now().addSecs(1)));
}

void TestPointsRedemption::uses()
{
    // C1 has 3 uses and 200 points. At 100 points per use, 200 buys 2, giving 5 uses and 0 points,
    // with Balance unchanged.
    addMember(u"C1"_s, 700, 3, 200);
    const Result<PointsRedemptionOutcome> done =
        service(Kind::Uses, 100, 1).redeem(u"C1"_s, u"200"_s);
    QVERIFY2(done, qPrintable(why(done)));
    QCOMPARE(done->message, u"恭喜您, 会员 ''C1'' 的积分返次成功!"_s);
    QCOMPARE(done->counts, 5);
    QCOMPARE(done->points, 0);
    QCOMPARE(column(u"C1"_s, u"Budget1"_s), 5);
    QCOMPARE(column(u"C1"_s, u"Points1"_s), 0);
    QCOMPARE(column(u"C1"_s, u"Balance"_s), 700);
    // The row records 200 points spent and 2 uses in CashBack.
    QCOMPARE(m_shop
                 ->scalar(u"SELECT Behavior || '/' || HowPoint || '/' || CashBack "
                          "FROM PointCashback"_s)
                 .toString(),
             u"积分返次/200/2"_s);

    // All points spent: nothing left to spend.
    const Result<PointsRedemptionOutcome> more =
        service(Kind::Uses, 100, 1).redeem(u"C1"_s, u"100"_s);
    // With 0 points held, the valid 100 is refused with the short-of-points message, not the
    // zero-points one.
    QVERIFY(!more);
    QCOMPARE(more.refusal().message, PointsRedemptionService::shortMessage());
}

void TestPointsRedemption::switchedOffOrNoRate_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("points");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("message");

    // A switched-off kind is refused even with a usable step. With the switch on, a 0-point step
    // or a 0-yuan value makes the step unusable, and the refusal is the rates' message for that
    // kind.
    QTest::newRow("cash off") << int(Kind::Cash) << qint64(100) << qint64(5) << false
                              << u"对不起, 积分返现功能未启用!"_s;
    QTest::newRow("uses off") << int(Kind::Uses) << qint64(100) << qint64(1) << false
                              << u"对不起, 积分返次功能未启用!"_s;
    QTest::newRow("cash step 0") << int(Kind::Cash) << qint64(0) << qint64(5) << true
                                 << PointsRates::cashStepUnusableMessage();
    QTest::newRow("uses step 0") << int(Kind::Uses) << qint64(0) << qint64(1) << true
                                 << PointsRates::usesStepUnusableMessage();
    QTest::newRow("cash worth 0 yuan") << int(Kind::Cash) << qint64(100) << qint64(0) << true
                                       << PointsRates::cashStepUnusableMessage();
}

void TestPointsRedemption::switchedOffOrNoRate()
{
    QFETCH(int, kind);
    QFETCH(qint64, points);
    QFETCH(qint64, value);
    QFETCH(bool, on);
    QFETCH(QString, message);

    addMember(u"A1"_s, 1050, 3, 320);
    const PointsRedemptionService redemption = service(Kind(kind), points, value, on);
    // enabled() follows only the on flag, even when the step is unusable.
    QCOMPARE(redemption.enabled(), on);
    const Result<PointsRedemptionOutcome> done = redemption.redeem(u"A1"_s, u"300"_s);
    QVERIFY(!done);
    QCOMPARE(done.refusal().message, message);
    QCOMPARE(column(u"A1"_s, u"Points1"_s), 320);
    QCOMPARE(column(u"A1"_s, u"Balance"_s), 1050);
    QCOMPARE(column(u"A1"_s, u"Budget1"_s), 3);
    QCOMPARE(historyRows(), 0);
}

void TestPointsRedemption::pointsTakenFromStoredFigure()
{
    addMember(u"A1"_s, 1000, 0, 320);
    const PointsRedemptionService cash = service(Kind::Cash, 100, 5);
    // What a screen loaded earlier is no longer true: another till spent some.
    QVERIFY(cash.check(u"A1"_s, u"300"_s));
    exec(u"UPDATE CustomerInfo SET Points1 = 250, Balance = 2000 WHERE CardsName1 = 'A1'"_s);
    // redeem reads Points1 again rather than relying on the earlier check, and the 250 now stored
    // are short of 300.
    const Result<PointsRedemptionOutcome> late = cash.redeem(u"A1"_s, u"300"_s);
    QVERIFY(!late);
    QCOMPARE(late.refusal().message, PointsRedemptionService::shortMessage());
    QCOMPARE(historyRows(), 0);

    // 200 of the 250 succeeds. That is 2 steps × 5 yuan = 1000 fen added to the 2000 just written,
    // giving 3000, with 50 points left.
    QVERIFY(cash.redeem(u"A1"_s, u"200"_s));
    QCOMPARE(column(u"A1"_s, u"Balance"_s), 3000);
    QCOMPARE(column(u"A1"_s, u"Points1"_s), 50);

    const Result<PointsRedemptionOutcome> nobody = cash.redeem(u"NOBODY"_s, u"100"_s);
    QVERIFY(!nobody);
    // An unknown member number is refused with focus on the member-number field.
    QCOMPARE(nobody.refusal().message, PointsRedemptionService::noMemberMessage());
    QCOMPARE(nobody.refusal().focusAs<PointsRedemptionService::Field>(),
             PointsRedemptionService::Field::MemberNumber);
}

void TestPointsRedemption::giftExchange()
{
    exec(
        u"INSERT INTO PointProSet (PID, PName, Quantity, Points, Explanation) VALUES "
        "('G1', '保温杯', 1, 20, '一个'), ('G2', '雨伞', 5, 50, '')"_s);
    addMember(u"A1"_s, 0, 0, 20);
    addMember(u"A2"_s, 0, 0, 100);
    // The last argument switches gift exchange on, and giftRefusals passes false to see it
    // refused.
    const GiftExchangeService service(m_shop->db(), m_shop->clock(), u"admin"_s, true);

    // gifts() lists both gifts with G1 first, carrying its stored points.
    const Result<QList<Gift>> gifts = service.gifts();
    QVERIFY(gifts);
    QCOMPARE(gifts->size(), 2);
    QCOMPARE(gifts->at(0).name, u"保温杯"_s);
    QCOMPARE(gifts->at(0).points, 20);

    // A1's 20 points exactly meet G1's 20, and G1's single unit goes. The outcome returns 0 points
    // and 0 stock, matching what is stored.
    const Result<GiftExchangeOutcome> done = service.exchange(u"A1"_s, u"G1"_s);
    QVERIFY2(done, qPrintable(why(done)));
    QCOMPARE(done->message, u"恭喜您, 会员 ''A1'' 的积分兑换礼品成功!"_s);
    QCOMPARE(done->points, 0);
    QCOMPARE(done->gift.quantity, 0);
    QCOMPARE(column(u"A1"_s, u"Points1"_s), 0);
    QCOMPARE(m_shop->scalar(u"SELECT Quantity FROM PointProSet WHERE PID = 'G1'"_s).toInt(), 0);
    // For a gift, the history row puts the points spent in HowPoint and the gift's name in
    // CashBack.
    QCOMPARE(m_shop
                 ->scalar(u"SELECT MemberTID || '/' || Behavior || '/' || HowPoint || '/' || "
                          "CashBack || '/' || SerialNO FROM PointCashback"_s)
                 .toString(),
             u"A1/积分兑换/20/保温杯/20140512093000"_s);

    // A2 has points to spare, but G1's stock is now 0. The refusal is about stock and focuses the
    // gift field, and A2's points and the single history row are unchanged.
    const Result<GiftExchangeOutcome> another = service.exchange(u"A2"_s, u"G1"_s);
    QVERIFY(!another);
    QCOMPARE(another.refusal().message, u"对不起, 礼品数量不足!"_s);
    QCOMPARE(another.refusal().focusAs<GiftExchangeService::Field>(),
             GiftExchangeService::Field::Gift);
    QCOMPARE(column(u"A2"_s, u"Points1"_s), 100);
    QCOMPARE(historyRows(), 1);
}

void TestPointsRedemption::giftRefusals_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("pid");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("message");

    // Each row breaks one condition. A missing gift number and an unknown one share a message.
    // Against A1's 30 points, G2 needs 50, G3 has NULL points and G4 has no stock.
    QTest::newRow("switched off") << u"A1"_s << u"G1"_s << false
                                  << GiftExchangeService::disabledMessage();
    QTest::newRow("no member") << QString() << u"G1"_s << true
                               << GiftExchangeService::noMemberMessage();
    QTest::newRow("no gift chosen")
        << u"A1"_s << QString() << true << GiftExchangeService::noGiftMessage();
    QTest::newRow("gift gone") << u"A1"_s << u"GX"_s << true
                               << GiftExchangeService::noGiftMessage();
    QTest::newRow("too few points")
        << u"A1"_s << u"G2"_s << true << u"对不起, 会员积分数不足, 请重新输入!"_s;
    QTest::newRow("points never set")
        << u"A1"_s << u"G3"_s << true << GiftExchangeService::giftPointsMessage();
    QTest::newRow("stock 0") << u"A1"_s << u"G4"_s << true << u"对不起, 礼品数量不足!"_s;
}

void TestPointsRedemption::giftRefusals()
{
    QFETCH(QString, member);
    QFETCH(QString, pid);
    QFETCH(bool, enabled);
    QFETCH(QString, message);

    exec(
        u"INSERT INTO PointProSet (PID, PName, Quantity, Points) VALUES "
        "('G1', '保温杯', 3, 20), ('G2', '雨伞', 3, 50), ('G3', '毛巾', 3, NULL), "
        "('G4', '钥匙扣', 0, 1)"_s);
    addMember(u"A1"_s, 0, 0, 30);
    const GiftExchangeService service(m_shop->db(), m_shop->clock(), u"admin"_s, enabled);
    const Result<GiftExchangeOutcome> done = service.exchange(member, pid);
    QVERIFY(!done);
    QCOMPARE(done.refusal().message, message);
    QCOMPARE(column(u"A1"_s, u"Points1"_s), 30);
    // The stock sums to 3 + 3 + 3 + 0 = 9, so no stock moved.
    QCOMPARE(m_shop->scalar(u"SELECT SUM(Quantity) FROM PointProSet"_s).toInt(), 9);
    QCOMPARE(historyRows(), 0);
}

void TestPointsRedemption::failureWritesNothing_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("message");

    // Each row makes one write of the operation fail: the history insert, the gift stock update,
    // or the balance update for cash. The last row's name places the balance write after the
    // points write, so a points change already made must be undone too.
    QTest::newRow("cash, history row") << u"cash"_s << u"INSERT"_s << u"PointCashback"_s
                                       << u"对不起, 会员 ''A1'' 的积分返现失败!"_s;
    QTest::newRow("uses, history row") << u"uses"_s << u"INSERT"_s << u"PointCashback"_s
                                       << u"对不起, 会员 ''A1'' 的积分返次失败!"_s;
    QTest::newRow("gift, history row") << u"gift"_s << u"INSERT"_s << u"PointCashback"_s
                                       << u"对不起, 会员 ''A1'' 的积分兑换礼品失败!"_s;
    QTest::newRow("gift, stock") << u"gift"_s << u"UPDATE OF Quantity"_s << u"PointProSet"_s
                                 << u"对不起, 会员 ''A1'' 的积分兑换礼品失败!"_s;
    QTest::newRow("cash, balance after points")
        << u"cash"_s << u"UPDATE OF Balance"_s << u"CustomerInfo"_s
        << u"对不起, 会员 ''A1'' 的积分返现失败!"_s;
}

void TestPointsRedemption::failureWritesNothing()
{
    QFETCH(QString, operation);
    QFETCH(QString, event);
    QFETCH(QString, table);
    QFETCH(QString, message);

    exec(
        u"INSERT INTO PointProSet (PID, PName, Quantity, Points) VALUES ('G1', '保温杯', 1, 20)"_s);
    addMember(u"A1"_s, 1050, 3, 320);
    QVERIFY(injectFailure(m_shop->db(), u"fail"_s, event, table));
    // run returns an empty Refusal on success, so success and failure are read through the same
    // type.
    const auto run = [&]() -> Refusal {
        if (operation == u"gift"_s) {
            const Result<GiftExchangeOutcome> done =
                GiftExchangeService(m_shop->db(), m_shop->clock(), u"admin"_s, true)
                    .exchange(u"A1"_s, u"G1"_s);
            return done ? Refusal() : done.refusal();
        }
        const Kind kind = operation == u"cash"_s ? Kind::Cash : Kind::Uses;
        const Result<PointsRedemptionOutcome> done =
            service(kind, 100, 5).redeem(u"A1"_s, u"300"_s);
        return done ? Refusal() : done.refusal();
    };
    const Refusal refusal = run();
    // The failure is marked as an error with a 10000 ms timeout. The message is checked only for
    // its start, so more text may follow.
    QVERIFY(refusal.isError());
    QVERIFY2(refusal.message.startsWith(message), qPrintable(refusal.message));
    QCOMPARE(refusal.timeoutMs, 10000);
    QCOMPARE(column(u"A1"_s, u"Points1"_s), 320);
    QCOMPARE(column(u"A1"_s, u"Balance"_s), 1050);
    QCOMPARE(column(u"A1"_s, u"Budget1"_s), 3);
    // Every figure is back at its seeded value: 320 points, 1050 fen, 3 uses, 1 in stock and no
    // history row.
    QCOMPARE(m_shop->scalar(u"SELECT Quantity FROM PointProSet"_s).toInt(), 1);
    QCOMPARE(historyRows(), 0);

    // With the failure removed, the same call succeeds and writes exactly one history row, so the
    // failed attempt left nothing that blocks a retry.
    QVERIFY(removeFailure(m_shop->db(), u"fail"_s, table));
    QVERIFY(run().message.isEmpty());
    QCOMPARE(historyRows(), 1);
}

QTEST_GUILESS_MAIN(TestPointsRedemption)
#include "tst_points_redemption.moc"
