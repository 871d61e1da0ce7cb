/*
 * Exercises the change dialog that closes a sale, on a fresh installation seeded with two members
 * and an 85-yuan basket. Each test opens the dialog through open(), which sets the
 * combined-payment flag and builds the sale request, then drives the payment fields with real key
 * events through type(). Checks read the fields back with text() and the database through
 * balanceFen() and count(). A refused or abandoned payment must leave the record tables empty, the
 * basket at two lines and the balance at 20000 fen. open() clears the MessageBox log, so only the
 * dialog's own messages are compared.
 */
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "core/frontdesk/checkout_service.h"
#include "core/receipts/receipt_service.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/frontdesk/change_window.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/pdf_text.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The change window driven from the keyboard: what the fields do while the
// cashier types, what "支  付" writes and says, and that leaving writes
// nothing.
class TestChangeWindow : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void payment_data();
    void payment();
    void leavingWritesNothing_data();
    void leavingWritesNothing();
    void walkInHasNoMemberCard();
    void fieldsFollowTheKeys();
    void spaceMovesTheFocus_data();
    void spaceMovesTheFocus();
    void receiptShowsTheTender();
    void messageOnlyForAMemberWithAPhone_data();
    void messageOnlyForAMemberWithAPhone();

private:
    void open(bool member, bool combined = false);
    // Types into a payment field as the cashier does: the field entered
    // (its text selected), then the keys.
    void type(const QString& field, const QString& keys);
    QString text(const QString& field);
    qint64 balanceFen();
    qint64 count(const QString& table);

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<ChangeWindow> m_window;
};

// Runs before each test, so every test starts from a new installation. M1 has a mobile number and
// 7 points, and M2 a fixed line; both hold 20000 fen. The basket is 2 × 3000 + 1 × 2500 = 8500
// fen, the 85 yuan every payment case owes.
void TestChangeWindow::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_home->context().session.LoginUser = u"cashier01"_s;
    QSqlQuery insert(m_home->db());
    QVERIFY(insert.exec(
        u"INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1, TEL1, Balance, Points1) "
        "VALUES ('M1', '储值/折扣卡', '张三', '13800138000', 20000, 7), "
        "('M2', '储值/折扣卡', '李四', '0755-1234', 20000, 0)"_s));
    // 85 yuan in the till's basket.
    QVERIFY(
        insert.exec(u"INSERT INTO ConsumerTempTable (ProCode, ProName, Barcode, MeasurementUnit, "
                    u"Qs, UnitPrice) "
                    "VALUES ('P1', '洗发水', '6900000000011', '瓶', 2, 3000), "
                    "('P2', '毛巾', '6900000000028', '条', 1, 2500)"_s));
}

void TestChangeWindow::cleanup()
{
    // The window goes first because it was built on the installation's context.
    m_window.reset();
    m_home.reset();
}

void TestChangeWindow::open(bool member, bool combined)
{
    // Combined mode lets several payment fields hold amounts at once; otherwise typing in one
    // field zeroes the other two, as fieldsFollowTheKeys checks.
    m_home->setConfig(SysconfigKeys::UserConfiguration::FederationMode, combined ? u"1"_s : u"0"_s);
    SaleRequest request;
    request.memberNumber = member ? u"M1"_s : QString();
    request.sum = u"85"_s;
    request.favorable = u"0"_s;
    request.paid = u"85"_s;
    // A member sale passes a balance of 200 yuan, matching M1's 20000 fen; a walk-in passes none.
    m_window = std::make_unique<ChangeWindow>(
        m_home->context(), request,
        member ? std::optional<Decimal>(Decimal::fromInt(200)) : std::nullopt);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    // Cleared after the window is up, so messages raised while opening are not counted against the
    // test.
    MessageBox::clearShown();
}

void TestChangeWindow::type(const QString& field, const QString& keys)
{
    auto* edit = child<QLineEdit>(m_window.get(), field);
    QVERIFY(edit != nullptr);
    edit->setFocus();
    // Selecting first makes the keys replace the field's current text, such as the opening 0,
    // rather than append to it.
    edit->selectAll();
    QTest::keyClicks(edit, keys);
}

