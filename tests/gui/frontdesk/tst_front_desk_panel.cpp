/*
 * Drives the till inside a full main window built on a temporary installation seeded with four
 * members and two products, checking what the cashier sees and what lands in the sale tables. Keys
 * go through press(), which reactivates the main window after a dialog; lookups go through the
 * lookup field; goods are put straight into the basket table by putInBasket(), bypassing the
 * quantity dialog, with the panel then told to reload. Modal dialogs opened by a key or click are
 * handled by onModal(), which queues a zero-time timer that runs inside the dialog's own event
 * loop, acts on the dialog, then rejects it if still open. Amounts in the database are in fen, so
 * 1110 is shown as 11.1.
 */
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/frontdesk/basket.h"
#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/front_desk_lookup.h"
#include "core/shell/password_cipher.h"
#include "core/shell/sysconfig_keys.h"
#include "core/stock/product_catalog.h"
#include "gui/frontdesk/change_window.h"
#include "gui/frontdesk/count_consumption_dialog.h"
#include "gui/frontdesk/front_desk_panel.h"
#include "gui/frontdesk/front_desk_status_list.h"
#include "gui/frontdesk/quantity_dialog.h"
#include "gui/shell/main_window.h"
#include "gui/shell/verify_password.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/portrait_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
using namespace SysconfigKeys;

namespace {

// Acts on the modal dialog of type T once it is up; any other modal
// window is closed so that the test cannot hang.
template <typename T>
void onModal(bool* seen, std::function<void(T*)> act)
{
    // The timer fires only once an event loop runs, which is the modal dialog's exec loop when the
    // triggering key opens one; when nothing modal opens it fires at the next processEvents.
    QTimer::singleShot(0, qApp, [seen, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // A modal of another type is closed without setting *seen, so the test fails on its
            // flag instead of blocking in an exec loop nobody ends.
            if (QWidget* other = QApplication::activeModalWidget()) {
                other->close();
            }
            return;
        }
        *seen = true;
        act(dialog);
        // Rejecting what the action left open lets exec() return so the triggering key press
        // completes.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

}  // namespace

// The till in the main window, driven as a cashier does: keys, lookups,
// the basket, settlement with and without the change window.
class TestFrontDeskPanel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void toggleAndWelcomePicture();
    void checkoutCounterShowsTheTillAtStart();
    void lookup_data();
    void lookup();
    void expiredMemberIsRefusedAndCleared();
    void countCardGoesStraightToCountConsumption();
    void countConsumptionAsksThePasswordAndRefreshesTheCount();
    void totalsFollowTheDiscount();
    void memberSaleThroughChangeWindow();
    void walkInSaleByKeyboardOnly();
    void refusalsWriteNothing();
    void enteringTheOtherModeEmptiesTheBasket();
    void enterInTheGridEditsTheQuantity();
    void statusListSaves();
    void memberScreensClearTheMember();
    void exitEmptiesALoadedBasket();

private:
    MainWindow* openWindow();
    FrontDeskPanel* panel() { return m_window->frontDesk(); }
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void lookUp(const QString& input);
    void putInBasket(const QString& code, int quantity, bool memberMode);
    QString text(const QString& name);
    qint64 count(const QString& table)
    {
        return m_home->scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
    }
    QVariant sale(const QString& column)
    {
        return m_home->scalar(u"SELECT "_s + column + u" FROM ConsumerRecord"_s);
    }

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<MainWindow> m_window;
};

// Receipt printing and text messages are off, so settlements raise no extra questions. M1 has a
// 0.85 discount and a balance of 10000; the second member's card number equals M1's phone; OLD's
// validity date lies before the others'; T1 is a count-only card with 4 uses. P001 costs 1110 at
// both prices with 50 in stock, P002 1250 or 1200 for members with 20 in stock.
void TestFrontDeskPanel::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_home->context().session = {u"cashier01"_s, u"超级用户"_s, u"收银员甲"_s};
    m_home->setConfig(Printer::Spending, u"0"_s);
    m_home->setConfig(SMS::SpendingSend, u"0"_s);
    QSqlQuery query(m_home->db());
    QVERIFY2(
        query.exec(u"INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1, Levels, "
                   "Balance, Budget1, Discount, Points1, TEL1, Validity1) VALUES "
                   "('M1', '储值/折扣卡', '张三', '金卡', 10000, 0, '0.85', 5, "
                   "'13800000001', '2015/05/12'), "
                   "('13800000001', '储值/折扣卡', '李四', '银卡', 5000, 0, '1', 0, "
                   "'13900000002', '2015/05/12'), "
                   "('OLD', '储值/折扣卡', '王五', '银卡', 5000, 0, '1', 0, '', '2014/05/12'), "
                   "('T1', '计次卡', '赵六', '银卡', 0, 4, '1', 0, '', '2015/05/12')"_s),
        qPrintable(query.lastError().text()));
    QVERIFY(query.exec(u"INSERT INTO ProductType (ParentID, ProType) VALUES (1, '饮料')"_s));
    QVERIFY2(
        query.exec(u"INSERT INTO ProductInfo (ProCode, ProName, PinyinCode, Barcode, "
                   "ProType, Inventory, MeasurementUnit, Cost, Price, MemberPrice, Notes) "
                   "VALUES ('P001', '可乐', 'KL', '6901', '饮料', 50, '瓶', 800, 1110, 1110, ''), "
                   "('P002', '雪碧', 'XB', '6902', '饮料', 20, '瓶', 800, 1250, 1200, '')"_s),
        qPrintable(query.lastError().text()));
    FileDialog::clearNextFileNames();
}

