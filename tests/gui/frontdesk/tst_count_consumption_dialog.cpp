/*
 * Exercises the count-consumption dialog against a temporary installation seeded with two members,
 * in member mode (opened with a looked-up record) and walk-in mode (opened with none). Each test
 * opens the dialog through open(), types into named line edits, queues answers for the message-box
 * recorder, presses Return or clicks a button, and then checks the shown messages, the member's
 * remaining count and the rows in ConsumerTimeRecord and ConsumerRecord. Receipt tests route
 * printing to a PDF folder and read its text back. init() and cleanup() rebuild the installation
 * and the dialog for every test, so no test sees another's rows.
 */
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "core/members/member_lookup.h"
#include "core/receipts/receipt_service.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/frontdesk/count_consumption_dialog.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/pdf_text.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// "消费次数" driven from the keyboard, for a displayed member and for a
// walk-in customer: the fields, the question, what is written and printed.
class TestCountConsumptionDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void memberConsumption_data();
    void memberConsumption();
    void walkInFieldsFollowEachOther();
    void walkInConsumption_data();
    void walkInConsumption();
    void usesTakeWholeNumbersOnly();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void memberReceiptAndMessage();
    void walkInReceiptAndNoMessage();

private:
    void open(const QString& member);
    void type(const QString& field, const QString& keys);
    QString text(const QString& field);
    qint64 remaining(const QString& member);
    qint64 count(const QString& table);
    void printToPdf();
    QString printed();

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<CountConsumptionDialog> m_dialog;
    QString m_folder;
};

// Seeds C1, a count-only card with 5 uses and no balance, and C2, a combined card with 2 uses and
// a balance of 5000; the cashier name set here is expected later as the operator.
void TestCountConsumptionDialog::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_home->context().session.LoginUser = u"cashier01"_s;
    QSqlQuery insert(m_home->db());
    QVERIFY(insert.exec(
        u"INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1, TEL1, Balance, Budget1) "
        "VALUES ('C1', '计次卡', '张三', '13800138000', 0, 5), "
        "('C2', '储值/折扣/计次卡', '李四', '', 5000, 2)"_s));
}

// The dialog is destroyed before the installation, because the dialog was built on the
// installation's context.
void TestCountConsumptionDialog::cleanup()
{
    m_dialog.reset();
    m_home.reset();
}

// An empty member opens walk-in mode; otherwise the record is looked up by card number and handed
// in, and a failed lookup stops the test at the QVERIFY. Waiting for activation makes later key
// clicks reach the dialog, and clearing the recorder leaves only the messages the test itself
// causes.
void TestCountConsumptionDialog::open(const QString& member)
{
    std::optional<MemberRecord> shown;
    if (!member.isEmpty()) {
        const Result<MemberRecord> found = MemberLookup(m_home->db()).byNumber(member);
        QVERIFY(found.ok());
        shown = *found;
    }
    m_dialog = std::make_unique<CountConsumptionDialog>(m_home->context(), shown);
    m_dialog->show();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    MessageBox::clearShown();
}

// Selecting everything first makes the keys replace the field's text, though the dialog's input
// filters still decide which keys are taken.
void TestCountConsumptionDialog::type(const QString& field, const QString& keys)
{
    auto* edit = child<QLineEdit>(m_dialog.get(), field);
    QVERIFY(edit != nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, keys);
}

// Returns a marker instead of crashing when the field is absent, so a QCOMPARE reports the missing
// name.
QString TestCountConsumptionDialog::text(const QString& field)
{
    auto* edit = child<QLineEdit>(m_dialog.get(), field);
    return edit == nullptr ? u"<missing>"_s : edit->text();
}

// Budget1 holds a member's remaining uses.
qint64 TestCountConsumptionDialog::remaining(const QString& member)
{
    return m_home->scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = ?"_s, {member})
        .toLongLong();
}

qint64 TestCountConsumptionDialog::count(const QString& table)
{
    return m_home->scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
}

// Sends receipts to a PDF folder under the installation root and turns on both the general print
// switch and the spending receipt; the dialog must be opened after this call.
void TestCountConsumptionDialog::printToPdf()
{
    m_folder = m_home->root() + u"/printed"_s;
    m_home->context().flags.PrintName = ReceiptService::pdfTarget(m_folder);
    m_home->setConfig(SysconfigKeys::Printer::IsPrint, u"1"_s);
    m_home->setConfig(SysconfigKeys::Printer::Spending, u"1"_s);
}