QString TestChangeWindow::text(const QString& field)
{
    auto* edit = child<QLineEdit>(m_window.get(), field);
    // A missing field yields a marker string, so the comparison fails with a readable value
    // instead of dereferencing null.
    return edit == nullptr ? u"<missing>"_s : edit->text();
}

qint64 TestChangeWindow::balanceFen()
{
    return m_home->scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = 'M1'"_s)
        .toLongLong();
}

qint64 TestChangeWindow::count(const QString& table)
{
    // The table name is concatenated into the SQL; callers pass only fixed table names.
    return m_home->scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
}

void TestChangeWindow::payment_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<bool>("combined");
    // Field, keys; in the order typed.
    QTest::addColumn<QStringList>("typing");
    QTest::addColumn<QString>("change");
    // Empty when the payment goes through.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<qint64>("cashPay");
    QTest::addColumn<qint64>("memberCardPay");
    QTest::addColumn<qint64>("bankCardPay");

    // Record amounts are in fen and the change in yuan. CashPay stays 8500 when 100 is tendered:
    // the record keeps the amount due, not the cash handed over.
    QTest::newRow("cash 100 of 85")
        << false << false << QStringList{u"cashEdit"_s, u"100"_s} << u"15"_s << QString()
        << qint64(8500) << qint64(0) << qint64(0);
    QTest::newRow("cash 85 of 85, no change")
        << false << false << QStringList{u"cashEdit"_s, u"85"_s} << u"0"_s << QString()
        << qint64(8500) << qint64(0) << qint64(0);
    QTest::newRow("cash with one decimal")
        << true << false << QStringList{u"cashEdit"_s, u"90.5"_s} << u"5.5"_s << QString()
        << qint64(8500) << qint64(0) << qint64(0);
    QTest::newRow("member card 85")
        << true << false << QStringList{u"memberCardEdit"_s, u"85"_s} << u"0"_s << QString()
        << qint64(0) << qint64(8500) << qint64(0);
    // Typing into the bank field zeroes the cash already typed, so only the bank card pays.
    QTest::newRow("bank card 85 after cash typed")
        << true << false << QStringList{u"cashEdit"_s, u"100"_s, u"bankCardEdit"_s, u"85"_s}
        << u"0"_s << QString() << qint64(0) << qint64(0) << qint64(8500);
    // Combined: 50 + 40 = 90 against 85 gives change 5, and the record books cash as 85 - 50 = 35,
    // that is 3500 fen.
    QTest::newRow("combined: card 50 and cash 40")
        << true << true << QStringList{u"memberCardEdit"_s, u"50"_s, u"cashEdit"_s, u"40"_s}
        << u"5"_s << QString() << qint64(3500) << qint64(5000) << qint64(0);
    // 30 + 50 + 5 = 85 exactly, so there is no change and each means is booked as typed.
    QTest::newRow("combined: bank 30, card 50, cash 5")
        << true << true << QStringList{u"bankCardEdit"_s, u"30"_s,       u"memberCardEdit"_s,
                                       u"50"_s,           u"cashEdit"_s, u"5"_s}
        << u"0"_s << QString() << qint64(500) << qint64(5000) << qint64(3000);
    // Outside combined mode, a member card payment short of the due is refused, although the
    // change field still shows 0.
    QTest::newRow("single means: member card 50 of 85")
        << true << false << QStringList{u"memberCardEdit"_s, u"50"_s} << u"0"_s
        << u"支付金额不正确, 请重新输入!"_s << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("cash short of the due")
        << false << false << QStringList{u"cashEdit"_s, u"80"_s} << u"-5"_s
        << u"支付金额不正确, 请重新输入!"_s << qint64(0) << qint64(0) << qint64(0);
    // 50 + 30 = 80 of 85, so the change reads -5 and the payment is refused.
    QTest::newRow("combined: short by 5")
        << true << true << QStringList{u"memberCardEdit"_s, u"50"_s, u"cashEdit"_s, u"30"_s}
        << u"-5"_s << u"支付金额不正确, 请重新输入!"_s << qint64(0) << qint64(0) << qint64(0);
}

