/*
 * Drives the points redemption screens through their widgets with simulated keys and clicks, then
 * reads the member and history tables of a temporary installation. init gives member A1 320 points
 * and balance 1050, gives A2 40 points, stores two gifts and sets a rate of 100 points for 5 yuan
 * or 1 use. Auto-close is off, so the screens stay open after a success. open() owns the current
 * screen, query() looks up a member as the operator types it, and text() reads a line edit by
 * object name. Question boxes are answered in advance through MessageBox::setNextAnswer.
 */
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/shell/sysconfig_keys.h"
#include "gui/points/gift_exchange.h"
#include "gui/points/points_redemption.h"
#include "gui/shell/screens.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The redemption screens driven as the operator does: query, points typed
// with the value following, question, and what the store holds afterwards.
class TestPointsRedemptionScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onTheMenuAndForgetTheMember();
    void cashRedemption();
    void switchOffDisablesTheButton_data();
    void switchOffDisablesTheButton();
    void refusalFocusesThePoints();
    void giftExchangeShowsStockLeft();

private:
    template <typename Screen, typename... Args>
    Screen* open(Args... args);
    void query(const QString& number);
    QString text(const QString& name);

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<QDialog> m_screen;
};

void TestPointsRedemptionScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // Appears in the Operator column of PointCashback after a redemption.
    m_home->context().session.LoginUser = u"cashier01"_s;
    namespace P = SysconfigKeys::Points;
    // With CashedPoint 5 the note reads 100 points for 5 yuan; with TimePoint 1 it reads 100
    // points for 1 use.
    m_home->setConfig(P::CashedYuan, u"100"_s);
    m_home->setConfig(P::CashedPoint, u"5"_s);
    m_home->setConfig(P::TimeYuan, u"100"_s);
    m_home->setConfig(P::TimePoint, u"1"_s);
    // Start1, Start2 and Start3 switch on cash, gift and uses redemption;
    // switchOffDisablesTheButton turns one off at a time.
    m_home->setConfig(P::Start1, u"1"_s);
    m_home->setConfig(P::Start2, u"1"_s);
    m_home->setConfig(P::Start3, u"1"_s);
    // Zero keeps each screen open after a success, which cashRedemption checks.
    m_home->setConfig(SysconfigKeys::FormAutoClose::PointCashing, u"0"_s);
    m_home->setConfig(SysconfigKeys::FormAutoClose::PointConvert, u"0"_s);
    QSqlQuery insert(m_home->db());
    // A1 can afford a 300-point redemption; A2's 40 points are too few for 100 but enough for the
    // 20-point gift G2.
    QVERIFY2(insert.exec(u"INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1, Balance, "
                         "Budget1, Points1) VALUES ('A1', '储值/折扣卡', '张三', 1050, 0, 320), "
                         "('A2', '储值/折扣卡', '李四', 0, 0, 40)"_s),
             qPrintable(insert.lastError().text()));
    QVERIFY(
        insert.exec(u"INSERT INTO PointProSet (PID, PName, Quantity, Points, Explanation) "
                    "VALUES ('G1', '保温杯', 5, 100, '不锈钢'), ('G2', '钥匙扣', 2, 20, '')"_s));
}

void TestPointsRedemptionScreens::cleanup()
{
    m_screen.reset();
    m_home.reset();
}

template <typename Screen, typename... Args>
Screen* TestPointsRedemptionScreens::open(Args... args)
{
    // Each screen takes the installation context first, then any arguments of its own, such as the
    // redemption kind.
    auto* screen = new Screen(m_home->context(), args...);
    // Replacing m_screen deletes any screen opened earlier in the same test.
    m_screen.reset(screen);
    screen->show();
    // The focus checks need a shown window; a failure here only warns, so the test's own checks
    // decide.
    if (!QTest::qWaitForWindowExposed(screen)) {
        qWarning("screen not exposed");
    }
    // Drops boxes raised while opening, so each test counts only its own.
    MessageBox::clearShown();
    return screen;
}

void TestPointsRedemptionScreens::query(const QString& number)
{
    auto* edit = CHILD(QLineEdit, m_screen.get(), u"numberLineEdit"_s);
    edit->setFocus();
    edit->setText(number);
    // Return starts the member lookup, as the operator's Enter does.
    QTest::keyClick(edit, Qt::Key_Return);
}

QString TestPointsRedemptionScreens::text(const QString& name)
{
    auto* edit = child<QLineEdit>(m_screen.get(), name);
    // Returns a marker instead of dereferencing null, so a missing widget fails the comparison
    // readably.
    return edit == nullptr ? u"<missing>"_s : edit->text();
}