// Anything other than exactly one file is returned as a count, such as "<0 receipts>", so a failed
// contains() check shows why.
QString TestCountConsumptionDialog::printed()
{
    const QStringList files = QDir(m_folder).entryList(QDir::Files);
    if (files.size() != 1) {
        return u"<%1 receipts>"_s.arg(files.size());
    }
    return PdfText::compactText(m_folder + u'/' + files.first());
}

void TestCountConsumptionDialog::memberConsumption_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("uses");  // typed; empty: left at "1"
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<qint64>("left");

    // C1 starts at 5 uses: one use leaves 4, five leave 0, and six are refused with the count
    // still at 5; C2's two uses of two leave 0.
    QTest::newRow("one use") << u"C1"_s << QString() << true << QString() << qint64(4);
    QTest::newRow("all that remain, leaving 0")
        << u"C1"_s << u"5"_s << true << QString() << qint64(0);
    QTest::newRow("combined card") << u"C2"_s << u"2"_s << true << QString() << qint64(0);
    QTest::newRow("more than remain")
        << u"C1"_s << u"6"_s << true << u"对不起! 余次不足, 请充值后再进行消费!"_s << qint64(5);
    // Answering No to the question writes nothing, so C1 stays at 5.
    QTest::newRow("answered No") << u"C1"_s << u"2"_s << false << QString() << qint64(5);
}

void TestCountConsumptionDialog::memberConsumption()
{
    QFETCH(QString, member);
    QFETCH(QString, uses);
    QFETCH(bool, answer);
    QFETCH(QString, refusal);
    QFETCH(qint64, left);

    const qint64 before = remaining(member);
    open(member);
    auto* group = child<QGroupBox>(m_dialog.get(), u"memberGroupBox"_s);
    QVERIFY(group != nullptr);
    QCOMPARE(group->title(), u"会员信息"_s);
    // Member mode has no amount due field; that field only exists for walk-ins.
    QVERIFY(m_dialog->findChild<QLineEdit*>(u"dueEdit"_s) == nullptr);
    QCOMPARE(text(u"memberNumberEdit"_s), member);
    QCOMPARE(text(u"remainingEdit"_s), QString::number(before));
    QCOMPARE(text(u"usesEdit"_s), u"1"_s);
    if (!uses.isEmpty()) {
        type(u"usesEdit"_s, uses);
    }

    MessageBox::setNextAnswer(answer);
    // Return on whatever has focus triggers the default button, so no button is clicked directly.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);  // "消 费" is the default

    // A refusal replaces the confirmation question: only the refusal text is recorded.
    if (!refusal.isEmpty()) {
        QCOMPARE(MessageBox::shownTexts(), QStringList{refusal});
    } else {
        const QList<MessageBox::Shown> shown = MessageBox::shown();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).kind, MessageBox::Kind::Question);
        QCOMPARE(shown.at(0).title, u"计次消费确认"_s);
        QCOMPARE(shown.at(0).text, u"正在进行计次消费, 是否继续?"_s);
    }
    QCOMPARE(remaining(member), left);

    // Only an accepted, unrefused consumption closes the dialog and fills outcome(); every other
    // row leaves it open with no ConsumerTimeRecord row.
    const bool done = refusal.isEmpty() && answer;
    QCOMPARE(m_dialog->isVisible(), !done);
    QCOMPARE(m_dialog->outcome().has_value(), done);
    QCOMPARE(count(u"ConsumerRecord"_s), 0);  // a member's uses carry no money row
    if (!done) {
        QCOMPARE(count(u"ConsumerTimeRecord"_s), 0);
        return;
    }
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->outcome()->remainingAfter, left);
    QSqlQuery row(m_home->db());
    QVERIFY(
        row.exec(u"SELECT SerialNO, CardName1, MemberName, CardType, CTimes, Operator1 "
                 "FROM ConsumerTimeRecord"_s));
    QVERIFY(row.next());
    // The stored serial is the outcome's serial with a "TCP" prefix.
    QCOMPARE(row.value(0).toString(), QString(u"TCP"_s + m_dialog->outcome()->serial));
    QCOMPARE(row.value(1).toString(), member);
    QCOMPARE(row.value(3).toString(), member == u"C1"_s ? u"计次卡"_s : u"储值/折扣/计次卡"_s);
    // CTimes is the uses taken, e.g. 5 − 4 = 1 for the "one use" row.
    QCOMPARE(row.value(4).toLongLong(), before - left);
    QCOMPARE(row.value(5).toString(), u"cashier01"_s);
    QVERIFY(!row.next());
}

