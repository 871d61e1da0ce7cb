/*
 * Drives the deposit and withdrawal screens through ScreenFixture, whose open, query, click and
 * text act on the single m_screen, and checks the recorded message boxes and the stored rows. init
 * builds a fresh installation with three members and two deposit methods, logs in cashier01, and
 * turns auto-close off for both screens so a screen stays visible after a success. Balances are
 * read in fen, hundredths of a yuan. Each test queues its message-box answers before the click
 * that asks, in the order the questions come. A withdrawal is stored as a Deposit row, so
 * depositRows covers both screens.
 */
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/members/deposit_method_service.h"
#include "core/members/deposit_service.h"
#include "core/members/withdrawal_service.h"
#include "core/receipts/receipt_service.h"
#include "core/shell/password_cipher.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/members/member_deposit.h"
#include "gui/members/member_withdrawal.h"
#include "gui/shell/screens.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/gui/screen_fixture.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The deposit and withdrawal screens driven as the operator does: query,
// typed amounts, question, and what the store holds afterwards.
class TestMemberMoneyScreens : public QObject, private ScreenFixture {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void bothScreensAreOnTheMenu();
    void depositShowsBonusBeforeConfirming_data();
    void depositShowsBonusBeforeConfirming();
    void depositAnsweredNoWritesNothing();
    void depositRefusals_data();
    void depositRefusals();
    void countCardIsClearedAway();
    void depositReceiptPrintsWhenAsked();
    void passwordFieldOnlyForMembersWithPassword_data();
    void passwordFieldOnlyForMembersWithPassword();
    void refusedWithdrawalWritesNothing_data();
    void refusedWithdrawalWritesNothing();
    void wholeBalanceWithdrawalLeavesZero();
    void autoCloseBoxClosesAndIsRemembered();

private:
    void typeInto(const QString& name, const QString& text);
    // Balance in fen: 5000 is 50 yuan.
    qint64 balance(const QString& no)
    {
        return m_home->scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = ?"_s, {no})
            .toLongLong();
    }
    // Withdrawals are also written to Deposit, so zero here means neither screen wrote.
    qint64 depositRows() { return m_home->scalar(u"SELECT COUNT(*) FROM Deposit"_s).toLongLong(); }
};

void TestMemberMoneyScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // Recorded as the Operator of each Deposit row.
    m_home->context().session.LoginUser = u"cashier01"_s;
    // With auto-close off, tests can read the cleared fields after a success.
    m_home->setConfig(SysconfigKeys::FormAutoClose::MemberDeposit, u"0"_s);
    m_home->setConfig(SysconfigKeys::FormAutoClose::Withdrawal, u"0"_s);
    const Result<QString> cipher = EncryptString(u"1234"_s);
    // Result is false on failure, so the test stops before *cipher is read.
    QVERIFY(cipher);
    QSqlQuery insert(m_home->db());
    // C1 is a count card, which the deposit screen refuses. C2 has no password. C3's pass1 is the
    // cipher of "1234", bound to the ?. Balances are 20, 50 and 100 yuan in fen, and C2 starts
    // with 4 points.
    insert.prepare(
        u"INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1, Levels, Balance, Budget1, "
        "Points1, pass1) VALUES ('C1', '计次卡', '张三', '金卡', 2000, 3, 10, NULL), "
        "('C2', '储值/折扣卡', '李四', '银卡', 5000, 0, 4, NULL), "
        "('C3', '储值/折扣/计次卡', '王五', '银卡', 10000, 4, 7, ?)"_s);
    insert.addBindValue(*cipher);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    // Methods are given in yuan: a threshold of 100 with bonus 20, and a threshold of 500 with
    // bonus 150.
    DepositMethodService methods(m_home->db());
    QVERIFY(methods.add(u"100"_s, u"20"_s));
    QVERIFY(methods.add(u"500"_s, u"150"_s));
}

void TestMemberMoneyScreens::cleanup()
{
    m_screen.reset();
    m_home.reset();
}