void TestFrontDeskPanel::cleanup()
{
    m_window.reset();
    m_home.reset();
}

// startSession runs before clearing the recorder, so messages raised while the session starts are
// not counted by the tests.
MainWindow* TestFrontDeskPanel::openWindow()
{
    m_window = std::make_unique<MainWindow>(m_home->context());
    m_window->show();
    if (!QTest::qWaitForWindowActive(m_window.get())) {
        qWarning("main window not active");
    }
    m_window->startSession();
    MessageBox::clearShown();
    return m_window.get();
}

// Keys go to the focus widget, or to the window itself when nothing has focus.
void TestFrontDeskPanel::press(int key, Qt::KeyboardModifiers modifiers)
{
    // Back at the till after a dialog: the window takes the keys again.
    if (!m_window->isActiveWindow()) {
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get())) {
            qWarning("main window not active again");
        }
    }
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target != nullptr ? target : m_window.get(), static_cast<Qt::Key>(key),
                    modifiers);
}

void TestFrontDeskPanel::lookUp(const QString& input)
{
    auto* edit = CHILD(QLineEdit, panel(), u"lookupLineEdit"_s);
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, input);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Writes the basket row through Basket directly, skipping the quantity dialog; reloadBasket makes
// the panel show what is now in the table.
void TestFrontDeskPanel::putInBasket(const QString& code, int quantity, bool memberMode)
{
    ProductCatalog catalog(m_home->db());
    const Result<Product> product = catalog.byCode(code);
    QVERIFY(product);
    Basket basket(m_home->db());
    const Result<QuantityPrompt> prompt = basket.promptForProduct(*product, memberMode, false);
    QVERIFY(prompt);
    QVERIFY(basket.confirm(*prompt, QString::number(quantity)));
    panel()->reloadBasket();
}

QString TestFrontDeskPanel::text(const QString& name)
{
    auto* edit = child<QLineEdit>(m_window.get(), name);
    return edit == nullptr ? u"<missing>"_s : edit->text();
}

void TestFrontDeskPanel::toggleAndWelcomePicture()
{
    openWindow();
    QAction* entry = m_window->menuAction(u"前台收银"_s);
    QVERIFY(entry->isEnabled());
    QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
    QCOMPARE(entry->text(), u"前台收银"_s);
    QVERIFY(!panel()->isVisible());

    entry->trigger();
    QVERIFY(m_window->isFrontDeskShown());
    QVERIFY(panel()->isVisible());
    QCOMPARE(entry->text(), u"欢迎界面"_s);
    QVERIFY(CHILD(QLineEdit, panel(), u"lookupLineEdit"_s)->hasFocus());
    QVERIFY(CHILD(QRadioButton, panel(), u"memberModeRadioButton"_s)->isChecked());

    // Ctrl+Z is the entry's shortcut, so it toggles the till back to the picture.
    press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!m_window->isFrontDeskShown());
    QVERIFY(!panel()->isVisible());
    QCOMPARE(entry->text(), u"前台收银"_s);

    // The till's keys sleep while the picture is shown.
    press(Qt::Key_F12);
    QVERIFY(MessageBox::shown().isEmpty());

    auto* picture = CHILD(QLabel, m_window.get(), u"welcomePictureLabel"_s);
    QCOMPARE(picture->toolTip(), u"单击图片进入前台收银"_s);
    QTest::mouseClick(picture, Qt::LeftButton);
    QVERIFY(panel()->isVisible());
    QCOMPARE(entry->text(), u"欢迎界面"_s);

    // F5 while the till is shown: refreshed, said, and the lookup focused.
    CHILD(QLineEdit, panel(), u"barcodeLineEdit"_s)->setFocus();
    press(Qt::Key_F5);
    QCOMPARE(MessageBox::last().text, u"系统数据刷新成功!"_s);
    QVERIFY(CHILD(QLineEdit, panel(), u"lookupLineEdit"_s)->hasFocus());
}