void TestCountConsumptionDialog::walkInFieldsFollowEachOther()
{
    open(QString());
    auto* group = child<QGroupBox>(m_dialog.get(), u"customerGroupBox"_s);
    QVERIFY(group != nullptr);
    QCOMPARE(group->title(), u"顾客信息"_s);
    QCOMPARE(text(u"usesEdit"_s), u"1"_s);
    QCOMPARE(text(u"dueEdit"_s), QString());
    QCOMPARE(text(u"cashEdit"_s), u"0"_s);
    QCOMPARE(text(u"bankCardEdit"_s), u"0"_s);

    // Cash follows due minus bank card: due 30 gives cash 30, bank 10 gives cash 20, and cash 7.5
    // moves bank to 30 − 7.5 = 22.5.
    type(u"dueEdit"_s, u"30"_s);
    QCOMPARE(text(u"cashEdit"_s), u"30"_s);
    type(u"bankCardEdit"_s, u"10"_s);
    QCOMPARE(text(u"cashEdit"_s), u"20"_s);
    type(u"cashEdit"_s, u"7.5"_s);
    QCOMPARE(text(u"bankCardEdit"_s), u"22.5"_s);

    // Over "0" without a selection only "." or backspace is taken; leaving
    // an empty field sets "0".
    auto* cash = child<QLineEdit>(m_dialog.get(), u"cashEdit"_s);
    QVERIFY(cash != nullptr);
    cash->selectAll();
    QTest::keyClick(cash, Qt::Key_Backspace);
    QCOMPARE(cash->text(), QString());
    // Typing into usesEdit moves focus away from the emptied cash field, which is what refills it
    // with "0".
    type(u"usesEdit"_s, u"2"_s);
    QCOMPARE(cash->text(), u"0"_s);
    cash->setFocus();
    cash->deselect();
    QTest::keyClicks(cash, u"5"_s);
    QCOMPARE(cash->text(), u"0"_s);
    // After "0." only one decimal is kept, so the second "5" is refused and the text stays "0.5".
    QTest::keyClicks(cash, u".55"_s);
    QCOMPARE(cash->text(), u"0.5"_s);
}

void TestCountConsumptionDialog::walkInConsumption_data()
{
    // Field, keys; in the order typed ("\b" is backspace).
    QTest::addColumn<QStringList>("typing");
    QTest::addColumn<QString>("refusal");  // empty: written
    QTest::addColumn<QString>("focused");  // after a refusal
    QTest::addColumn<qint64>("cashFen");
    QTest::addColumn<qint64>("bankFen");

    // Due 12 with cash 7.5 leaves the bank card at 4.5; the amounts are stored in fen, 750 and
    // 450.
    QTest::newRow("12 = 7.5 + 4.5") << QStringList{u"dueEdit"_s, u"12"_s, u"cashEdit"_s, u"7.5"_s}
                                    << QString() << QString() << qint64(750) << qint64(450);
    QTest::newRow("all in cash, 3 uses")
        << QStringList{u"usesEdit"_s, u"3"_s, u"dueEdit"_s, u"30"_s} << QString() << QString()
        << qint64(3000) << qint64(0);
    QTest::newRow("due 12.5 is not whole")
        << QStringList{u"dueEdit"_s, u"12.5"_s} << u"对不起! 输入错误!"_s << u"dueEdit"_s
        << qint64(0) << qint64(0);
    QTest::newRow("due 0") << QStringList{u"dueEdit"_s, u"0"_s} << u"应收金额不能为0!"_s
                           << u"dueEdit"_s << qint64(0) << qint64(0);
    // Emptying cash after due 12 leaves the payment short of the amount due, so it is refused and
    // the focus returns to cash.
    QTest::newRow("cash emptied: not paid")
        << QStringList{u"dueEdit"_s, u"12"_s, u"cashEdit"_s, u"\b"_s} << u"对不起! 输入错误!"_s
        << u"cashEdit"_s << qint64(0) << qint64(0);
    // With uses emptied and due never filled, Return shows no message at all and moves focus to
    // dueEdit.
    QTest::newRow("due and uses empty: no message")
        << QStringList{u"usesEdit"_s, u"\b"_s} << QString() << u"dueEdit"_s << qint64(0)
        << qint64(0);
}

