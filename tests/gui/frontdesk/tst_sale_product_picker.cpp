/*
 * Drives the till's product picker and its quantity dialog against a fresh temporary installation
 * for each test, and checks what ends up in the basket table ConsumerTempTable. init seeds two
 * product types and three products with stock 50, 20 and 0; prices are stored in hundredths, so a
 * member price of 1200 shows as 12. The quantity dialog is built directly from a prompt made by
 * Basket. The picker tests click the choose button and answer the modal quantity dialog it opens
 * through onModal. Refusals are read back from MessageBox's record of shown texts, which is
 * cleared before each click.
 */
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/frontdesk/basket.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/frontdesk/quantity_dialog.h"
#include "gui/frontdesk/sale_product_picker.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/type_tree.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
using namespace SysconfigKeys;

namespace {

// Queues act to run on the dialog of type T once a modal loop is running. The zero-delay timer
// fires only after the caller's next click has entered that loop, so onModal must be called just
// before the click that opens the dialog.
template <typename T>
void onModal(bool* seen, std::function<void(T*)> act)
{
    QTimer::singleShot(0, qApp, [seen, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // Another modal, or none, is up. It is closed so the test does not hang, and seen stays
        // false so the caller's check fails.
        if (dialog == nullptr) {
            if (QWidget* other = QApplication::activeModalWidget()) {
                other->close();
            }
            return;
        }
        *seen = true;
        act(dialog);
        // If act did not end the dialog, rejecting it lets the modal loop return to the test.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

}  // namespace

// The product picker of the till and the quantity dialog behind it.
class TestSaleProductPicker : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void quantityDialogRefusals_data();
    void quantityDialogRefusals();
    void quantityDialogKeepsToDigits();
    void editingSavesTheNewQuantity();
    void inventoryOverrunLiftsTheLimit();
    void pickerListsFiltersAndSorts();
    void pickerAddsSeveralProducts();
    void autoCloseClosesAndIsRemembered();
    void emptyListSaysSo();

private:
    // Builds the quantity prompt Basket would give for a product code. On an unknown code or a
    // failed prompt it warns and returns an empty prompt, which makes the checks that follow fail.
    QuantityPrompt prompt(const QString& code, bool memberMode, bool overrun = false);
    // Counts basket lines; zero after a refusal shows that nothing was written.
    qint64 basketRows()
    {
        return m_home->scalar(u"SELECT COUNT(*) FROM ConsumerTempTable"_s).toLongLong();
    }

    // Recreated in init for every test function and released in cleanup, so no row carries over
    // between tests.
    std::unique_ptr<TempInstallation> m_home;
};

void TestSaleProductPicker::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    QSqlQuery query(m_home->db());
    // Both types hang under parent 1. The ProType column of the products and the picker's type
    // tree use these names.
    QVERIFY(query.exec(u"INSERT INTO ProductType (ParentID, ProType) VALUES (1, '饮料')"_s));
    QVERIFY(query.exec(u"INSERT INTO ProductType (ParentID, ProType) VALUES (1, '零食')"_s));
    // Stock totals 50 + 20 + 0 = 70, the footer figure checked in pickerListsFiltersAndSorts. The
    // pinyin codes KL and XB are what the filter tests match.
    QVERIFY2(
        query.exec(u"INSERT INTO ProductInfo (ProCode, ProName, PinyinCode, Barcode, "
                   "ProType, Inventory, MeasurementUnit, Cost, Price, MemberPrice, Notes) "
                   "VALUES ('P001', '可乐', 'KL', '6901', '饮料', 50, '瓶', 800, 1110, 1000, ''), "
                   "('P002', '雪碧', 'XB', '6902', '饮料', 20, '瓶', 800, 1250, 1200, ''), "
                   "('P003', '薯片', 'SP', '6903', '零食', 0, '袋', 300, 600, 550, '')"_s),
        qPrintable(query.lastError().text()));
}

void TestSaleProductPicker::cleanup()
{
    m_home.reset();
}

QuantityPrompt TestSaleProductPicker::prompt(const QString& code, bool memberMode, bool overrun)
{
    ProductCatalog catalog(m_home->db());
    const Result<Product> product = catalog.byCode(code);
    if (!product) {
        qWarning("no product %s", qPrintable(code));
        return {};
    }
    const Result<QuantityPrompt> asked =
        Basket(m_home->db()).promptForProduct(*product, memberMode, overrun);
    return asked ? *asked : QuantityPrompt{};
}

void TestSaleProductPicker::quantityDialogRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");