void TestFrontDeskPanel::checkoutCounterShowsTheTillAtStart()
{
    // CheckoutCounter set shows the till right after startup; SpendingAmount off makes the paid
    // field read-only.
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    m_home->setConfig(UserConfiguration::SpendingAmount, u"0"_s);
    openWindow();
    QVERIFY(m_window->isFrontDeskShown());
    QVERIFY(panel()->isVisible());
    // The entry's caption only follows the toggle.
    QCOMPARE(m_window->menuAction(u"前台收银"_s)->text(), u"前台收银"_s);
    for (const QString& name : {u"sumLineEdit"_s, u"favorableLineEdit"_s, u"paidLineEdit"_s}) {
        QVERIFY2(CHILD(QLineEdit, panel(), name)->isReadOnly(), qPrintable(name));
    }

    m_home->setConfig(UserConfiguration::SpendingAmount, u"1"_s);
    // F5 rereads the configuration, making the paid field editable.
    press(Qt::Key_F5);
    QVERIFY(!CHILD(QLineEdit, panel(), u"paidLineEdit"_s)->isReadOnly());
}

void TestFrontDeskPanel::lookup_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("number");  // empty: not found

    // Eleven characters are a phone number first, even when they are also
    // another member's number.
    QTest::newRow("phone before number") << u"13800000001"_s << u"M1"_s;
    QTest::newRow("phone") << u"13900000002"_s << u"13800000001"_s;
    QTest::newRow("lower case and blanks") << u"m 1"_s << u"M1"_s;
    // With ten characters the input is only matched as a card number, which does not exist.
    QTest::newRow("ten characters are no phone") << u"1380000000"_s << QString();
    QTest::newRow("unknown") << u"X9"_s << QString();
}

void TestFrontDeskPanel::lookup()
{
    QFETCH(QString, typed);
    QFETCH(QString, number);
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    openWindow();
    // A stand-in picture for members without a photo.
    QFile standIn(m_home->context().installation().memberPicturePath());
    QVERIFY(standIn.exists());

    // Both outcomes empty the lookup field; the number field holds the found card or stays empty.
    lookUp(typed);
    QCOMPARE(text(u"memberNumberLineEdit"_s), number);
    QCOMPARE(text(u"lookupLineEdit"_s), QString());
    if (number.isEmpty()) {
        QString asTyped = typed;
        // The not-found message is built from the input with its blanks removed.
        asTyped.remove(u' ');
        QCOMPARE(MessageBox::shownTexts(), QStringList{FrontDeskLookup::notFoundMessage(asTyped)});
        QCOMPARE(MessageBox::last().timeoutMs, MessageBox::DefaultTimeoutMs);
        QVERIFY(CHILD(QLineEdit, panel(), u"lookupLineEdit"_s)->hasFocus());
        return;
    }
    QVERIFY(MessageBox::shown().isEmpty());
    // A found member moves focus on to the barcode field, ready for goods.
    QVERIFY(CHILD(QLineEdit, panel(), u"barcodeLineEdit"_s)->hasFocus());
    QVERIFY(CHILD(PortraitBox, panel(), u"portraitLabel"_s)->hasPhoto());
    for (const QString& name : {u"nameLineEdit"_s, u"balanceLineEdit"_s, u"discountLineEdit"_s}) {
        QVERIFY2(CHILD(QLineEdit, panel(), name)->isReadOnly(), qPrintable(name));
    }
    if (number == u"M1"_s) {
        QCOMPARE(text(u"nameLineEdit"_s), u"张三"_s);
        // The balance of 10000 fen is shown as "100".
        QCOMPARE(text(u"balanceLineEdit"_s), u"100"_s);
        QCOMPARE(text(u"discountLineEdit"_s), u"0.85"_s);
        QCOMPARE(text(u"phoneLineEdit"_s), u"13800000001"_s);
        QCOMPARE(text(u"validUntilLineEdit"_s), u"2015/05/12"_s);
    }
}

