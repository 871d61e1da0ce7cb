/*
 * Drives four member maintenance screens (number change, cancel, renewal and password set) through
 * ScreenFixture, whose open, query, click and text helpers act on the screen in m_screen. init
 * seeds two members and a deposit row for C1, logs in as cashier01 and turns auto-close off for
 * all four screens. C1 has zero balance, 40 points, validity 2014/01/31 and password OLD; C2 has
 * balance 500 and validity 2013/01/10. Each test opens one screen, queries a member, types as the
 * operator would, and checks the boxes shown, where focus lands and what the store holds
 * afterwards. cleanup drops the screen before the installation.
 */
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/members/member_maintenance_service.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/members/member_cancel.h"
#include "gui/members/member_number_change.h"
#include "gui/members/member_password_set.h"
#include "gui/members/member_renewal.h"
#include "gui/shell/screens.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/gui/screen_fixture.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

using Service = MemberMaintenanceService;

// The maintenance screens driven as the operator does: query, inputs,
// question, the boxes shown and what the store holds afterwards.
class TestMemberMaintenanceScreens : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void screensAreOnTheMenu();
    void numberChangeRefusals_data();
    void numberChangeRefusals();
    void numberChangeAnsweredNoWritesNothing();
    void numberChangeSucceeds();
    void cancelAnEmptyCard();
    void cancelRefusedOnStoredBalance();
    void cancelFocusesTheButtonAfterAnyQuery();
    void renewalOfZeroMonthsEmptiesTheField();
    void renewalCountsFromTheStoredDate();
    void passwordMismatchEmptiesBothFields();
    void passwordClearedWhenLeftEmpty();
    void autoCloseClosesAndIsRemembered();

private:
    void typeInto(const QString& name, const QString& text);
    // Returns a CustomerInfo column for member no as text. NULL and empty both read as empty here,
    // so passwordClearedWhenLeftEmpty checks for NULL separately.
    QString stored(const QString& column, const QString& no)
    {
        return m_home
            ->scalar(u"SELECT %1 FROM CustomerInfo WHERE CardsName1 = ?"_s.arg(column), {no})
            .toString();
    }
    qint64 count(const QString& sql) { return m_home->scalar(sql).toLongLong(); }
};

void TestMemberMaintenanceScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // This login user is what a cancel records as Operator in MemberAddAndDelRecords.
    m_home->context().session.LoginUser = u"cashier01"_s;
    // With auto-close off on every screen, a success leaves the screen open and cleared.
    // autoCloseClosesAndIsRemembered turns it on through the check box instead.
    for (const auto& key :
         {SysconfigKeys::FormAutoClose::MePinCard, SysconfigKeys::FormAutoClose::setcardno,
          SysconfigKeys::FormAutoClose::MemberValidSet,
          SysconfigKeys::FormAutoClose::setpassword}) {
        m_home->setConfig(key, u"0"_s);
    }
    QSqlQuery insert(m_home->db());
    // C1's zero balance lets it be cancelled, while C2's 500 blocks a cancel. Both validity dates
    // lie before today, which renewal relies on.
    QVERIFY2(insert.exec(u"INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1, Levels, "
                         "Balance, Budget1, Points1, Validity1, pass1) VALUES "
                         "('C1', '储值/折扣卡', '张三', '金卡', 0, 0, 40, '2014/01/31', 'OLD'), "
                         "('C2', '储值/折扣卡', '李四', '银卡', 500, 0, 0, '2013/01/10', NULL)"_s),
             qPrintable(insert.lastError().text()));
    // The deposit tied to C1 lets numberChangeSucceeds show that the new number also reaches
    // Deposit.MemberNO.
    QVERIFY(
        insert.exec(u"INSERT INTO Deposit (SerialNO, MemberNO, Cash) VALUES ('D1', 'C1', 0)"_s));
}

void TestMemberMaintenanceScreens::cleanup()
{
    m_screen.reset();
    m_home.reset();
}

// Replaces the field's text keystroke by keystroke (select all, Backspace, then each character),
// so the field's input filtering applies just as it does for typing. For example, 'n 9' becomes
// N9.
void TestMemberMaintenanceScreens::typeInto(const QString& name, const QString& typed)
{
    auto* edit = CHILD(QLineEdit, m_screen.get(), name);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, typed);
}