void TestPointsRedemptionScreens::onTheMenuAndForgetTheMember()
{
    QStringList captions;
    for (const ScreenEntry& entry : pointsRedemptionScreens()) {
        captions << entry.caption;
        // Each entry must clear the member, and on failure the caption names the entry.
        QVERIFY2(entry.clearsMember, qPrintable(entry.caption));
    }
    QCOMPARE(captions, (QStringList{u"会员积分返现"_s, u"会员积分返次"_s, u"会员积分兑换礼品"_s}));
}

void TestPointsRedemptionScreens::cashRedemption()
{
    open<PointsRedemption>(PointsRedemption::Kind::Cash);
    QCOMPARE(m_screen->windowTitle(), u"会员积分返现"_s);
    QCOMPARE(CHILD(QLabel, m_screen.get(), u"noteLabel"_s)->text(),
             u"*  100 积分返现 5 元。(使用积分数必须是 100 的倍数)"_s);
    query(u"a1"_s);
    // Typed as "a1", the member is found and shown as A1.
    QCOMPARE(text(u"memberNumberLineEdit"_s), u"A1"_s);
    QCOMPARE(text(u"memberPointsLineEdit"_s), u"320"_s);
    auto* spent = CHILD(QLineEdit, m_screen.get(), u"spentLineEdit"_s);
    QVERIFY(spent->hasFocus());

    // A leading 0 is dropped; letters never get in; the value follows.
    QTest::keyClick(spent, Qt::Key_A, Qt::ControlModifier);
    // The leading 0 is dropped, the x is rejected and 250 stays; 250 points hold two whole
    // hundreds, so 2 × 5 = 10 yuan.
    QTest::keyClicks(spent, u"0x250"_s);
    QCOMPARE(spent->text(), u"250"_s);
    QCOMPARE(text(u"valueLineEdit"_s), u"10"_s);
    // Return tries to redeem, but 250 is not a multiple of 100, so it is refused and focus stays
    // on the points.
    QTest::keyClick(spent, Qt::Key_Return);
    QCOMPARE(MessageBox::shownTexts(),
             QStringList{u"对不起, 使用积分数非 100 的倍数, 请重新输入!"_s});
    QVERIFY(spent->hasFocus());

    QTest::keyClick(spent, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(spent, Qt::Key_Backspace);
    // Clearing the field leaves 0 rather than empty text.
    QCOMPARE(spent->text(), u"0"_s);
    QCOMPARE(text(u"valueLineEdit"_s), u"0"_s);
    QTest::keyClicks(spent, u"300"_s);
    QCOMPARE(spent->text(), u"300"_s);
    // 300 points give 3 × 5 = 15 yuan.
    QCOMPARE(text(u"valueLineEdit"_s), u"15"_s);

    MessageBox::clearShown();
    MessageBox::setNextAnswer(true);
    CHILD(QPushButton, m_screen.get(), u"redeemPushButton"_s)->click();
    QCOMPARE(MessageBox::shownTexts(),
             (QStringList{u"您正在为会员 ''A1'' 进行积分返现，是否继续?"_s,
                          u"恭喜您, 会员 ''A1'' 的积分返现成功!"_s}));
    QCOMPARE(MessageBox::shown().first().title, u"积分返现"_s);
    // Balance 1050 plus 15 yuan, stored as 1500, gives 2550, and 320 − 300 points leave 20.
    QCOMPARE(m_home
                 ->scalar(u"SELECT Balance || '/' || Points1 FROM CustomerInfo "
                          "WHERE CardsName1 = 'A1'"_s)
                 .toString(),
             u"2550/20"_s);
    QCOMPARE(m_home
                 ->scalar(u"SELECT Behavior || '/' || HowPoint || '/' || CashBack || '/' || "
                          "Operator FROM PointCashback"_s)
                 .toString(),
             u"积分返现/300/15/cashier01"_s);
    // Not closing: cleared, the points typed left as they were.
    QVERIFY(m_screen->isVisible());
    QCOMPARE(text(u"memberNumberLineEdit"_s), QString());
    QCOMPARE(text(u"memberPointsLineEdit"_s), QString());
    QCOMPARE(spent->text(), u"300"_s);
}

void TestPointsRedemptionScreens::switchOffDisablesTheButton_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("button");

    QTest::newRow("cash") << 0 << u"Start1"_s << u"redeemPushButton"_s;
    QTest::newRow("uses") << 1 << u"Start3"_s << u"redeemPushButton"_s;
    QTest::newRow("gift") << 2 << u"Start2"_s << u"exchangePushButton"_s;
}