void TestMemberMoneyScreens::typeInto(const QString& name, const QString& typed)
{
    // Focus first so the keys go to this edit.
    auto* edit = CHILD(QLineEdit, m_screen.get(), name);
    edit->setFocus();
    // With the old value selected, the typed text replaces it. Each key then passes the field's
    // validator, so rejected characters never appear.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, typed);
}

void TestMemberMoneyScreens::bothScreensAreOnTheMenu()
{
    QStringList captions;
    for (const ScreenEntry& entry : memberMoneyScreens()) {
        captions << entry.caption;
        // Every money-screen entry has clearsMember set, unlike the setup screens.
        QVERIFY2(entry.clearsMember, qPrintable(entry.caption));
    }
    // The deposit entry comes first.
    QCOMPARE(captions, (QStringList{u"会员存款"_s, u"会员提现"_s}));
}

void TestMemberMoneyScreens::depositShowsBonusBeforeConfirming_data()
{
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("credited");
    QTest::addColumn<QString>("points");
    QTest::addColumn<qint64>("balanceFen");

    // Methods (100, 20) and (500, 150); 1 point for every full 100 yuan.
    QTest::newRow("largest reached threshold") << u"650"_s << u"800"_s << u"6"_s << qint64(85000);
    // 499 reaches only the 100 threshold, four full times, so 4 × 20 = 80 is added and 579 is
    // credited. That gives 4 points and 5000 + 57900 = 62900 fen.
    QTest::newRow("smaller threshold, four times")
        << u"499"_s << u"579"_s << u"4"_s << qint64(62900);
    // 500 reaches the 500 threshold exactly once: 650 credited, 5 points, 70000 fen.
    QTest::newRow("exactly a threshold") << u"500"_s << u"650"_s << u"5"_s << qint64(70000);
    // 99 reaches no threshold and earns no points, so only 99 is added: 14900 fen.
    QTest::newRow("below every threshold") << u"99"_s << u"99"_s << u"0"_s << qint64(14900);
}

void TestMemberMoneyScreens::depositShowsBonusBeforeConfirming()
{
    QFETCH(QString, received);
    QFETCH(QString, credited);
    QFETCH(QString, points);
    QFETCH(qint64, balanceFen);

    // Points are switched on and counted per 100 yuan.
    m_home->setConfig(SysconfigKeys::Points::Start, u"1"_s);
    m_home->setConfig(SysconfigKeys::Points::RecordMode, u"1"_s);
    m_home->setConfig(SysconfigKeys::Points::RecordYuan, u"100"_s);
    open<MemberDeposit>();
    // query looks the member up through the screen; the number field then shows C2 and focus moves
    // to the received amount.
    query(u"C2"_s);
    QCOMPARE(text(u"memberNumberLineEdit"_s), u"C2"_s);
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"receivedLineEdit"_s)->hasFocus());

    // Right after typing, the credited and points fields already hold the computed values.
    typeInto(u"receivedLineEdit"_s, received);
    QCOMPARE(text(u"receivedLineEdit"_s), received);
    // Shown as typed, before anything is asked or written.
    QCOMPARE(text(u"creditedLineEdit"_s), credited);
    QCOMPARE(text(u"pointsLineEdit"_s), points);
    QVERIFY(MessageBox::shown().isEmpty());
    // Nothing is stored yet: still 50 yuan.
    QCOMPARE(balance(u"C2"_s), qint64(5000));

    // Yes to the deposit question.
    MessageBox::setNextAnswer(true);
    click(u"depositPushButton"_s);
    // Exactly two boxes: the question, then the success message.
    QCOMPARE(MessageBox::shownTexts(), (QStringList{DepositService::confirmQuestion(u"C2"_s),
                                                    u"恭喜您, 会员 ''C2'' 的存款成功!"_s}));
    QCOMPARE(MessageBox::shown().first().title, u"存款确认"_s);
    QCOMPARE(balance(u"C2"_s), balanceFen);
    // Points are added to the 4 that C2 already had.
    QCOMPARE(
        m_home->scalar(u"SELECT Points1 FROM CustomerInfo WHERE CardsName1 = 'C2'"_s).toLongLong(),
        4 + points.toLongLong());
    QCOMPARE(depositRows(), qint64(1));
    // The logged-in user is recorded as the operator.
    QCOMPARE(m_home->scalar(u"SELECT Operator FROM Deposit"_s).toString(), u"cashier01"_s);
    // Not closing: cleared for the next deposit.
    QVERIFY(m_screen->isVisible());
    QCOMPARE(text(u"memberNumberLineEdit"_s), QString());
    // The amount fields reset to "0" while the member number empties.
    QCOMPARE(text(u"receivedLineEdit"_s), u"0"_s);
    QCOMPARE(text(u"creditedLineEdit"_s), u"0"_s);
}