void TestFrontDeskPanel::expiredMemberIsRefusedAndCleared()
{
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    // Without MPic.jpg a member without photo shows an empty frame.
    QVERIFY(QFile::remove(m_home->context().installation().memberPicturePath()));
    openWindow();
    lookUp(u"M1"_s);
    QVERIFY(!CHILD(PortraitBox, panel(), u"portraitLabel"_s)->hasPhoto());

    // Valid until today: expired since midnight.
    lookUp(u"OLD"_s);
    QCOMPARE(MessageBox::last().text, FrontDeskLookup::expiredMessage());
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Information);
    // The expiry notice uses timeout 0, unlike the not-found message's default timeout.
    QCOMPARE(MessageBox::last().timeoutMs, 0);
    QCOMPARE(text(u"memberNumberLineEdit"_s), QString());
    QCOMPARE(text(u"nameLineEdit"_s), QString());
}

void TestFrontDeskPanel::countCardGoesStraightToCountConsumption()
{
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    openWindow();
    bool seen = false;
    // Looking up a count-only card opens the dialog at once; the empty action leaves onModal to
    // reject it.
    onModal<CountConsumptionDialog>(&seen, [](CountConsumptionDialog*) {});
    lookUp(u"T1"_s);
    QVERIFY(seen);
    // Cancelled: the member stays on the till.
    QCOMPARE(text(u"memberNumberLineEdit"_s), u"T1"_s);

    // A count card buys no goods.
    CHILD(QPushButton, panel(), u"addPushButton"_s)->click();
    QCOMPARE(MessageBox::last().text, CheckoutService::countCardMessage());

    // A stored-value card never opens it, not even by F6.
    lookUp(u"M1"_s);
    bool opened = false;
    // M1 is a stored-value card, so F6 must not open the dialog and the flag stays false.
    onModal<CountConsumptionDialog>(&opened, [](CountConsumptionDialog*) {});
    press(Qt::Key_F6);
    QVERIFY(!opened);
    // Flushes the pending timer now, so it cannot fire inside a modal loop of a later test.
    QApplication::processEvents();
}

void TestFrontDeskPanel::countConsumptionAsksThePasswordAndRefreshesTheCount()
{
    // C3 is a combined card with 4 uses whose password is stored encrypted, the form
    // VerifyPassword checks against.
    const Result<QString> cipher = EncryptString(u"1234"_s);
    QVERIFY(cipher);
    QSqlQuery insert(m_home->db());
    insert.prepare(
        u"INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1, Balance, Budget1, "
        "Discount, Points1, Validity1, pass1) VALUES ('C3', '储值/折扣/计次卡', '王五', "
        "10000, 4, '1', 0, '2015/05/12', ?)"_s);
    insert.addBindValue(*cipher);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    openWindow();
    lookUp(u"C3"_s);
    // Not a count card only: it stays on the till.
    QCOMPARE(text(u"countsLineEdit"_s), u"4"_s);

    bool asked = false;
    bool consumed = false;
    // The inner handler is queued from inside the password dialog and fires in the next modal
    // loop, the count dialog opened after the password is accepted.
    onModal<VerifyPassword>(&asked, [&consumed](VerifyPassword* verify) {
        onModal<CountConsumptionDialog>(&consumed, [](CountConsumptionDialog* dialog) {
            QCOMPARE(CHILD(QLineEdit, dialog, u"remainingEdit"_s)->text(), u"4"_s);
            auto* uses = CHILD(QLineEdit, dialog, u"usesEdit"_s);
            uses->selectAll();
            QTest::keyClicks(uses, u"3"_s);
            MessageBox::setNextAnswer(true);
            CHILD(QPushButton, dialog, u"consumeButton"_s)->click();
        });
        QTest::keyClicks(CHILD(QLineEdit, verify, u"passwordLineEdit"_s), u"1234"_s);
        CHILD(QPushButton, verify, u"verifyPushButton"_s)->click();
    });
    press(Qt::Key_F6);
    QVERIFY(asked);
    // QTRY_VERIFY keeps the event loop running until the inner handler has consumed.
    QTRY_VERIFY(consumed);
    QCOMPARE(
        m_home->scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = 'C3'"_s).toLongLong(),
        1);
    // The till shows the stored count; the member stays.
    QCOMPARE(text(u"countsLineEdit"_s), u"1"_s);
    QCOMPARE(text(u"memberNumberLineEdit"_s), u"C3"_s);
    const QStringList lines = CHILD(FrontDeskStatusList, panel(), u"statusListWidget"_s)->lines();
    QCOMPARE(lines,
             QStringList{u"2014/05/12 09:30:00          消费成功! 会员 ''王五'' 消费了 3 次."_s});
}