void TestPointsRedemptionScreens::switchOffDisablesTheButton()
{
    QFETCH(int, screen);
    QFETCH(QString, key);
    QFETCH(QString, button);

    // The master switch does not matter.
    m_home->setConfig(SysconfigKeys::Points::Start, u"1"_s);
    // Builds the switch key from the row, for example Points/Start1 for the cash screen.
    m_home->setConfig({"Points", key.toLatin1().constData()}, u"0"_s);
    if (screen == 2) {
        open<GiftExchange>();
    } else {
        open<PointsRedemption>(screen == 0 ? PointsRedemption::Kind::Cash
                                           : PointsRedemption::Kind::Uses);
    }
    // The button is disabled from the start; Return in the points field must not redeem either, so
    // no box appears and A1 keeps 320 points.
    QVERIFY(!CHILD(QPushButton, m_screen.get(), button)->isEnabled());
    query(u"A1"_s);
    if (screen != 2) {
        auto* spent = CHILD(QLineEdit, m_screen.get(), u"spentLineEdit"_s);
        QTest::keyClicks(spent, u"300"_s);
        QTest::keyClick(spent, Qt::Key_Return);
    }
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(m_home->scalar(u"SELECT Points1 FROM CustomerInfo WHERE CardsName1 = 'A1'"_s).toInt(),
             320);
}

void TestPointsRedemptionScreens::refusalFocusesThePoints()
{
    open<PointsRedemption>(PointsRedemption::Kind::Uses);
    QCOMPARE(CHILD(QLabel, m_screen.get(), u"noteLabel"_s)->text(),
             u"*  100 积分返 1 次消费。(使用积分数必须是 100 的倍数)"_s);
    // Redeeming before any lookup is refused and sends focus back to the number field.
    CHILD(QPushButton, m_screen.get(), u"redeemPushButton"_s)->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 未查询到会员信息, 请核查后再操作!"_s});
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"numberLineEdit"_s)->hasFocus());

    query(u"A2"_s);
    auto* spent = CHILD(QLineEdit, m_screen.get(), u"spentLineEdit"_s);
    // A2 has 40 points, below the 100 typed.
    QTest::keyClicks(spent, u"100"_s);
    MessageBox::clearShown();
    CHILD(QPushButton, m_screen.get(), u"redeemPushButton"_s)->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 会员积分数不足, 请重新输入!"_s});
    QVERIFY(spent->hasFocus());
    // Neither refusal wrote a history row.
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM PointCashback"_s).toInt(), 0);
}

void TestPointsRedemptionScreens::giftExchangeShowsStockLeft()
{
    open<GiftExchange>();
    auto* names = CHILD(QComboBox, m_screen.get(), u"giftNameComboBox"_s);
    QCOMPARE(names->count(), 2);
    // The first gift, G1 at 100 points, is selected on opening.
    QCOMPARE(names->currentText(), u"保温杯"_s);
    QCOMPARE(text(u"giftPointsLineEdit"_s), u"100"_s);
    query(u"A2"_s);
    // After a lookup, focus moves to the gift choice.
    QVERIFY(names->hasFocus());
    names->setCurrentIndex(1);
    QCOMPARE(text(u"giftIdLineEdit"_s), u"G2"_s);
    QCOMPARE(text(u"giftQuantityLineEdit"_s), u"2"_s);

    MessageBox::setNextAnswer(true);
    CHILD(QPushButton, m_screen.get(), u"exchangePushButton"_s)->click();
    QCOMPARE(MessageBox::shownTexts(),
             (QStringList{u"您正在为会员 ''A2'' 进行积分兑换礼品，是否继续?"_s,
                          u"恭喜您, 会员 ''A2'' 的积分兑换礼品成功!"_s}));
    // 40 points less the 20 for G2 leave 20.
    QCOMPARE(m_home->scalar(u"SELECT Points1 FROM CustomerInfo WHERE CardsName1 = 'A2'"_s).toInt(),
             20);
    // Cleared back to the first gift; the one exchanged shows one less.
    QCOMPARE(names->currentIndex(), 0);
    names->setCurrentIndex(1);
    // G2's stock went from 2 to 1.
    QCOMPARE(text(u"giftQuantityLineEdit"_s), u"1"_s);
}

QTEST_MAIN(TestPointsRedemptionScreens)
#include "tst_points_redemption_screens.moc"