void TestMemberMaintenanceScreens::screensAreOnTheMenu()
{
    QStringList captions;
    bool numberChangeClears = false;
    // The flag is or-ed across entries, so only the number change entry can set it, and a later
    // entry cannot clear it.
    for (const ScreenEntry& entry : memberMaintenanceScreens()) {
        captions << entry.caption;
        numberChangeClears =
            numberChangeClears || (entry.caption == u"会员换卡"_s && entry.clearsMember);
    }
    for (const QString& caption :
         {u"会员密码修改/清除"_s, u"会员销卡"_s, u"会员有效期续期"_s, u"会员换卡"_s}) {
        QVERIFY2(captions.contains(caption), qPrintable(caption));
    }
    QVERIFY(numberChangeClears);
}

void TestMemberMaintenanceScreens::numberChangeRefusals_data()
{
    QTest::addColumn<QString>("member");  // queried first; empty: none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");  // objectName of the focused field
    QTest::addColumn<QString>("left");   // the new number field afterwards

    // No member has been queried, so focus is sent back to the member number field and the typed
    // N1 is kept.
    QTest::newRow("no member") << QString() << u"N1"_s
                               << u"对不起, 未查询到原会员信息, 请核查后再操作!"_s
                               << u"numberLineEdit"_s << u"N1"_s;
    // The refusals that follow a query empty the new number field and leave focus on it.
    QTest::newRow("new number empty")
        << u"C1"_s << QString() << u"对不起, 当前未输入新会员卡号, 请输入后再操作!"_s
        << u"newNumberLineEdit"_s << QString();
    // c1 matches C1 once upper-cased, so it counts as a number that already exists.
    QTest::newRow("new = old") << u"C1"_s << u"c1"_s
                               << u"对不起, 当前输入新会员卡号已经存在, 请核对后再输入!"_s
                               << u"newNumberLineEdit"_s << QString();
    QTest::newRow("another member's")
        << u"C1"_s << u"C2"_s << u"对不起, 当前输入新会员卡号已经存在, 请核对后再输入!"_s
        << u"newNumberLineEdit"_s << QString();
}

void TestMemberMaintenanceScreens::numberChangeRefusals()
{
    QFETCH(QString, member);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, left);

    open<MemberNumberChange>();
    QCOMPARE(CHILD(QGroupBox, m_screen.get(), u"infoGroupBox"_s)->title(), u" 原卡信息  "_s);
    if (!member.isEmpty()) {
        query(member);
        // A successful query moves focus to the new number field.
        QVERIFY(CHILD(QLineEdit, m_screen.get(), u"newNumberLineEdit"_s)->hasFocus());
    }
    typeInto(u"newNumberLineEdit"_s, typed);
    MessageBox::clearShown();
    click(u"changeNumberPushButton"_s);

    // Exactly one plain box with a 5000 ms timeout, focus on the named field, the typed text left
    // as expected, both members untouched and no ChangingCardRecord row.
    QCOMPARE(MessageBox::shown().size(), 1);
    const MessageBox::Shown shown = MessageBox::last();
    QCOMPARE(shown.kind, MessageBox::Kind::Plain);
    QCOMPARE(shown.text, message);
    QCOMPARE(shown.timeoutMs, 5000);
    QVERIFY(CHILD(QLineEdit, m_screen.get(), focus)->hasFocus());
    QCOMPARE(text(u"newNumberLineEdit"_s), left);
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 IN ('C1', 'C2')"_s), 2);
    QCOMPARE(count(u"SELECT COUNT(*) FROM ChangingCardRecord"_s), 0);
}

void TestMemberMaintenanceScreens::numberChangeAnsweredNoWritesNothing()
{
    open<MemberNumberChange>();
    query(u"C1"_s);
    // 'n 9' was typed, but the field holds N9: the space is dropped and the letter upper-cased as
    // it is typed.
    typeInto(u"newNumberLineEdit"_s, u"n 9"_s);
    QCOMPARE(text(u"newNumberLineEdit"_s), u"N9"_s);
    MessageBox::setNextAnswer(false);
    click(u"changeNumberPushButton"_s);
    // The question text comes from Service::numberChangeQuestion, so the screen asks with the
    // service's own wording.
    QCOMPARE(MessageBox::shownTexts(),
             QStringList{Service::numberChangeQuestion(u"C1"_s, u"N9"_s)});
    QCOMPARE(MessageBox::last().title, u"会员编号更改确认"_s);
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"newNumberLineEdit"_s)->hasFocus());
    QCOMPARE(stored(u"CName1"_s, u"C1"_s), u"张三"_s);
}