void TestCountConsumptionDialog::walkInConsumption()
{
    QFETCH(QStringList, typing);
    QFETCH(QString, refusal);
    QFETCH(QString, focused);
    QFETCH(qint64, cashFen);
    QFETCH(qint64, bankFen);

    open(QString());
    // Entries are read in field, keys pairs; a trailing unpaired entry is ignored by the i + 1
    // bound.
    for (qsizetype i = 0; i + 1 < typing.size(); i += 2) {
        type(typing.at(i), typing.at(i + 1));
    }
    MessageBox::setNextAnswer(true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    // A non-empty expected focus marks every row where the dialog must stay open and nothing may
    // be written.
    if (!focused.isEmpty()) {
        const QStringList expected = refusal.isEmpty() ? QStringList{} : QStringList{refusal};
        QCOMPARE(MessageBox::shownTexts(), expected);
        QVERIFY(m_dialog->isVisible());
        QVERIFY(QApplication::focusWidget() != nullptr);
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(count(u"ConsumerTimeRecord"_s), 0);
        QCOMPARE(count(u"ConsumerRecord"_s), 0);
        return;
    }

    QCOMPARE(MessageBox::shownTexts(), QStringList{u"正在进行计次消费, 是否继续?"_s});
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QVERIFY(m_dialog->outcome().has_value());
    const QString serial = u"TCP"_s + m_dialog->outcome()->serial;
    const qint64 uses = m_dialog->outcome()->uses;

    QSqlQuery row(m_home->db());
    QVERIFY(
        row.exec(u"SELECT SerialNO, CardName1, MemberName, CardType, CTimes "
                 "FROM ConsumerTimeRecord"_s));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), serial);
    // A walk-in row carries "-" as its card and a fixed non-member name and card type.
    QCOMPARE(row.value(1).toString(), u"-"_s);
    QCOMPARE(row.value(2).toString(), u"非会员制"_s);
    QCOMPARE(row.value(3).toString(), u"计次卡"_s);
    QCOMPARE(row.value(4).toLongLong(), uses);
    QVERIFY(!row.next());

    QVERIFY(
        row.exec(u"SELECT SerialNO, MemberCode, MemberName, PaidMoney, Points, CashPay, "
                 "MCardPay, CreditCardPay FROM ConsumerRecord"_s));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), serial);
    QCOMPARE(row.value(1).toString(), u"-"_s);
    QCOMPARE(row.value(2).toString(), u"计次消费"_s);
    // PaidMoney is the sum of the two payments in fen, e.g. 750 + 450 = 1200, and Points equals
    // the uses taken.
    QCOMPARE(row.value(3).toLongLong(), cashFen + bankFen);
    QCOMPARE(row.value(4).toLongLong(), uses);
    QCOMPARE(row.value(5).toLongLong(), cashFen);
    QCOMPARE(row.value(6).toLongLong(), 0);
    QCOMPARE(row.value(7).toLongLong(), bankFen);
    QVERIFY(!row.next());
}

void TestCountConsumptionDialog::usesTakeWholeNumbersOnly()
{
    // A member opening puts focus on usesEdit, so its filters are tested without clicking it
    // first.
    open(u"C1"_s);
    auto* uses = child<QLineEdit>(m_dialog.get(), u"usesEdit"_s);
    QVERIFY(uses != nullptr);
    QCOMPARE(QApplication::focusWidget(), uses);
    QCOMPARE(uses->maxLength(), 10);

    // No "0" in front, no dot, no letters.
    type(u"usesEdit"_s, u"0"_s);
    // A leading "0" typed over the selected "1" is refused, so "1" stays.
    QCOMPARE(uses->text(), u"1"_s);
    type(u"usesEdit"_s, u"2.a0"_s);
    // The dot and the letter are dropped from "2.a0", leaving "20"; a "0" typed at the front is
    // refused next.
    QCOMPARE(uses->text(), u"20"_s);
    uses->setCursorPosition(0);
    QTest::keyClicks(uses, u"0"_s);
    QCOMPARE(uses->text(), u"20"_s);

    // Left empty it counts as 1 again.
    QTest::keyClicks(uses, u"\b"_s);
    uses->selectAll();
    QTest::keyClick(uses, Qt::Key_Backspace);
    QCOMPARE(uses->text(), QString());
    // Moving focus out of the emptied field is what restores "1".
    CHILD(QPushButton, m_dialog.get(), u"cancelButton"_s)->setFocus();
    QCOMPARE(uses->text(), u"1"_s);
}