void TestChangeWindow::payment()
{
    QFETCH(bool, member);
    QFETCH(bool, combined);
    QFETCH(QStringList, typing);
    QFETCH(QString, change);
    QFETCH(QString, refusal);
    QFETCH(qint64, cashPay);
    QFETCH(qint64, memberCardPay);
    QFETCH(qint64, bankCardPay);

    open(member, combined);
    QCOMPARE(text(u"dueEdit"_s), u"85"_s);
    // The list holds field and keys pairs; the i + 1 < size test means a trailing unpaired entry
    // is never typed.
    for (qsizetype i = 0; i + 1 < typing.size(); i += 2) {
        type(typing.at(i), typing.at(i + 1));
    }
    QCOMPARE(text(u"changeEdit"_s), change);

    // Enter pays: "支  付" is the default button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // A refusal must show only its message with the default timeout and keep the window open with
    // no outcome. It must leave the database untouched.
    if (!refusal.isEmpty()) {
        QCOMPARE(MessageBox::shownTexts(), QStringList{refusal});
        QCOMPARE(MessageBox::last().timeoutMs, MessageBox::DefaultTimeoutMs);
        QVERIFY(m_window->isVisible());
        QVERIFY(!m_window->outcome().has_value());
        QCOMPARE(count(u"ConsumerRecord"_s), 0);
        QCOMPARE(count(u"ConsumerRecordList"_s), 0);
        QCOMPARE(count(u"ConsumerTempTable"_s), 2);
        QCOMPARE(balanceFen(), 20000);
        return;
    }

    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    QVERIFY(m_window->outcome().has_value());
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    // An exact payment pays silently; otherwise exactly one change message appears, with a timeout
    // of 0.
    if (change == u"0"_s) {
        QVERIFY2(shown.isEmpty(), qPrintable(MessageBox::shownTexts().join(u'|')));
    } else {
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).title, u"现金找零"_s);
        QCOMPARE(shown.at(0).text, QString(u"现金找零："_s + change + u" 元。"_s));
        QCOMPARE(shown.at(0).timeoutMs, 0);
    }

    QSqlQuery row(m_home->db());
    QVERIFY(
        row.exec(u"SELECT SerialNO, MemberCode, MemberName, PaidMoney, CashPay, MCardPay, "
                 "CreditCardPay, Cashier FROM ConsumerRecord"_s));
    QVERIFY(row.next());
    // The record serial is the outcome's serial prefixed with CP. A walk-in is stored with member
    // code - and the walk-in name.
    QCOMPARE(row.value(0).toString(), QString(u"CP"_s + m_window->outcome()->serial));
    QCOMPARE(row.value(1).toString(), member ? u"M1"_s : u"-"_s);
    QCOMPARE(row.value(2).toString(), member ? u"张三"_s : u"非会员制"_s);
    QCOMPARE(row.value(3).toLongLong(), 8500);
    QCOMPARE(row.value(4).toLongLong(), cashPay);
    QCOMPARE(row.value(5).toLongLong(), memberCardPay);
    QCOMPARE(row.value(6).toLongLong(), bankCardPay);
    QCOMPARE(row.value(7).toString(), u"cashier01"_s);
    QVERIFY(!row.next());
    // There is one line row per basket item, and the basket is emptied. Only the member card part
    // comes off M1's balance.
    QCOMPARE(count(u"ConsumerRecordList"_s), 2);
    QCOMPARE(count(u"ConsumerTempTable"_s), 0);
    QCOMPARE(balanceFen(), 20000 - memberCardPay);
}

void TestChangeWindow::leavingWritesNothing_data()
{
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("返  回") << false;
    QTest::newRow("Esc") << true;
}

// Esc and the return button both reject the dialog after cash has been typed. Neither may show a
// message or write anything.
void TestChangeWindow::leavingWritesNothing()
{
    QFETCH(bool, byEsc);
    open(true);
    type(u"cashEdit"_s, u"100"_s);
    if (byEsc) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        CHILD(QPushButton, m_window.get(), u"returnButton"_s)->click();
    }
    QCOMPARE(m_window->result(), int(QDialog::Rejected));
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_window->outcome().has_value());
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(count(u"ConsumerRecord"_s), 0);
    QCOMPARE(count(u"ConsumerRecordList"_s), 0);
    QCOMPARE(count(u"ConsumerTempTable"_s), 2);
    QCOMPARE(balanceFen(), 20000);
}