void TestFrontDeskPanel::totalsFollowTheDiscount()
{
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    openWindow();
    // A basket left from before the member was looked up is priced for them.
    putInBasket(u"P001"_s, 3, true);
    QCOMPARE(text(u"paidLineEdit"_s), u"33.3"_s);
    lookUp(u"M1"_s);
    auto* basket = CHILD(DataGrid, panel(), u"basketDataGrid"_s);
    QCOMPARE(basket->rowCount(), 1);
    QCOMPARE(basket->footerText(u"SAM"_s), u"33.3"_s);
    QCOMPARE(basket->footerText(u"Qs"_s), u"3"_s);
    QCOMPARE(basket->footerText(u"Barcode"_s), u"总计:"_s);
    // 33.3 × 0.85 = 28.305, one decimal half to even.
    QCOMPARE(text(u"sumLineEdit"_s), u"33.3"_s);
    QCOMPARE(text(u"paidLineEdit"_s), u"28.3"_s);
    // The saving is the total minus the discounted amount, 33.3 − 28.3 = 5.
    QCOMPARE(text(u"favorableLineEdit"_s), u"5"_s);

    // A discount above the total empties both.
    auto* favorable = CHILD(QLineEdit, panel(), u"favorableLineEdit"_s);
    favorable->setFocus();
    favorable->selectAll();
    QTest::keyClicks(favorable, u"40"_s);
    // 40 exceeds the 33.3 total, so both the saving and the paid amount are emptied.
    QCOMPARE(text(u"favorableLineEdit"_s), QString());
    QCOMPARE(text(u"paidLineEdit"_s), QString());

    // The amount filter: one decimal only.
    auto* paid = CHILD(QLineEdit, panel(), u"paidLineEdit"_s);
    QCOMPARE(paid->maxLength(), 11);
    QTest::keyClicks(paid, u"20.55"_s);
    // The second decimal is refused, leaving 20.5; the saving then follows as 33.3 − 20.5 = 12.8.
    QCOMPARE(text(u"paidLineEdit"_s), u"20.5"_s);
    QCOMPARE(text(u"favorableLineEdit"_s), u"12.8"_s);

    // A total holding "0" takes a "." but no digit, unless the "0" is selected.
    press(Qt::Key_Escape);
    QCOMPARE(text(u"sumLineEdit"_s), u"0"_s);
    auto* sum = CHILD(QLineEdit, panel(), u"sumLineEdit"_s);
    sum->deselect();
    sum->end(false);
    QTest::keyClicks(sum, u"5"_s);
    QCOMPARE(sum->text(), u"0"_s);
    QTest::keyClicks(sum, u".5"_s);
    QCOMPARE(sum->text(), u"0.5"_s);
    press(Qt::Key_Escape);
    sum->selectAll();
    QTest::keyClicks(sum, u"7"_s);
    QCOMPARE(sum->text(), u"7"_s);
    // With no member shown the paid amount equals the total.
    QCOMPARE(text(u"paidLineEdit"_s), u"7"_s);
}

void TestFrontDeskPanel::memberSaleThroughChangeWindow()
{
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    openWindow();
    QVERIFY(m_home->context().flags.ShowWindows);
    lookUp(u"M1"_s);
    putInBasket(u"P001"_s, 3, true);
    QCOMPARE(text(u"paidLineEdit"_s), u"28.3"_s);

    bool seen = false;
    onModal<ChangeWindow>(&seen, [](ChangeWindow* window) {
        // The change window starts with the discounted amount due, 28.3.
        QCOMPARE(CHILD(QLineEdit, window, u"dueEdit"_s)->text(), u"28.3"_s);
        auto* card = CHILD(QLineEdit, window, u"memberCardEdit"_s);
        QVERIFY(card->isEnabled());
        card->setFocus();
        card->selectAll();
        QTest::keyClicks(card, u"28.3"_s);
        CHILD(QPushButton, window, u"payButton"_s)->click();
    });
    press(Qt::Key_F12);
    QVERIFY(seen);

    QCOMPARE(count(u"ConsumerRecord"_s), 1);
    QCOMPARE(sale(u"MemberCode"_s).toString(), u"M1"_s);
    QCOMPARE(sale(u"SumMoney"_s).toLongLong(), 3330);
    QCOMPARE(sale(u"FavorableMoney"_s).toLongLong(), 500);
    QCOMPARE(sale(u"PaidMoney"_s).toLongLong(), 2830);
    // The whole 2830 fen is paid by member card, so M1's balance falls from 10000 to 7170.
    QCOMPARE(sale(u"MCardPay"_s).toLongLong(), 2830);
    QCOMPARE(sale(u"CashPay"_s).toLongLong(), 0);
    QCOMPARE(sale(u"Cashier"_s).toString(), u"cashier01"_s);
    QCOMPARE(
        m_home->scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = 'M1'"_s).toLongLong(),
        7170);
    QCOMPARE(count(u"ConsumerRecordList"_s), 1);
    QCOMPARE(m_home->scalar(u"SELECT Qs FROM ConsumerRecordList"_s).toLongLong(), 3);
    // The basket rows move into ConsumerRecordList and the temporary basket table is emptied.
    QCOMPARE(count(u"ConsumerTempTable"_s), 0);

    // The till is cleared for the next customer.
    QCOMPARE(text(u"memberNumberLineEdit"_s), QString());
    QCOMPARE(text(u"sumLineEdit"_s), u"0"_s);
    QCOMPARE(CHILD(DataGrid, panel(), u"basketDataGrid"_s)->rowCount(), 0);
    const QStringList lines = CHILD(FrontDeskStatusList, panel(), u"statusListWidget"_s)->lines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().endsWith(u"消费成功! 会员 ''张三'' 消费了 28.3 元."_s),
             qPrintable(lines.first()));
    QCOMPARE(m_window->focusWidget(), CHILD(QLineEdit, panel(), u"lookupLineEdit"_s));
}