void TestMemberMoneyScreens::depositAnsweredNoWritesNothing()
{
    open<MemberDeposit>();
    query(u"C2"_s);
    typeInto(u"receivedLineEdit"_s, u"650"_s);
    // No to the question: nothing is written and the member stays loaded for another try.
    MessageBox::setNextAnswer(false);
    click(u"depositPushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{DepositService::confirmQuestion(u"C2"_s)});
    QCOMPARE(balance(u"C2"_s), qint64(5000));
    QCOMPARE(depositRows(), qint64(0));
    QCOMPARE(text(u"memberNumberLineEdit"_s), u"C2"_s);
}

void TestMemberMoneyScreens::depositRefusals_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");

    // No member is checked before the amount. An empty amount has its own message, separate from
    // one below 1. Focus goes to the field to correct: the number search when there is no member,
    // the received amount otherwise.
    QTest::newRow("no member") << QString() << QString()
                               << u"对不起, 未查询到会员信息, 请核查后再操作!"_s
                               << u"numberLineEdit"_s;
    QTest::newRow("nothing received")
        << u"C2"_s << QString() << u"对不起, 您还未输入实收金额, 请输入!"_s
        << u"receivedLineEdit"_s;
    QTest::newRow("zero received")
        << u"C2"_s << u"0"_s << u"对不起, 实收金额不能小于1, 请重新输入!"_s
        << u"receivedLineEdit"_s;
}

void TestMemberMoneyScreens::depositRefusals()
{
    QFETCH(QString, member);
    QFETCH(QString, received);
    QFETCH(QString, message);
    QFETCH(QString, focused);

    open<MemberDeposit>();
    if (!member.isEmpty()) {
        query(member);
    }
    // setText skips the validator, so empty and "0" arrive exactly as given.
    CHILD(QLineEdit, m_screen.get(), u"receivedLineEdit"_s)->setText(received);
    // Drops any box the query showed, so only the deposit button's refusal is counted.
    MessageBox::clearShown();
    click(u"depositPushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QVERIFY(CHILD(QLineEdit, m_screen.get(), focused)->hasFocus());
    // C2 stays at 50 yuan and no Deposit row appears.
    QCOMPARE(balance(u"C2"_s), qint64(5000));
    QCOMPARE(depositRows(), qint64(0));
}

void TestMemberMoneyScreens::countCardIsClearedAway()
{
    open<MemberDeposit>();
    // C1 is a count card, so the query shows countCardMessage, clears the loaded member and sends
    // focus back to the number search.
    query(u"C1"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{DepositService::countCardMessage()});
    QCOMPARE(text(u"memberNumberLineEdit"_s), QString());
    QCOMPARE(text(u"cardTypeLineEdit"_s), QString());
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"numberLineEdit"_s)->hasFocus());
}

