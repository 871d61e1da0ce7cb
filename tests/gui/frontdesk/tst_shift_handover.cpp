/*
 * Tests the cashier shift-handover screen on an installation whose clock is fixed at 18:00 on
 * 2014-05-12. The installation is seeded with two sales and one deposit, so every figure the
 * screen shows can be derived. A handover needs the next cashier's password and then a yes to the
 * confirmation box. Only after that is a row written to Including, the session switched to the
 * next cashier and, when the print box is ticked, a PDF receipt written into a folder under the
 * installation. Refusals and declines must leave the table, the session and the folder untouched,
 * and every close must write the print box state back to the config.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include "core/frontdesk/shift_handover_service.h"
#include "core/receipts/receipt_service.h"
#include "core/shell/password_cipher.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/frontdesk/shift_handover.h"
#include "gui/shell/main_window.h"
#include "gui/shell/screens.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/pdf_text.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
namespace Printer = SysconfigKeys::Printer;

// The handover screen driven from the keyboard: the figures it shows, the
// password check before the question, the row, the new operator and the
// shift receipt only after the row.
class TestShiftHandover : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void isOnTheMenuAndChangesTheOperator();
    void opensWithFiguresAndPasswordFocused();
    void handoverByKeyboard();
    void refusedOrDeclinedWritesNothing_data();
    void refusedOrDeclinedWritesNothing();
    void menuHandoverAppliesTheNextOperatorsRights();
    void printBoxIsWrittenBackOnEveryClose_data();
    void printBoxIsWrittenBackOnEveryClose();

private:
    // Prepares sql and binds values positionally, in order. A failed statement fails the running
    // test, but QVERIFY2 returns only from this helper, so the caller goes on.
    void exec(const QString& sql, const QVariantList& values = {});
    // The screen is kept in m_screen so label() can search it and cleanup can destroy it.
    ShiftHandover* open();
    qint64 shiftRows() { return m_home->scalar(u"SELECT COUNT(*) FROM Including"_s).toLongLong(); }
    // Lists full paths in the PDF folder; an empty list means no receipt was printed.
    QStringList printedFiles() const;
    // Returns <missing> for an absent label, so the comparison fails with a readable value instead
    // of dereferencing null.
    QString label(const QString& name);

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<ShiftHandover> m_screen;
    QString m_folder;
};

void TestShiftHandover::exec(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(m_home->db());
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

void TestShiftHandover::init()
{
    // The fixed time sets the serial GZ20140512180000 and the end of the period.
    m_home = std::make_unique<TempInstallation>(QDateTime(QDate(2014, 5, 12), QTime(18, 0, 0)));
    QVERIFY(m_home->isValid());
    // admin is the operator handing over. Later checks look for this session being replaced or
    // kept.
    m_home->context().session = {u"admin"_s, u"超级用户"_s, u"岚拓"_s};
    m_folder = m_home->root() + u"/printed"_s;
    // Receipts are written as PDF files into m_folder, which printedFiles reads back.
    m_home->context().flags.PrintName = ReceiptService::pdfTarget(m_folder);
    m_home->setConfig(Printer::PrintShift, u"1"_s);
    // Passwords are stored encrypted. The same cipher text is given to both users, so 8888 is the
    // password typed throughout.
    const Result<QString> cipher = EncryptString(u"8888"_s);
    QVERIFY(cipher);
    // Only cashier02 is in the cashier group. clerk shows that other groups are left out of the
    // next-operator list.
    exec(
        u"INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) VALUES "
        "('cashier02', ?, '收银员', '李四'), ('clerk', ?, '运营组', '王五')"_s,
        {*cipher, *cipher});
    // Cash 85; member card 40.5 and bank card 10.
    exec(
        u"INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, PaidMoney, "
        "CashPay, MCardPay, CreditCardPay, Points, Cashier, QueryDate, AddDatetime) VALUES "
        "('20140512090000', '-', '非会员', 8500, 8500, 8500, 0, 0, 0, 'admin', '2014/05/12', "
        "'20140512090000'), "
        "('20140512100000', 'C1', '张三', 5050, 5050, 0, 4050, 1000, 5, 'admin', '2014/05/12', "
        "'20140512100000')"_s);
    // The deposit of 10000 hundredths shows as 100 and counts as cash. Cash income is therefore
    // 185 = 85 of sales cash + 100 of deposit.
    exec(
        u"INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, querydate, "
        "adddatetime) VALUES ('20140512110000', 'C1', 10000, 10000, 0, 'admin', '2014/05/12', "
        "'2014/05/12 11:00:00')"_s);
}

void TestShiftHandover::cleanup()
{
    // The screen is destroyed before the installation whose context it was built on.
    m_screen.reset();
    m_home.reset();
}

ShiftHandover* TestShiftHandover::open()
{
    m_screen = std::make_unique<ShiftHandover>(m_home->context());
    m_screen->show();
    // Waiting for exposure lets focus and key events reach the screen; a timeout only warns.
    if (!QTest::qWaitForWindowExposed(m_screen.get())) {
        qWarning("screen not exposed");
    }
    return m_screen.get();
}

QStringList TestShiftHandover::printedFiles() const
{
    QStringList files;
    for (const QString& name : QDir(m_folder).entryList(QDir::Files)) {
        files << m_folder + u'/' + name;
    }
    return files;
}

QString TestShiftHandover::label(const QString& name)
{
    auto* found = child<QLabel>(m_screen.get(), name);
    return found == nullptr ? u"<missing>"_s : found->text();
}

void TestShiftHandover::isOnTheMenuAndChangesTheOperator()
{
    QStringList captions;
    for (const ScreenEntry& entry : shiftScreens()) {
        captions << entry.caption;
        // Only the handover entry may change the operator.
        QCOMPARE(entry.changesOperator, entry.caption == u"收银交班"_s);
    }
    QCOMPARE(captions, (QStringList{u"收银交班"_s, u"班次查询"_s, u"会员消费查询明细表"_s,
                                    u"会员计次消费查询明细表"_s}));
}

void TestShiftHandover::opensWithFiguresAndPasswordFocused()
{
    ShiftHandover* screen = open();
    QCOMPARE(screen->windowTitle(), u"收银交班"_s);
    QCOMPARE(label(u"serialLabel"_s), u"GZ20140512180000"_s);
    QCOMPARE(label(u"periodLabel"_s), u"2013/12/01 00:00:01 - 2014/05/12 18:00:00"_s);
    QCOMPARE(label(u"consumptionTotalLabelCaption"_s), u"消费总额："_s);
    // The sales total is 135.5 = 85 + 50.5. Member-card spending counts in this total but not in
    // the cash or bank-card figures.
    QCOMPARE(label(u"consumptionTotalLabel"_s), u"135.5 元"_s);
    QCOMPARE(label(u"depositTotalLabel"_s), u"100 元"_s);
    QCOMPARE(label(u"countsConsumedLabel"_s), u"0 次"_s);
    QCOMPARE(label(u"cashIncomeLabel"_s), u"185 元"_s);
    QCOMPARE(label(u"bankCardIncomeLabel"_s), u"10 元"_s);
    QCOMPARE(label(u"cashHandedOverLabel"_s), u"185 元"_s);
    QCOMPARE(label(u"operatorLabel"_s), u"admin"_s);

    auto* shiftName = CHILD(QComboBox, screen, u"shiftNameComboBox"_s);
    QCOMPARE(shiftName->currentText(), u"早班"_s);
    QCOMPARE(shiftName->count(), 3);
    QVERIFY(!shiftName->isEditable());
    // Cashiers only.
    auto* next = CHILD(QComboBox, screen, u"nextOperatorComboBox"_s);
    // clerk is outside the cashier group, so the list has one entry.
    QCOMPARE(next->count(), 1);
    QCOMPARE(next->currentText(), u"cashier02"_s);
    auto* password = CHILD(QLineEdit, screen, u"passwordLineEdit"_s);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QCOMPARE(password->maxLength(), 18);
    QCOMPARE(CHILD(QLineEdit, screen, u"remarkLineEdit"_s)->maxLength(), 255);
    // The password field has focus on opening, so typing and Return alone complete a handover.
    QCOMPARE(screen->focusWidget(), password);
    QVERIFY(CHILD(QCheckBox, screen, u"printCheckBox"_s)->isChecked());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestShiftHandover::handoverByKeyboard()
{
    ShiftHandover* screen = open();
    CHILD(QLineEdit, screen, u"remarkLineEdit"_s)->insert(u"抽屉已清点"_s);
    auto* password = CHILD(QLineEdit, screen, u"passwordLineEdit"_s);
    QTest::keyClicks(password, u"8888"_s);
    // Answers the confirmation box that the handover raises.
    MessageBox::setNextAnswer(true);
    QTest::keyClick(password, Qt::Key_Return);

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);
    QCOMPARE(MessageBox::last().title, u"交班确认"_s);
    QCOMPARE(MessageBox::last().text, u"您正在进行工作交班，是否继续?"_s);
    // A yes writes the row and closes the screen as accepted.
    QCOMPARE(screen->result(), int(QDialog::Accepted));
    QVERIFY(!screen->isVisible());

    QCOMPARE(shiftRows(), 1);
    QSqlQuery row(m_home->db());
    QVERIFY(
        row.exec(u"SELECT SerialNo, ShiftName, StartTime, EndTime, TCMoney, TMoney, "
                 "CashIncome, CreditCIncome, operator, Notes, QueryDate FROM Including"_s));
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toString(), u"GZ20140512180000"_s);
    QCOMPARE(row.value(1).toString(), u"早班"_s);
    QCOMPARE(row.value(2).toString(), u"2013/12/01 00:00:01"_s);
    QCOMPARE(row.value(3).toString(), u"2014/05/12 18:00:00"_s);
    // Amounts are stored in hundredths: 13550 of sales, 10000 of deposits, 18500 of cash and 1000
    // by bank card.
    QCOMPARE(row.value(4).toLongLong(), 13550);
    QCOMPARE(row.value(5).toLongLong(), 10000);
    QCOMPARE(row.value(6).toLongLong(), 18500);
    QCOMPARE(row.value(7).toLongLong(), 1000);
    QCOMPARE(row.value(8).toString(), u"admin"_s);
    QCOMPARE(row.value(9).toString(), u"抽屉已清点"_s);
    QCOMPARE(row.value(10).toString(), u"2014/05/12"_s);

    // The next cashier with the group that selects the rights.
    const OperatorSession& session = m_home->context().session;
    QCOMPARE(session.LoginUser, u"cashier02"_s);
    QCOMPARE(session.DeptName, u"收银员"_s);
    QCOMPARE(session.EmployeeName, u"李四"_s);

    // Printing was switched on in init, so exactly one PDF is written after the row.
    const QStringList files = printedFiles();
    QCOMPARE(files.size(), 1);
    const QString text = PdfText::compactText(files.first());
    QVERIFY2(text.contains(u"班次流水号：GZ20140512180000"_s), qPrintable(text));
    QVERIFY2(text.contains(u"135.5"_s), qPrintable(text));
    QVERIFY2(text.contains(u"admin"_s), qPrintable(text));
}

void TestShiftHandover::refusedOrDeclinedWritesNothing_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("withCashier");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QStringList>("messages");

    // A wrong password fails before the question. Answering No declines at the question. With no
    // cashier there is nobody to hand over to.
    QTest::newRow("wrong password")
        << u"1234"_s << true << true
        << QStringList{ShiftHandoverService::failedMessage(u"cashier02"_s)};
    QTest::newRow("answered No") << u"8888"_s << true << false
                                 << QStringList{u"您正在进行工作交班，是否继续?"_s};
    QTest::newRow("no cashier") << u"8888"_s << false << true
                                << QStringList{ShiftHandoverService::noCashierMessage()};
}

void TestShiftHandover::refusedOrDeclinedWritesNothing()
{
    QFETCH(QString, password);
    QFETCH(bool, withCashier);
    QFETCH(bool, answer);
    QFETCH(QStringList, messages);

    if (!withCashier) {
        // Removing the cashier group's users leaves the next-operator list empty.
        exec(u"DELETE FROM AdminInfo WHERE DeptName = '收银员'"_s);
    }
    ShiftHandover* screen = open();
    auto* field = CHILD(QLineEdit, screen, u"passwordLineEdit"_s);
    QTest::keyClicks(field, password);
    MessageBox::setNextAnswer(answer);
    CHILD(QPushButton, screen, u"handOverPushButton"_s)->click();

    QCOMPARE(MessageBox::shownTexts(), messages);
    QCOMPARE(shiftRows(), 0);
    QCOMPARE(m_home->context().session.LoginUser, u"admin"_s);
    QCOMPARE(m_home->context().session.DeptName, u"超级用户"_s);
    QVERIFY(printedFiles().isEmpty());
    QVERIFY(screen->isVisible());
    // After a wrong password the message shows for 5 seconds, and the field is refocused with its
    // text selected for retyping.
    if (withCashier && answer) {
        QCOMPARE(MessageBox::last().timeoutMs, 5000);
        QCOMPARE(screen->focusWidget(), field);
        QCOMPARE(field->selectedText(), password);
    }
}

void TestShiftHandover::menuHandoverAppliesTheNextOperatorsRights()
{
    // Rights 0 takes these two menus away from the cashier group, so the switch to cashier02 must
    // disable them.
    exec(
        u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
        "MenuCaptions IN ('会员存款', '前台收银')"_s);
    // Printing is off, so the menu path writes no receipt.
    m_home->setConfig(Printer::PrintShift, u"0"_s);
    MainWindow window(m_home->context());
    window.startSession();
    window.show();
    QVERIFY(window.menuAction(u"会员存款"_s)->isEnabled());
    if (!window.isFrontDeskShown()) {
        window.toggleFrontDesk();
    }
    QVERIFY(window.isFrontDeskShown());

    bool driven = false;
    // The menu opens the handover screen modally. It is driven from a zero-delay timer that fires
    // inside that modal loop.
    QTimer::singleShot(0, &window, [&driven] {
        auto* screen = qobject_cast<ShiftHandover*>(QApplication::activeModalWidget());
        if (screen == nullptr) {
            return;
        }
        driven = true;
        auto* password = screen->findChild<QLineEdit*>(u"passwordLineEdit"_s);
        QTest::keyClicks(password, u"8888"_s);
        MessageBox::setNextAnswer(true);
        QTest::keyClick(password, Qt::Key_Return);
        // Closes the screen even when the handover did not happen.
        if (screen->isVisible()) {
            screen->reject();
        }
    });
    window.menuAction(u"收银交班"_s)->trigger();

    QVERIFY(driven);
    QCOMPARE(shiftRows(), 1);
    // The operator label shows the employee name of the new session.
    QCOMPARE(window.findChild<QLabel*>(u"operatorLabel"_s)->text(), u"李四"_s);
    QVERIFY(!window.menuAction(u"会员存款"_s)->isEnabled());
    // The next cashier may not use the till: it is not left open for them.
    QVERIFY(!window.isFrontDeskShown());
}

void TestShiftHandover::printBoxIsWrittenBackOnEveryClose_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("handOver");

    // Each row stores one value and then flips the box, so the stored value must end up inverted.
    QTest::newRow("ticked off, cancelled") << u"1"_s << false;
    QTest::newRow("ticked on, cancelled") << u"0"_s << false;
    QTest::newRow("ticked off, handed over") << u"1"_s << true;
}

void TestShiftHandover::printBoxIsWrittenBackOnEveryClose()
{
    QFETCH(QString, stored);
    QFETCH(bool, handOver);

    m_home->setConfig(Printer::PrintShift, stored);
    ShiftHandover* screen = open();
    auto* box = CHILD(QCheckBox, screen, u"printCheckBox"_s);
    QCOMPARE(box->isChecked(), stored == u"1"_s);
    box->click();
    if (handOver) {
        QTest::keyClicks(CHILD(QLineEdit, screen, u"passwordLineEdit"_s), u"8888"_s);
        CHILD(QPushButton, screen, u"handOverPushButton"_s)->click();
        QCOMPARE(shiftRows(), 1);
    } else {
        CHILD(QPushButton, screen, u"cancelPushButton"_s)->click();
        QCOMPARE(shiftRows(), 0);
    }
    QVERIFY(!screen->isVisible());
    // The default equals the old value, so only a real write-back returns the flipped one.
    QCOMPARE(m_home->context().sysconfig().readBool(Printer::PrintShift, stored == u"1"_s),
             stored != u"1"_s);
    // Cancelled or unticked: no receipt.
    QVERIFY(printedFiles().isEmpty());
}

QTEST_MAIN(TestShiftHandover)
#include "tst_shift_handover.moc"