void TestCountConsumptionDialog::cancelWritesNothing_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<bool>("byEsc");
    QTest::newRow("member, 取 消") << u"C1"_s << false;
    QTest::newRow("walk-in, Esc") << QString() << true;
}

void TestCountConsumptionDialog::cancelWritesNothing()
{
    QFETCH(QString, member);
    QFETCH(bool, byEsc);
    open(member);
    // Something is typed in either mode so that cancelling is shown to discard entered values, not
    // just an untouched form.
    if (member.isEmpty()) {
        type(u"dueEdit"_s, u"30"_s);
    } else {
        type(u"usesEdit"_s, u"3"_s);
    }
    if (byEsc) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    } else {
        CHILD(QPushButton, m_dialog.get(), u"cancelButton"_s)->click();
    }
    QCOMPARE(m_dialog->result(), int(QDialog::Rejected));
    QVERIFY(!m_dialog->outcome().has_value());
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(count(u"ConsumerTimeRecord"_s), 0);
    QCOMPARE(count(u"ConsumerRecord"_s), 0);
    // C1 is checked in both rows; in walk-in mode it proves no member was charged either.
    QCOMPARE(remaining(u"C1"_s), 5);
}

void TestCountConsumptionDialog::memberReceiptAndMessage()
{
    printToPdf();
    m_home->setConfig(SysconfigKeys::SMS::SpendingSend, u"1"_s);
    m_home->setConfig(SysconfigKeys::SMS::SpendingMode, u"0"_s);
    m_home->setConfig(SysconfigKeys::SMS::TimeSpendingInfo, u"尊敬的会员@, 您本次消费$次。"_s);
    open(u"C1"_s);
    type(u"usesEdit"_s, u"2"_s);
    // Queued answers are used in order: the first confirms the consumption, the second declines
    // the text-message question.
    MessageBox::setNextAnswer(true);   // consume
    MessageBox::setNextAnswer(false);  // no text message: no gateway needed
    CHILD(QPushButton, m_dialog.get(), u"consumeButton"_s)->click();

    QCOMPARE(MessageBox::shownTexts(),
             (QStringList{u"正在进行计次消费, 是否继续?"_s, u"是否发送短信?"_s}));
    // 5 − 2 leaves 3 uses, the figure the receipt must also show.
    QCOMPARE(remaining(u"C1"_s), 3);
    const QString receipt = printed();
    for (const QString& expected :
         QStringList{u"消费编号：TCP"_s + m_dialog->outcome()->serial, u"会员编号：C1"_s,
                     u"会员余次：3次"_s, u"消费次数：2次"_s, u"收银员：cashier01"_s}) {
        QVERIFY2(receipt.contains(expected), qPrintable(expected + u" in "_s + receipt));
    }
}

void TestCountConsumptionDialog::walkInReceiptAndNoMessage()
{
    printToPdf();
    m_home->setConfig(SysconfigKeys::SMS::SpendingSend, u"1"_s);
    m_home->setConfig(SysconfigKeys::SMS::SpendingMode, u"0"_s);
    m_home->setConfig(SysconfigKeys::SMS::TimeSpendingInfo, u"尊敬的会员@, 您本次消费$次。"_s);
    open(QString());
    type(u"dueEdit"_s, u"12"_s);
    type(u"bankCardEdit"_s, u"4.5"_s);
    QCOMPARE(text(u"cashEdit"_s), u"7.5"_s);
    MessageBox::setNextAnswer(true);
    CHILD(QPushButton, m_dialog.get(), u"consumeButton"_s)->click();

    // Although text messages are enabled exactly as for the member test, a walk-in is only asked
    // to confirm, never about a message.
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"正在进行计次消费, 是否继续?"_s});
    const QString receipt = printed();
    for (const QString& expected :
         QStringList{u"消费编号：TCP"_s + m_dialog->outcome()->serial, u"消费次数：1次"_s,
                     u"应收：12元"_s, u"现金支付：7.5元"_s, u"银行卡支付：4.5元"_s}) {
        QVERIFY2(receipt.contains(expected), qPrintable(expected + u" in "_s + receipt));
    }
}

QTEST_MAIN(TestCountConsumptionDialog)
#include "tst_count_consumption_dialog.moc"