void TestFrontDeskPanel::walkInSaleByKeyboardOnly()
{
    // With the change window off, F12 settles after a single confirmation question.
    m_home->setConfig(UserConfiguration::ShowWindows, u"0"_s);
    openWindow();
    // CheckoutCounter is not set here, so the till is opened with the shortcut.
    press(Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(panel()->isVisible());

    // F3 focuses the barcode field and, with no member shown, switches to walk-in mode.
    press(Qt::Key_F3);
    auto* barcode = CHILD(QLineEdit, panel(), u"barcodeLineEdit"_s);
    QVERIFY(barcode->hasFocus());
    QCOMPARE(panel()->mode(), FrontDeskPanel::Mode::WalkIn);

    bool seen = false;
    onModal<QuantityDialog>(&seen, [](QuantityDialog* dialog) {
        // Walk-in sales use the ordinary price, 1250 fen for P002, and the stated maximum matches
        // its stock of 20.
        QCOMPARE(CHILD(QLineEdit, dialog, u"priceLineEdit"_s)->text(), u"12.5"_s);
        QCOMPARE(CHILD(QLabel, dialog, u"noteLabel"_s)->text(), u"*最大销售数量：20 瓶"_s);
        auto* quantity = CHILD(QLineEdit, dialog, u"quantityLineEdit"_s);
        QCOMPARE(quantity->text(), u"1"_s);
        QTest::keyClicks(quantity, u"2"_s);
        QTest::keyClick(quantity, Qt::Key_Return);
    });
    QTest::keyClicks(barcode, u"6902"_s);
    press(Qt::Key_Return);
    QVERIFY(seen);
    QCOMPARE(barcode->text(), QString());
    QCOMPARE(m_window->focusWidget(), barcode);
    QCOMPARE(CHILD(DataGrid, panel(), u"basketDataGrid"_s)->rowCount(), 1);
    // Two at 12.5 make 25, paid in full with no discount.
    QCOMPARE(text(u"sumLineEdit"_s), u"25"_s);
    QCOMPARE(text(u"paidLineEdit"_s), u"25"_s);

    MessageBox::clearShown();
    MessageBox::setNextAnswer(true);
    press(Qt::Key_F12);
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown.first().kind, MessageBox::Kind::Question);
    QCOMPARE(shown.first().title, u"结算确认"_s);
    QCOMPARE(shown.first().text, u"正在进行结算, 是否继续?"_s);
    QCOMPARE(shown.last().text, u"结算成功!"_s);
    // The success notice closes itself after 3000 ms, unlike the question.
    QCOMPARE(shown.last().timeoutMs, 3000);

    QCOMPARE(count(u"ConsumerRecord"_s), 1);
    QCOMPARE(sale(u"MemberCode"_s).toString(), u"-"_s);
    QCOMPARE(sale(u"MemberName"_s).toString(), u"非会员制"_s);
    QCOMPARE(sale(u"PaidMoney"_s).toLongLong(), 2500);
    QCOMPARE(sale(u"CashPay"_s).toLongLong(), 2500);
    QCOMPARE(sale(u"MCardPay"_s).toLongLong(), 0);
    QCOMPARE(sale(u"Points"_s).toLongLong(), 0);
    // A goods sale serial starts with "CP", where a count consumption's starts with "TCP".
    QCOMPARE(sale(u"SerialNO"_s).toString(), u"CP20140512093000"_s);
    QCOMPARE(m_home
                 ->scalar(u"SELECT ProCode || ':' || Qs || ':' || UnitPrice || ':' || "
                          "SerialNO FROM ConsumerRecordList"_s)
                 .toString(),
             u"P002:2:1250:CP20140512093000"_s);
    QCOMPARE(count(u"ConsumerTempTable"_s), 0);
    QCOMPARE(text(u"sumLineEdit"_s), u"0"_s);
    QCOMPARE(m_window->focusWidget(), barcode);
    const QStringList lines = CHILD(FrontDeskStatusList, panel(), u"statusListWidget"_s)->lines();
    QCOMPARE(lines, QStringList{u"2014/05/12 09:30:00          消费成功! 该顾客消费了 25 元."_s});
}