void TestChangeWindow::walkInHasNoMemberCard()
{
    open(false);
    auto* memberCard = child<QLineEdit>(m_window.get(), u"memberCardEdit"_s);
    QVERIFY(memberCard != nullptr);
    // For a walk-in the member card field is disabled and stays 0 even while cash is typed; 90 -
    // 85 leaves change 5.
    QVERIFY(!memberCard->isEnabled());
    QCOMPARE(memberCard->text(), u"0"_s);
    type(u"cashEdit"_s, u"90"_s);
    QCOMPARE(memberCard->text(), u"0"_s);
    QCOMPARE(text(u"changeEdit"_s), u"5"_s);

    // A member shown: the field takes amounts.
    m_window.reset();
    // The previous window is reset first, so only the new one exists while open() waits for it to
    // become active.
    open(true);
    memberCard = child<QLineEdit>(m_window.get(), u"memberCardEdit"_s);
    QVERIFY(memberCard != nullptr);
    QVERIFY(memberCard->isEnabled());
    QCOMPARE(memberCard->maxLength(), 12);
}

void TestChangeWindow::fieldsFollowTheKeys()
{
    open(true);
    // The window opens on the cash field, "0" selected.
    auto* cash = child<QLineEdit>(m_window.get(), u"cashEdit"_s);
    QVERIFY(cash != nullptr);
    QCOMPARE(QApplication::focusWidget(), cash);
    QCOMPARE(cash->selectedText(), u"0"_s);
    QCOMPARE(m_window->pos(), QPoint(20, 20));

    // One means only: a key in one field sets the other two to "0".
    type(u"cashEdit"_s, u"100"_s);
    // Typing 8 into the bank field resets cash to 0, so the change is 8 - 85 = -77.
    type(u"bankCardEdit"_s, u"8"_s);
    QCOMPARE(text(u"cashEdit"_s), u"0"_s);
    QCOMPARE(text(u"bankCardEdit"_s), u"8"_s);
    QCOMPARE(text(u"changeEdit"_s), u"-77"_s);

    // A bank card amount above the due is emptied at once; leaving the
    // empty field sets "0".
    auto* bank = child<QLineEdit>(m_window.get(), u"bankCardEdit"_s);
    QVERIFY(bank != nullptr);
    // Appending 6 makes 86, above the due of 85, so the field is emptied. Moving focus to cash
    // then refills it with 0.
    QTest::keyClicks(bank, u"6"_s);
    QCOMPARE(bank->text(), QString());
    cash->setFocus();
    QCOMPARE(bank->text(), u"0"_s);

    // Over "0" without a selection only "." or backspace is taken; one
    // decimal at most, one dot, no minus.
    bank->setFocus();
    // With no selection the caret follows the 0, and digits are refused there. A dot gives 0., and
    // of .55 only one 5 is kept; a second dot and a minus are ignored.
    bank->deselect();
    QTest::keyClicks(bank, u"5"_s);
    QCOMPARE(bank->text(), u"0"_s);
    QTest::keyClicks(bank, u".55"_s);
    QCOMPARE(bank->text(), u"0.5"_s);
    QTest::keyClicks(bank, u".-"_s);
    QCOMPARE(bank->text(), u"0.5"_s);

    // At most 12 characters.
    type(u"cashEdit"_s, u"1234567890123"_s);
    // The thirteenth key is dropped by the 12-character limit.
    QCOMPARE(text(u"cashEdit"_s), u"123456789012"_s);
}

void TestChangeWindow::spaceMovesTheFocus_data()
{
    QTest::addColumn<bool>("member");
    QTest::addColumn<QStringList>("order");
    // Space cycles through the payment fields and wraps back to cash; the walk-in order skips the
    // disabled member card field.
    QTest::newRow("member") << true
                            << QStringList{u"cashEdit"_s, u"bankCardEdit"_s, u"memberCardEdit"_s,
                                           u"cashEdit"_s};
    QTest::newRow("walk-in") << false
                             << QStringList{u"cashEdit"_s, u"bankCardEdit"_s, u"cashEdit"_s};
}