void TestMemberMaintenanceScreens::numberChangeSucceeds()
{
    open<MemberNumberChange>();
    query(u"C1"_s);
    typeInto(u"newNumberLineEdit"_s, u"N9"_s);
    // Return in the new number field starts the change just as the button does.
    QTest::keyClick(CHILD(QLineEdit, m_screen.get(), u"newNumberLineEdit"_s), Qt::Key_Return);
    QCOMPARE(MessageBox::shownTexts(),
             (QStringList{Service::numberChangeQuestion(u"C1"_s, u"N9"_s),
                          u"恭喜您, 会员编号更改成功! 新编号为: ''N9''."_s}));
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Plain);
    QCOMPARE(stored(u"CName1"_s, u"N9"_s), u"张三"_s);
    // The deposit row follows the member to the new number.
    QCOMPARE(m_home->scalar(u"SELECT MemberNO FROM Deposit"_s).toString(), u"N9"_s);
    // Not closing: cleared for the next one.
    QVERIFY(m_screen->isVisible());
    QCOMPARE(text(u"memberNumberLineEdit"_s), QString());
    QCOMPARE(text(u"newNumberLineEdit"_s), QString());
}

void TestMemberMaintenanceScreens::cancelAnEmptyCard()
{
    open<MemberCancel>();
    query(u"C1"_s);
    // After the query, focus sits on the cancel button, so Return or Space would cancel.
    QVERIFY(CHILD(QPushButton, m_screen.get(), u"cancelPushButton"_s)->hasFocus());
    click(u"cancelPushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), (QStringList{u"您正在给会员 ''C1'' 进行销卡, 是否继续?"_s,
                                                    u"恭喜您, 会员销卡成功!"_s}));
    QCOMPARE(MessageBox::shown().first().title, u"销卡确认"_s);
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 = 'C1'"_s), 0);
    // Behavior and Operator are joined with a colon so one scalar checks both columns of the
    // single history row.
    QCOMPARE(m_home->scalar(u"SELECT Behavior || ':' || Operator FROM MemberAddAndDelRecords"_s)
                 .toString(),
             u"销卡:cashier01"_s);
    QCOMPARE(text(u"memberNumberLineEdit"_s), QString());
}

void TestMemberMaintenanceScreens::cancelRefusedOnStoredBalance()
{
    open<MemberCancel>();
    query(u"C1"_s);
    // Money arrives after the query: the stored balance decides.
    QVERIFY(QSqlQuery(m_home->db())
                .exec(u"UPDATE CustomerInfo SET Balance = 500 WHERE CardsName1 = 'C1'"_s));
    // The refusal comes from the stored balance, not from the zero shown at query time, and no
    // history row is written.
    click(u"cancelPushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{Service::BalanceLeftMessage});
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsName1 = 'C1'"_s), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM MemberAddAndDelRecords"_s), 0);

    MessageBox::clearShown();
    // After clear, a cancel finds no member, so clear also forgets the queried one.
    click(u"clearPushButton"_s);
    click(u"cancelPushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{Service::NoMemberMessage});
}

void TestMemberMaintenanceScreens::cancelFocusesTheButtonAfterAnyQuery()
{
    open<MemberCancel>();
    query(u"X9"_s);
    // Even a failed lookup leaves focus on the cancel button.
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"''X9'' 会员不存在,请核查后再输入!"_s});
    QVERIFY(CHILD(QPushButton, m_screen.get(), u"cancelPushButton"_s)->hasFocus());
}

void TestMemberMaintenanceScreens::renewalOfZeroMonthsEmptiesTheField()
{
    open<MemberRenewal>();
    query(u"C1"_s);
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"monthsLineEdit"_s)->hasFocus());
    // Zero months confirmed with Return raises no box; it only empties the field and keeps focus
    // there.
    typeInto(u"monthsLineEdit"_s, u"0"_s);
    QTest::keyClick(CHILD(QLineEdit, m_screen.get(), u"monthsLineEdit"_s), Qt::Key_Return);
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(text(u"monthsLineEdit"_s), QString());
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"monthsLineEdit"_s)->hasFocus());

    // Renewing with the field empty is refused, and neither Validity1 nor MembershipRenewalList
    // changes.
    click(u"renewPushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 请先输入续期月数!"_s});
    QCOMPARE(stored(u"Validity1"_s, u"C1"_s), u"2014/01/31"_s);
    QCOMPARE(count(u"SELECT COUNT(*) FROM MembershipRenewalList"_s), 0);
}