void TestFrontDeskPanel::refusalsWriteNothing()
{
    m_home->setConfig(UserConfiguration::ShowWindows, u"0"_s);
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    openWindow();

    // Member mode without a member.
    putInBasket(u"P001"_s, 1, true);
    // Member mode is the start mode, so settling without a looked-up member is refused.
    press(Qt::Key_F12);
    QCOMPARE(MessageBox::shownTexts(), QStringList{CheckoutService::noMemberMessage()});

    // An unknown barcode; the field is emptied and keeps the focus.
    press(Qt::Key_F3);
    auto* barcode = CHILD(QLineEdit, panel(), u"barcodeLineEdit"_s);
    QTest::keyClicks(barcode, u"nothing"_s);
    // Barcode input is turned to upper case as it is typed.
    QCOMPARE(barcode->text(), u"NOTHING"_s);
    press(Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, u"该商品信息不存在!"_s);
    QCOMPARE(MessageBox::last().timeoutMs, MessageBox::DefaultTimeoutMs);
    QCOMPARE(barcode->text(), QString());

    // The same product twice.
    putInBasket(u"P001"_s, 1, false);
    // 6901 is P001's barcode, already in the basket from the line above.
    QTest::keyClicks(barcode, u"6901"_s);
    press(Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, u"该商品已添加, 不能重复添加!"_s);

    // Answered No: the basket stays.
    MessageBox::setNextAnswer(false);
    press(Qt::Key_F12);
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);
    // Declining the question leaves the basket row in place.
    QCOMPARE(count(u"ConsumerTempTable"_s), 1);

    // A member whose balance does not cover the amount.
    QSqlQuery(m_home->db())
        .exec(u"UPDATE CustomerInfo SET Balance = 500 WHERE CardsName1 = 'M1'"_s);
    lookUp(u"M1"_s);
    putInBasket(u"P001"_s, 1, true);
    press(Qt::Key_F12);
    QCOMPARE(MessageBox::last().text, u"会员卡余额不足, 请先充值后消费!"_s);

    QCOMPARE(count(u"ConsumerRecord"_s), 0);
    QCOMPARE(count(u"ConsumerRecordList"_s), 0);
    QCOMPARE(
        m_home->scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = 'M1'"_s).toLongLong(),
        500);
}

void TestFrontDeskPanel::enteringTheOtherModeEmptiesTheBasket()
{
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    openWindow();
    // With no member shown, F3 switches to walk-in mode; two at 11.10 make 22.2.
    press(Qt::Key_F3);
    QCOMPARE(panel()->mode(), FrontDeskPanel::Mode::WalkIn);
    putInBasket(u"P001"_s, 2, false);
    QCOMPARE(text(u"sumLineEdit"_s), u"22.2"_s);

    // Entering the lookup field selects member mode and clears the till.
    CHILD(QLineEdit, panel(), u"lookupLineEdit"_s)->setFocus();
    QCOMPARE(panel()->mode(), FrontDeskPanel::Mode::Member);
    QCOMPARE(count(u"ConsumerTempTable"_s), 0);
    QCOMPARE(text(u"sumLineEdit"_s), u"0"_s);

    // With a member shown the barcode field keeps member mode.
    lookUp(u"M1"_s);
    putInBasket(u"P001"_s, 1, true);
    // With a member shown, F3 keeps member mode and leaves the basket alone.
    press(Qt::Key_F3);
    QCOMPARE(panel()->mode(), FrontDeskPanel::Mode::Member);
    QCOMPARE(count(u"ConsumerTempTable"_s), 1);

    // Deleting the row needs no question.
    MessageBox::clearShown();
    CHILD(QPushButton, panel(), u"deletePushButton"_s)->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(count(u"ConsumerTempTable"_s), 0);

    // Esc clears the whole till.
    press(Qt::Key_Escape);
    QCOMPARE(text(u"memberNumberLineEdit"_s), QString());
}