    // Each row gives a product, the text typed and the single message expected. P002 has 20 in
    // stock, so 21 is over; P003 has none, so even 1 is over.
    QTest::newRow("above the stock") << u"P002"_s << u"21"_s << u"销售数量不能大于库存数量!"_s;
    QTest::newRow("nothing in stock") << u"P003"_s << u"1"_s << u"销售数量不能大于库存数量!"_s;
    QTest::newRow("empty") << u"P002"_s << QString() << u"输入有错!"_s;
}

void TestSaleProductPicker::quantityDialogRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, typed);
    QFETCH(QString, message);

    QuantityDialog dialog(m_home->context(), prompt(code, false));
    dialog.show();
    auto* quantity = CHILD(QLineEdit, &dialog, u"quantityLineEdit"_s);
    // Emptied first so only the typed text is judged.
    quantity->clear();
    QTest::keyClicks(quantity, typed);
    // Forgets earlier boxes, so the comparison sees only what this click raised.
    MessageBox::clearShown();
    CHILD(QPushButton, &dialog, u"okPushButton"_s)->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(MessageBox::last().title, u"信息"_s);
    QCOMPARE(MessageBox::last().timeoutMs, MessageBox::DefaultTimeoutMs);
    // A refused entry empties the field and keeps the dialog open, and no basket line is written.
    QCOMPARE(quantity->text(), QString());
    QVERIFY(dialog.isVisible());
    QCOMPARE(basketRows(), 0);
}

void TestSaleProductPicker::quantityDialogKeepsToDigits()
{
    // Member mode: P002's member price 1200 shows as 12 and is the unit price the basket line
    // stores.
    QuantityDialog dialog(m_home->context(), prompt(u"P002"_s, true));
    dialog.show();
    QCOMPARE(dialog.windowTitle(), u"选择商品数量"_s);
    QCOMPARE(CHILD(QLineEdit, &dialog, u"priceLineEdit"_s)->text(), u"12"_s);
    QCOMPARE(CHILD(QLineEdit, &dialog, u"typeLineEdit"_s)->text(), u"饮料"_s);
    QCOMPARE(CHILD(QLabel, &dialog, u"noteLabel"_s)->text(), u"*最大销售数量：20 瓶"_s);
    QCOMPARE(CHILD(QPushButton, &dialog, u"okPushButton"_s)->text(), u"确  定 (&O)"_s);
    auto* quantity = CHILD(QLineEdit, &dialog, u"quantityLineEdit"_s);
    QCOMPARE(quantity->maxLength(), 10);
    quantity->clear();
    // Of 0a-1.5 0, only 1, 5 and the final 0 stay. Letters, sign, point and space are dropped, and
    // so is a zero typed into the empty field, giving 150.
    QTest::keyClicks(quantity, u"0a-1.5 0"_s);
    QCOMPARE(quantity->text(), u"150"_s);
    quantity->clear();
    QTest::keyClicks(quantity, u"12"_s);
    CHILD(QPushButton, &dialog, u"okPushButton"_s)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Quantity and unit price are joined into one string so one query checks both: 12 at 1200.
    QCOMPARE(m_home->scalar(u"SELECT Qs || ':' || UnitPrice FROM ConsumerTempTable"_s).toString(),
             u"12:1200"_s);
}