void TestMemberMoneyScreens::depositReceiptPrintsWhenAsked()
{
    const QString folder = m_home->root() + u"/printed"_s;
    // Prints go to PDF files in folder, so the test can see that a receipt was produced.
    m_home->context().flags.PrintName = ReceiptService::pdfTarget(folder);
    // Prepaid printing is on, which adds the print question after the deposit.
    m_home->setConfig(SysconfigKeys::Printer::Prepaid, u"1"_s);
    open<MemberDeposit>();
    query(u"C2"_s);
    typeInto(u"receivedLineEdit"_s, u"100"_s);
    MessageBox::setNextAnswer(true);  // the deposit
    MessageBox::setNextAnswer(true);  // the receipt
    click(u"depositPushButton"_s);
    const QStringList texts = MessageBox::shownTexts();
    QVERIFY2(texts.contains(DepositService::printQuestion()), qPrintable(texts.join(u" | "_s)));
    // 100 reaches the 100 threshold once, so 120 yuan is credited: 5000 + 12000 = 17000 fen.
    QCOMPARE(balance(u"C2"_s), qint64(17000));
    // At least one file in folder shows that the receipt printed.
    QVERIFY(!QDir(folder).entryList(QDir::Files).isEmpty());
}

void TestMemberMoneyScreens::passwordFieldOnlyForMembersWithPassword_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("shown");

    QTest::newRow("with password") << u"C3"_s << true;
    QTest::newRow("without password") << u"C2"_s << false;
}

void TestMemberMoneyScreens::passwordFieldOnlyForMembersWithPassword()
{
    QFETCH(QString, member);
    QFETCH(bool, shown);

    open<MemberWithdrawal>();
    auto* password = CHILD(QLineEdit, m_screen.get(), u"passwordLineEdit"_s);
    // Hidden before any member is loaded.
    QVERIFY(!password->isVisible());
    query(member);
    // Shown only for C3, whose pass1 holds a cipher; C2's pass1 is NULL.
    QCOMPARE(password->isVisible(), shown);
    QCOMPARE(CHILD(QLabel, m_screen.get(), u"passwordLabel"_s)->isVisible(), shown);
    // After the query, focus moves to the amount in both cases.
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"amountLineEdit"_s)->hasFocus());
    // Clearing the member hides the password field again.
    click(u"clearPushButton"_s);
    QVERIFY(!password->isVisible());
}

void TestMemberMoneyScreens::refusedWithdrawalWritesNothing_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<QString>("emptied");

    // A wrong password is refused, and the password field is emptied and focused.
    QTest::newRow("wrong password")
        << u"C3"_s << u"50"_s << u"9999"_s << WithdrawalService::WrongPasswordMessage
        << u"passwordLineEdit"_s << u"passwordLineEdit"_s;
    // 50.01 yuan is one fen over C2's 50, so the shortfall check works to the fen; the amount
    // field is emptied.
    QTest::newRow("more than the balance")
        << u"C2"_s << u"50.01"_s << QString() << WithdrawalService::ShortfallMessage
        << u"amountLineEdit"_s << u"amountLineEdit"_s;
    // With no member, focus goes to the number search; emptied is blank, so no field is checked.
    QTest::newRow("no member") << QString() << u"5"_s << QString()
                               << WithdrawalService::NoMemberMessage << u"numberLineEdit"_s
                               << QString();
}