void TestFrontDeskPanel::enterInTheGridEditsTheQuantity()
{
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    openWindow();
    press(Qt::Key_F3);
    putInBasket(u"P001"_s, 1, false);
    auto* grid = CHILD(DataGrid, panel(), u"basketDataGrid"_s);
    grid->view()->setFocus();
    bool seen = false;
    onModal<QuantityDialog>(&seen, [](QuantityDialog* dialog) {
        QCOMPARE(CHILD(QPushButton, dialog, u"okPushButton"_s)->text(), u"保  存 (&S)"_s);
        auto* quantity = CHILD(QLineEdit, dialog, u"quantityLineEdit"_s);
        QCOMPARE(quantity->text(), u"1"_s);
        QTest::keyClicks(quantity, u"4"_s);
        QTest::keyClick(quantity, Qt::Key_Return);
    });
    // Return in the grid opens the quantity dialog for the current row; four at 11.10 make 44.4.
    QTest::keyClick(grid->view(), Qt::Key_Return);
    QVERIFY(seen);
    QCOMPARE(grid->value(0, u"Qs"_s).toLongLong(), 4);
    QCOMPARE(text(u"sumLineEdit"_s), u"44.4"_s);

    // A product gone from the catalogue keeps its row but is not edited.
    QVERIFY(QSqlQuery(m_home->db()).exec(u"DELETE FROM ProductInfo WHERE ProCode = 'P001'"_s));
    bool opened = false;
    onModal<QuantityDialog>(&opened, [](QuantityDialog*) {});
    // The row's product no longer exists, so Return opens no dialog; processEvents flushes the
    // timer so the flag can be checked.
    QTest::keyClick(grid->view(), Qt::Key_Return);
    QApplication::processEvents();
    QVERIFY(!opened);
    QCOMPARE(grid->rowCount(), 1);
}

void TestFrontDeskPanel::statusListSaves()
{
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    openWindow();
    auto* list = CHILD(FrontDeskStatusList, panel(), u"statusListWidget"_s);
    list->addLine(u"first"_s);
    list->addLine(u"second"_s);
    QCOMPARE(list->saveAction()->text(), u"保  存 (&S)"_s);
    const QString file = m_home->root() + u"/status"_s;
    FileDialog::setNextFileName(file);
    list->saveAction()->trigger();
    QCOMPARE(FileDialog::lastAsked().caption, u"保存到"_s);
    QFile saved(file + u".txt"_s);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The saved file lists the newest line first, and ".txt" is added to the chosen name.
    QCOMPARE(QString::fromUtf8(saved.readAll()), u"second\nfirst\n"_s);
    list->clearAction()->trigger();
    QCOMPARE(list->count(), 0);
}

void TestFrontDeskPanel::memberScreensClearTheMember()
{
    m_home->setConfig(UserConfiguration::CheckoutCounter, u"1"_s);
    openWindow();
    lookUp(u"M1"_s);
    putInBasket(u"P001"_s, 1, true);
    bool seen = false;
    // qobject_cast to QDialog accepts any dialog subclass, so whatever modal the deposit screen
    // opens counts.
    onModal<QDialog>(&seen, [](QDialog*) {});
    m_window->menuAction(u"会员存款"_s)->trigger();
    QVERIFY(seen);
    QCOMPARE(text(u"memberNumberLineEdit"_s), QString());
    QCOMPARE(text(u"balanceLineEdit"_s), QString());
    // Only the member goes: the basket stays.
    QCOMPARE(CHILD(DataGrid, panel(), u"basketDataGrid"_s)->rowCount(), 1);
}

void TestFrontDeskPanel::exitEmptiesALoadedBasket()
{
    m_home->setConfig(BasicConfiguration::AutoBackup, u"0"_s);
    openWindow();
    // Never shown: a basket left by an earlier run stays for the next one.
    Basket basket(m_home->db());
    ProductCatalog catalog(m_home->db());
    const Result<QuantityPrompt> prompt =
        basket.promptForProduct(*catalog.byCode(u"P001"_s), false, false);
    QVERIFY(prompt);
    QVERIFY(basket.confirm(*prompt, u"1"_s));
    m_window->close();
    QCOMPARE(count(u"ConsumerTempTable"_s), 1);

    openWindow();
    // Showing the till loads the leftover row, and closing after that empties the basket table.
    m_window->toggleFrontDesk();
    QCOMPARE(CHILD(DataGrid, panel(), u"basketDataGrid"_s)->rowCount(), 1);
    m_window->close();
    QCOMPARE(count(u"ConsumerTempTable"_s), 0);
}

QTEST_MAIN(TestFrontDeskPanel)
#include "tst_front_desk_panel.moc"