void TestMemberMaintenanceScreens::renewalCountsFromTheStoredDate()
{
    open<MemberRenewal>();
    query(u"C2"_s);
    // The x is rejected as it is typed, leaving 12.
    typeInto(u"monthsLineEdit"_s, u"1x2"_s);
    QCOMPARE(text(u"monthsLineEdit"_s), u"12"_s);
    // One month counted from the stored 2013/01/10, not from today, gives 2013/02/10.
    typeInto(u"monthsLineEdit"_s, u"1"_s);
    click(u"renewPushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), (QStringList{u"您正在为会员 ''C2'' 进行续期，是否继续?"_s,
                                                    u"恭喜您, 会员 ''C2'' 续期成功!"_s}));
    // Expired before, still expired after (today is 2014/05/12).
    QCOMPARE(stored(u"Validity1"_s, u"C2"_s), u"2013/02/10"_s);
}

void TestMemberMaintenanceScreens::passwordMismatchEmptiesBothFields()
{
    open<MemberPasswordSet>();
    query(u"C1"_s);
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"passwordLineEdit"_s)->hasFocus());
    typeInto(u"passwordLineEdit"_s, u"ab"_s);
    QTest::keyClick(CHILD(QLineEdit, m_screen.get(), u"passwordLineEdit"_s), Qt::Key_Return);
    // Return in the password field moves focus to the confirmation field.
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"confirmationLineEdit"_s)->hasFocus());
    typeInto(u"confirmationLineEdit"_s, u"ac"_s);
    QTest::keyClick(CHILD(QLineEdit, m_screen.get(), u"confirmationLineEdit"_s), Qt::Key_Return);
    // The mismatch empties both fields, sends focus back to the password field and leaves pass1 as
    // OLD.
    QCOMPARE(MessageBox::shownTexts(), QStringList{Service::MismatchMessage});
    QCOMPARE(text(u"passwordLineEdit"_s), QString());
    QCOMPARE(text(u"confirmationLineEdit"_s), QString());
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"passwordLineEdit"_s)->hasFocus());
    QCOMPARE(stored(u"pass1"_s, u"C1"_s), u"OLD"_s);
}

void TestMemberMaintenanceScreens::passwordClearedWhenLeftEmpty()
{
    open<MemberPasswordSet>();
    query(u"C1"_s);
    // Only the confirmation is filled and the password is left empty. This is taken as clearing
    // the password, not as a mismatch: pass1 becomes an empty string, not NULL.
    typeInto(u"confirmationLineEdit"_s, u"x"_s);
    click(u"changePasswordPushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), (QStringList{u"您正在修改会员 ''C1'' 的密码，是否继续?"_s,
                                                    u"恭喜您, 会员 ''C1'' 的密码修改成功!"_s}));
    QCOMPARE(stored(u"pass1"_s, u"C1"_s), QString());
    QVERIFY(!m_home->scalar(u"SELECT pass1 FROM CustomerInfo WHERE CardsName1 = 'C1'"_s).isNull());
}

void TestMemberMaintenanceScreens::autoCloseClosesAndIsRemembered()
{
    open<MemberCancel>();
    // The check box stands in for the auto-close setting that init set to 0 for MePinCard.
    CHILD(QCheckBox, m_screen.get(), u"autoCloseCheckBox"_s)->setChecked(true);
    query(u"C2"_s);
    // A refused cancel (balance 5.00) only tells; the screen stays.
    click(u"cancelPushButton"_s);
    QVERIFY(m_screen->isVisible());
    // C1 has zero balance, so its cancel succeeds, and with the box checked the screen closes.
    query(u"C1"_s);
    click(u"cancelPushButton"_s);
    QVERIFY(!m_screen->isVisible());
    // The checked box was written back to the MePinCard setting, so it is remembered.
    QVERIFY(m_home->context().sysconfig().readBool(SysconfigKeys::FormAutoClose::MePinCard, false));
}

QTEST_MAIN(TestMemberMaintenanceScreens)
#include "tst_member_maintenance_screens.moc"