void TestMemberMoneyScreens::refusedWithdrawalWritesNothing()
{
    QFETCH(QString, member);
    QFETCH(QString, amount);
    QFETCH(QString, password);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    QFETCH(QString, emptied);

    open<MemberWithdrawal>();
    if (!member.isEmpty()) {
        query(member);
    }
    typeInto(u"amountLineEdit"_s, amount);
    // The field accepted the typed amount, so the refusal comes from the withdrawal itself.
    QCOMPARE(text(u"amountLineEdit"_s), amount);
    // A password is typed only for rows that give one, since only C3 shows the field.
    if (!password.isEmpty()) {
        typeInto(u"passwordLineEdit"_s, password);
    }
    // Only the withdraw button's boxes are compared.
    MessageBox::clearShown();
    click(u"withdrawPushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QVERIFY(CHILD(QLineEdit, m_screen.get(), focused)->hasFocus());
    if (!emptied.isEmpty()) {
        QCOMPARE(text(emptied), QString());
    }
    // Neither balance changes and no Deposit row is written.
    QCOMPARE(balance(u"C2"_s), qint64(5000));
    QCOMPARE(balance(u"C3"_s), qint64(10000));
    QCOMPARE(depositRows(), qint64(0));
}

void TestMemberMoneyScreens::wholeBalanceWithdrawalLeavesZero()
{
    open<MemberWithdrawal>();
    query(u"C3"_s);
    // C3 holds exactly 100 yuan.
    typeInto(u"amountLineEdit"_s, u"100"_s);
    // Backspace and letters are not taken by the amount field.
    QTest::keyClick(CHILD(QLineEdit, m_screen.get(), u"amountLineEdit"_s), Qt::Key_Backspace);
    QTest::keyClicks(CHILD(QLineEdit, m_screen.get(), u"amountLineEdit"_s), u"x-"_s);
    QCOMPARE(text(u"amountLineEdit"_s), u"100"_s);
    // The password that matches C3's cipher.
    typeInto(u"passwordLineEdit"_s, u"1234"_s);
    MessageBox::setNextAnswer(true);
    // Enter in the password field runs the withdrawal.
    QTest::keyClick(CHILD(QLineEdit, m_screen.get(), u"passwordLineEdit"_s), Qt::Key_Return);
    QCOMPARE(MessageBox::shownTexts(), (QStringList{WithdrawalService::question(u"C3"_s),
                                                    WithdrawalService::SuccessMessage}));
    QCOMPARE(MessageBox::shown().first().title, u"提现确认"_s);
    // 100 yuan taken from 100 leaves 0.
    QCOMPARE(balance(u"C3"_s), qint64(0));
    QCOMPARE(depositRows(), qint64(1));
    // The withdrawal is stored in Deposit with a negative Cash equal to the whole balance in fen.
    QCOMPARE(m_home->scalar(u"SELECT Cash FROM Deposit WHERE MemberNO = 'C3'"_s).toLongLong(),
             qint64(-10000));
    // Auto-close is off, so the screen stays open and resets: the member number empties and the
    // password field is hidden again.
    QVERIFY(m_screen->isVisible());
    QCOMPARE(text(u"memberNumberLineEdit"_s), QString());
    QVERIFY(!CHILD(QLineEdit, m_screen.get(), u"passwordLineEdit"_s)->isVisible());
}

void TestMemberMoneyScreens::autoCloseBoxClosesAndIsRemembered()
{
    // Auto-close is on for withdrawal only; the deposit key stays "0" from init.
    m_home->setConfig(SysconfigKeys::FormAutoClose::Withdrawal, u"1"_s);
    open<MemberWithdrawal>();
    // The box starts from the stored key.
    QVERIFY(CHILD(QCheckBox, m_screen.get(), u"autoCloseCheckBox"_s)->isChecked());
    query(u"C2"_s);
    typeInto(u"amountLineEdit"_s, u"20"_s);
    MessageBox::setNextAnswer(true);
    // Return in the amount field runs the withdrawal, since C2 shows no password field. Taking 20
    // of C2's 50 yuan leaves 3000 fen.
    QTest::keyClick(CHILD(QLineEdit, m_screen.get(), u"amountLineEdit"_s), Qt::Key_Return);
    QCOMPARE(balance(u"C2"_s), qint64(3000));
    // With the box checked, the screen hides after a success.
    QVERIFY(!m_screen->isVisible());

    // Replaces m_screen, deleting the hidden withdrawal screen.
    open<MemberDeposit>();
    auto* box = CHILD(QCheckBox, m_screen.get(), u"autoCloseCheckBox"_s);
    QVERIFY(!box->isChecked());
    box->setChecked(true);
    // Leaving through the return button stores the box's state, which is read back from sysconfig
    // below.
    click(u"returnPushButton"_s);
    QVERIFY(!m_screen->isVisible());
    QVERIFY(
        m_home->context().sysconfig().readBool(SysconfigKeys::FormAutoClose::MemberDeposit, false));
}

// QTEST_MAIN creates the application and runs every private slot, calling init before and cleanup
// after each one.
QTEST_MAIN(TestMemberMoneyScreens)
#include "tst_member_money_screens.moc"