void TestChangeWindow::spaceMovesTheFocus()
{
    QFETCH(bool, member);
    QFETCH(QStringList, order);
    open(member);
    for (qsizetype i = 0; i < order.size(); ++i) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused != nullptr);
        QCOMPARE(focused->objectName(), order.at(i));
        // Space is never typed.
        QCOMPARE(static_cast<QLineEdit*>(focused)->text(), u"0"_s);
        QTest::keyClick(focused, Qt::Key_Space);
    }
}

void TestChangeWindow::receiptShowsTheTender()
{
    const QString folder = m_home->root() + u"/printed"_s;
    // Printing is routed to PDF files in a folder of the installation and enabled for sales, so
    // the receipt can be read back as text.
    m_home->context().flags.PrintName = ReceiptService::pdfTarget(folder);
    m_home->setConfig(SysconfigKeys::Printer::IsPrint, u"1"_s);
    m_home->setConfig(SysconfigKeys::Printer::Spending, u"1"_s);
    open(true);
    type(u"cashEdit"_s, u"100"_s);
    CHILD(QPushButton, m_window.get(), u"payButton"_s)->click();
    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"现金找零：15 元。"_s});

    const QStringList files = QDir(folder).entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The expected strings have no separators: 1.洗发水23060 is item 1, quantity 2, price 30 and
    // amount 60 run together, from basket row P1.
    const QString printed = PdfText::compactText(folder + u'/' + files.first());
    // The cash as tendered, while the record keeps 85.
    for (const QString& expected : QStringList{
             u"消费编号：CP"_s + m_window->outcome()->serial, u"应收：85元"_s, u"现金支付：100元"_s,
             u"会员卡支付：0元"_s, u"会员编号：M1"_s, u"原积分：7分"_s, u"1.洗发水23060"_s}) {
        QVERIFY2(printed.contains(expected), qPrintable(expected + u" in "_s + printed));
    }
    QCOMPARE(m_home->scalar(u"SELECT CashPay FROM ConsumerRecord"_s).toLongLong(), 8500);
}

void TestChangeWindow::messageOnlyForAMemberWithAPhone_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("asked");
    // The question is expected only for M1, whose number is a mobile; M2's 0755-1234 and a walk-in
    // get no question.
    QTest::newRow("member with a mobile number") << u"M1"_s << true;
    QTest::newRow("member with a fixed line") << u"M2"_s << false;
    QTest::newRow("walk-in") << QString() << false;
}

void TestChangeWindow::messageOnlyForAMemberWithAPhone()
{
    QFETCH(QString, member);
    QFETCH(bool, asked);
    // Sending is switched on for sales, with a template, so paying can lead to the 是否发送短信?
    // question.
    m_home->setConfig(SysconfigKeys::SMS::SpendingSend, u"1"_s);
    m_home->setConfig(SysconfigKeys::SMS::SpendingMode, u"0"_s);
    m_home->setConfig(SysconfigKeys::SMS::SpendingInfo, u"尊敬的会员@, 您本次消费$元。"_s);

    SaleRequest request;
    request.memberNumber = member;
    request.sum = u"85"_s;
    request.paid = u"85"_s;
    m_window = std::make_unique<ChangeWindow>(
        m_home->context(), request,
        member.isEmpty() ? std::nullopt : std::optional<Decimal>(Decimal::fromInt(200)));
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    MessageBox::clearShown();
    type(u"cashEdit"_s, u"85"_s);
    MessageBox::setNextAnswer(false);  // not sent: no gateway needed
    CHILD(QPushButton, m_window.get(), u"payButton"_s)->click();

    QCOMPARE(m_window->result(), int(QDialog::Accepted));
    const QStringList expected = asked ? QStringList{u"是否发送短信?"_s} : QStringList{};
    QCOMPARE(MessageBox::shownTexts(), expected);
}

QTEST_MAIN(TestChangeWindow)
#include "tst_change_window.moc"