void TestSaleProductPicker::editingSavesTheNewQuantity()
{
    Basket basket(m_home->db());
    // A line for 2 of P001 is written first so the dialog can be opened on an existing line.
    QVERIFY(basket.confirm(prompt(u"P001"_s, false), u"2"_s));
    const Result<QList<BasketLine>> lines = basket.lines();
    QVERIFY(lines && lines->size() == 1);
    // Prompting from a basket line rather than a product puts the dialog in edit mode. The button
    // reads save and the field starts at the current quantity.
    const Result<QuantityPrompt> editing = basket.promptForLine(lines->first(), false);
    QVERIFY(editing);
    QuantityDialog dialog(m_home->context(), *editing);
    dialog.show();
    QCOMPARE(CHILD(QPushButton, &dialog, u"okPushButton"_s)->text(), u"保  存 (&S)"_s);
    auto* quantity = CHILD(QLineEdit, &dialog, u"quantityLineEdit"_s);
    QCOMPARE(quantity->text(), u"2"_s);
    quantity->clear();
    QTest::keyClicks(quantity, u"7"_s);
    // Return accepts like the button. The existing line is updated in place, so the row count
    // stays 1.
    QTest::keyClick(quantity, Qt::Key_Return);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_home->scalar(u"SELECT Qs FROM ConsumerTempTable"_s).toLongLong(), 7);
    QCOMPARE(basketRows(), 1);
}

void TestSaleProductPicker::inventoryOverrunLiftsTheLimit()
{
    // P003 has no stock. With overrun allowed, the note changes and 3 is accepted instead of
    // refused.
    QuantityDialog dialog(m_home->context(), prompt(u"P003"_s, false, true));
    dialog.show();
    QCOMPARE(CHILD(QLabel, &dialog, u"noteLabel"_s)->text(), u"*库存为零亦允许消费"_s);
    auto* quantity = CHILD(QLineEdit, &dialog, u"quantityLineEdit"_s);
    quantity->clear();
    QTest::keyClicks(quantity, u"3"_s);
    CHILD(QPushButton, &dialog, u"okPushButton"_s)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(m_home->scalar(u"SELECT Qs FROM ConsumerTempTable"_s).toLongLong(), 3);
}

void TestSaleProductPicker::pickerListsFiltersAndSorts()
{
    SaleProductPicker picker(m_home->context(), false);
    picker.show();
    QCOMPARE(picker.windowTitle(), u"选择商品"_s);
    auto* grid = CHILD(DataGrid, &picker, u"productsDataGrid"_s);
    QStringList titles;
    for (const GridColumn& column : grid->columns()) {
        titles << column.title;
    }
    QCOMPARE(titles, QStringList({u"商品编号"_s, u"商品条码"_s, u"拼音简码"_s, u"商品名称"_s,
                                  u"商品类别"_s, u"库存量"_s, u"售价(元)"_s, u"会员售价(元)"_s,
                                  u"计量单位"_s, u"商品备注"_s}));
    QVERIFY(grid->isSortable());
    // All three products are listed. The footer pairs caption cells with values: record count 3
    // and stock total 70.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->footerText(u"Barcode"_s), u"记录数："_s);
    QCOMPARE(grid->footerText(u"PinyinCode"_s), u"3"_s);
    QCOMPARE(grid->footerText(u"ProType"_s), u"库存总计："_s);
    QCOMPARE(grid->footerText(u"Inventory"_s), u"70"_s);

    auto* filter = CHILD(QLineEdit, &picker, u"filterLineEdit"_s);
    // The filter uppercases what is typed. X appears only in XB, so P002 alone remains.
    QTest::keyClicks(filter, u"x"_s);
    QCOMPARE(filter->text(), u"X"_s);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->value(0, u"ProCode"_s).toString(), u"P002"_s);

    auto* tree = CHILD(TypeTree, &picker, u"typeTree"_s);
    // Choosing a type clears the filter text and lists only that type's products, here P003.
    QVERIFY(tree->chooseType(u"零食"_s));
    QCOMPARE(filter->text(), QString());
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->value(0, u"ProCode"_s).toString(), u"P003"_s);
}

void TestSaleProductPicker::pickerAddsSeveralProducts()
{
    // Auto-close is off, so the picker stays open after each product and several can be added in
    // one visit.
    m_home->setConfig(FormAutoClose::SelectProduct, u"0"_s);
    SaleProductPicker picker(m_home->context(), true);
    picker.show();
    auto* grid = CHILD(DataGrid, &picker, u"productsDataGrid"_s);
    auto* choose = CHILD(QPushButton, &picker, u"choosePushButton"_s);
    QCOMPARE(choose->text(), u"选  择 (&I)"_s);

    for (const QString& code : {u"P001"_s, u"P002"_s}) {
        // findRow locates the product by code, so the choice does not depend on the grid's sort
        // order.
        grid->setCurrentRow(grid->findRow(u"ProCode"_s, code));
        bool seen = false;
        // Registered again for each click, because each timer fires once.
        onModal<QuantityDialog>(&seen, [](QuantityDialog* dialog) {
            CHILD(QPushButton, dialog, u"okPushButton"_s)->click();
        });
        choose->click();
        QVERIFY(seen);
        QVERIFY(picker.isVisible());
    }
    // Member prices, in the order chosen.
    const Result<QList<BasketLine>> lines = Basket(m_home->db()).lines();
    QVERIFY(lines);
    QCOMPARE(lines->size(), 2);
    QCOMPARE(lines->at(0).unitPrice.toString(), u"10"_s);
    QCOMPARE(lines->at(1).unitPrice.toString(), u"12"_s);

    // Chosen again: refused, the filter emptied.
    auto* filter = CHILD(QLineEdit, &picker, u"filterLineEdit"_s);
    // K narrows the list to P001, so the refusal's emptying of the filter can be seen.
    filter->setText(u"K"_s);
    grid->setCurrentRow(grid->findRow(u"ProCode"_s, u"P001"_s));
    MessageBox::clearShown();
    choose->click();
    // P001 is already in the basket. The second choice is refused and no third line appears.
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"该商品已存在, 不能重复添加!"_s});
    QCOMPARE(filter->text(), QString());
    QCOMPARE(basketRows(), 2);
}

void TestSaleProductPicker::autoCloseClosesAndIsRemembered()
{
    // Setting 1 makes the picker open with the auto-close box ticked.
    m_home->setConfig(FormAutoClose::SelectProduct, u"1"_s);
    {
        SaleProductPicker picker(m_home->context(), false);
        picker.show();
        QVERIFY(CHILD(QCheckBox, &picker, u"autoCloseCheckBox"_s)->isChecked());
        bool seen = false;
        onModal<QuantityDialog>(&seen, [](QuantityDialog* dialog) {
            CHILD(QPushButton, dialog, u"okPushButton"_s)->click();
        });
        CHILD(QPushButton, &picker, u"choosePushButton"_s)->click();
        QVERIFY(seen);
        // Auto-close hides the picker once the quantity is accepted.
        QVERIFY(!picker.isVisible());
    }
    {
        SaleProductPicker picker(m_home->context(), false);
        picker.show();
        // Unticking and then leaving with Escape must still store the box state.
        CHILD(QCheckBox, &picker, u"autoCloseCheckBox"_s)->setChecked(false);
        QTest::keyClick(&picker, Qt::Key_Escape);
        QVERIFY(!picker.isVisible());
    }
    // The default true would be returned if nothing were stored, so false proves the close wrote
    // the setting.
    QCOMPARE(m_home->context().sysconfig().readBool(FormAutoClose::SelectProduct, true), false);
}

void TestSaleProductPicker::emptyListSaysSo()
{
    SaleProductPicker picker(m_home->context(), false);
    picker.show();
    // QQ matches no product, so the list is empty when choose is clicked.
    CHILD(QLineEdit, &picker, u"filterLineEdit"_s)->setText(u"QQ"_s);
    MessageBox::clearShown();
    CHILD(QPushButton, &picker, u"choosePushButton"_s)->click();
    // The picker shows the message Basket exposes and writes no line.
    QCOMPARE(MessageBox::shownTexts(), QStringList{Basket::noProductsMessage()});
    QCOMPARE(basketRows(), 0);
}

QTEST_MAIN(TestSaleProductPicker)
#include "tst_sale_product_picker.moc"
