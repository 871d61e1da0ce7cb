/*
 * Drives the product-type, product and supplier screens through their real widgets, with a fresh
 * temporary installation for each test, and checks both the widgets and the database rows they
 * write. A dialog opened by a button click is handled by onNextDialog: it schedules a zero-delay
 * timer before the click, so the callback runs inside that dialog's own event loop, and it sets a
 * flag that the test checks afterwards. Prompts, save-file choices and confirmations come from the
 * project's widget wrappers. The tests queue those wrappers' answers and read the log of messages
 * they showed. Money typed as text is checked in the database as whole hundredths, so 2.8 is
 * stored as 280.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "gui/shell/screens.h"
#include "gui/stock/product_info.h"
#include "gui/stock/product_management.h"
#include "gui/stock/supplier_info.h"
#include "gui/stock/supplier_management.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/type_tree.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"
#include "support/xlsx_sheet.h"

using namespace Qt::StringLiterals;

// The catalogue and supplier screens driven as the operator does: types,
// products, suppliers, the list's footer and export.

namespace {

// Runs `act` on the dialog the next click opens, then closes whatever is
// still open so that a failed step never leaves the test waiting.
template <typename D>
void onNextDialog(QObject* context, std::function<void(D*)> act, bool* seen)
{
    // A zero-delay timer fires only once an event loop runs. The click that follows blocks in the
    // dialog's exec(), so the lambda runs while that dialog is the active modal widget. If the
    // click opens no dialog, the timer fires at the next event processing, finds no D and leaves
    // *seen false, and the caller's QVERIFY reports that. The timer is bound to context, so it is
    // dropped if that object is destroyed first.
    QTimer::singleShot(0, context, [act, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* dialog = qobject_cast<D*>(modal);
        *seen = dialog != nullptr;
        if (dialog != nullptr) {
            act(dialog);
        }
        // A failing QCOMPARE or QVERIFY inside act returns early from the lambda, and control
        // still reaches this point. The modal is therefore closed, and the blocked click() in the
        // test body returns instead of waiting forever.
        if (modal != nullptr && modal->isVisible()) {
            modal->close();
        }
    });
}

// Focuses the named edit and sends one key event per character, so the dialog's own key handling
// applies as it would for the operator: 'ab 01' comes back as 'AB01' and letters in a bank account
// are refused. If the edit is absent, nothing is typed and the later comparison fails.
void type(QWidget* parent, const QString& name, const QString& text)
{
    auto* edit = child<QLineEdit>(parent, name);
    if (edit != nullptr) {
        edit->setFocus();
        // keyClicks knows only ASCII; other characters arrive as typed text.
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                // The cast is only reached for values below 128, so the character fits in a plain
                // char.
                QTest::keyClick(edit, char(c.unicode()));
            } else {
                // Key_unknown, with the character carried as the event text, lets the widget
                // insert non-ASCII input such as the Chinese names used in these tests.
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            }
        }
    }
}

// findText returns -1 for an item the box does not list, and setCurrentIndex(-1) then leaves the
// box with nothing selected. A misspelled item therefore shows up as an empty field, not a crash.
void choose(QWidget* parent, const QString& name, const QString& item)
{
    auto* box = child<QComboBox>(parent, name);
    if (box != nullptr) {
        box->setCurrentIndex(box->findText(item));
    }
}

// Returns a marker value instead of dereferencing null, so a missing edit fails the comparison
// with a readable string.
QString text(QWidget* parent, const QString& name)
{
    auto* edit = child<QLineEdit>(parent, name);
    return edit == nullptr ? u"<missing>"_s : edit->text();
}

}  // namespace

// Each slot builds its own screen or dialog on the installation made by init(). The helpers act
// only through widgets or read the database through m_home.
class TestGoodsScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntries();
    void typesThroughTheTree();
    void addEditAndExportAProduct();
    void listKeepsTheTypeFilter();
    void productDialogRefusals();
    void productWithoutAutoCloseIsClearedForTheNext();
    void productDeleteGuard();
    void suppliers();
    void supplierWithoutAutoCloseIsClearedForTheNext();

private:
    // Fills the add dialog with a whole product, typing as the operator does.
    static void fillProduct(ProductInfo* dialog, const QString& barcode, const QString& name,
                            const QString& typeName);
    // Reads a single-value query as an integer, so COUNT(*) results and amounts in hundredths
    // compare against plain numbers.
    qint64 scalar(const QString& sql) { return m_home->scalar(sql).toLongLong(); }
    // Queues the name for the add-type prompt and then clicks. The order matters because the
    // prompt reads its answer during the click.
    void addType(ProductManagement& screen, const QString& name);

    // Created in init() and destroyed in cleanup(), so every slot starts from its own database,
    // clock and settings.
    std::unique_ptr<TempInstallation> m_home;
};

void TestGoodsScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // Both queues are static, so an answer left over by an earlier slot would otherwise be
    // consumed by the next one.
    InputBox::clearQueue();
    FileDialog::clearNextFileNames();
}

void TestGoodsScreens::cleanup()
{
    m_home.reset();
}

void TestGoodsScreens::fillProduct(ProductInfo* dialog, const QString& barcode, const QString& name,
                                   const QString& typeName)
{
    // Barcode is filled first, and price after cost, so the dependent fields, pinyin from the name
    // and member price from the price, fill as they would for the operator.
    type(dialog, u"barcodeLineEdit"_s, barcode);
    type(dialog, u"nameLineEdit"_s, name);
    choose(dialog, u"typeComboBox"_s, typeName);
    // The unit must be an item the unit box already lists; otherwise choose() leaves it unselected
    // and the save is refused.
    choose(dialog, u"unitComboBox"_s, u"瓶"_s);
    type(dialog, u"costLineEdit"_s, u"1.5"_s);
    type(dialog, u"priceLineEdit"_s, u"3"_s);
}

void TestGoodsScreens::addType(ProductManagement& screen, const QString& name)
{
    InputBox::queueAnswer(name);
    CHILD(QPushButton, &screen, u"addTypePushButton"_s)->click();
}

// Comparing whole lists checks both the number of entries and their order.
void TestGoodsScreens::menuEntries()
{
    QStringList captions;
    for (const ScreenEntry& entry : goodsScreens()) {
        captions << entry.caption;
    }
    QCOMPARE(captions, (QStringList{u"商品品种管理"_s, u"供应商管理"_s}));
}

void TestGoodsScreens::typesThroughTheTree()
{
    ProductManagement screen(m_home->context());
    screen.show();
    QCOMPARE(screen.windowTitle(), u"商品品种管理"_s);
    auto* tree = CHILD(TypeTree, &screen, u"typeTree"_s);

    // A cancelled prompt adds nothing and shows no message.
    InputBox::queueAnswer(std::nullopt);
    CHILD(QPushButton, &screen, u"addTypePushButton"_s)->click();
    QVERIFY(MessageBox::shown().isEmpty());

    addType(screen, u"饮料"_s);
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(tree->chooseType(u"饮料"_s));
    // Adding an existing name again is refused with a message. The all-blank name after it is
    // refused as empty, so blanks do not count as a name.
    addType(screen, u"饮料"_s);
    QCOMPARE(MessageBox::last().text, u"对不起, 该商品类别已经存在, 请重新输入..."_s);
    addType(screen, u"  "_s);
    QCOMPARE(MessageBox::last().text, u"对不起, 您输入为空!"_s);
    // Two rows: the installation's root type plus the one accepted add. Neither refusal wrote
    // anything.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM ProductType"_s), 2);

    // The root is never deleted: nothing is asked.
    MessageBox::clearShown();
    QVERIFY(tree->chooseType(u"全部类别"_s));
    CHILD(QPushButton, &screen, u"deleteTypePushButton"_s)->click();
    QVERIFY(MessageBox::shown().isEmpty());

    // No to the question keeps it; Yes deletes it.
    QVERIFY(tree->chooseType(u"饮料"_s));
    // Makes the next confirmation answer No. With no answer set, the second delete click goes
    // ahead, as the count of 1 further down shows.
    MessageBox::setNextAnswer(false);
    CHILD(QPushButton, &screen, u"deleteTypePushButton"_s)->click();
    QCOMPARE(MessageBox::last().title, u"删除确认"_s);
    QCOMPARE(MessageBox::last().text, u"您正在删除一条商品类别：''饮料'', 是否继续?"_s);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM ProductType"_s), 2);
    QVERIFY(tree->chooseType(u"饮料"_s));
    CHILD(QPushButton, &screen, u"deleteTypePushButton"_s)->click();
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM ProductType"_s), 1);
    // chooseType returns false once the type is gone, which shows the tree was reloaded after the
    // delete.
    QVERIFY(!tree->chooseType(u"饮料"_s));
}

void TestGoodsScreens::addEditAndExportAProduct()
{
    ProductManagement screen(m_home->context());
    screen.show();
    addType(screen, u"饮料"_s);
    auto* grid = CHILD(DataGrid, &screen, u"productDataGrid"_s);
    QCOMPARE(grid->rowCount(), 0);

    bool seen = false;
    onNextDialog<ProductInfo>(
        this,
        [](ProductInfo* dialog) {
            QCOMPARE(dialog->windowTitle(), u"商品信息"_s);
            // The new code is P followed by the test clock's date and time to the second. Once the
            // clock is moved five seconds on, the next add's code ends in 005 instead of 000.
            QCOMPARE(text(dialog, u"codeLineEdit"_s), u"P140512093000"_s);
            QVERIFY(CHILD(QPushButton, dialog, u"clearPushButton"_s)->isVisibleTo(dialog));
            QCOMPARE(CHILD(QPushButton, dialog, u"okPushButton"_s)->text(), u"确  定 (&O)"_s);
            QVERIFY(CHILD(QCheckBox, dialog, u"autoCloseCheckBox"_s)->isChecked());
            QCOMPARE(dialog->focusWidget(), CHILD(QLineEdit, dialog, u"barcodeLineEdit"_s));
            // The barcode 'ab 01' is upper-cased with the blank dropped. From the name 'Coca可乐',
            // the pinyin keeps the ASCII letters and turns each Chinese character into one capital
            // letter, giving CocaKL.
            fillProduct(dialog, u"ab 01"_s, u"Coca可乐"_s, u"饮料"_s);
            QCOMPARE(text(dialog, u"barcodeLineEdit"_s), u"AB01"_s);
            QCOMPARE(text(dialog, u"pinyinLineEdit"_s), u"CocaKL"_s);
            // The price is copied; the member price then goes its own way.
            QCOMPARE(text(dialog, u"memberPriceLineEdit"_s), u"3"_s);
            CHILD(QLineEdit, dialog, u"memberPriceLineEdit"_s)->clear();
            type(dialog, u"memberPriceLineEdit"_s, u"2.8"_s);
            QCOMPARE(text(dialog, u"priceLineEdit"_s), u"3"_s);
            // With no answer set, the confirmation goes ahead. Because auto-close starts checked,
            // the save also closes the dialog.
            CHILD(QPushButton, dialog, u"okPushButton"_s)->click();
            QVERIFY(!dialog->isVisible());
        },
        &seen);
    CHILD(QPushButton, &screen, u"addProductPushButton"_s)->click();
    QVERIFY(seen);
    QCOMPARE(MessageBox::last().title, u"商品信息"_s);
    QCOMPARE(MessageBox::last().text, u"正在增加商品信息，是否继续?"_s);

    // The footer puts a label and its total in neighbouring columns: the record count sits under
    // Barcode and the stock total under Inventory.
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->value(0, u"PinyinCode"_s).toString(), u"CocaKL"_s);
    QCOMPARE(grid->footerText(u"ProCode"_s), u"记录数："_s);
    QCOMPARE(grid->footerText(u"Barcode"_s), u"1"_s);
    QCOMPARE(grid->footerText(u"MemberPrice"_s), u"库存总计:"_s);
    QCOMPARE(grid->footerText(u"Inventory"_s), u"0"_s);

    // Stock moved meanwhile; the edit shows the stored row and keeps what
    // it does not change.
    QSqlQuery move(m_home->db());
    // The table is changed without the screen knowing. Choosing the root type again re-queries the
    // grid, which is why the inventory footer only reads 12 after it.
    QVERIFY(move.exec(u"UPDATE ProductInfo SET Inventory = 12, PinyinCode = 'KKL'"_s));
    QVERIFY(CHILD(TypeTree, &screen, u"typeTree"_s)->chooseType(u"全部类别"_s));
    QCOMPARE(grid->footerText(u"Inventory"_s), u"12"_s);
    onNextDialog<ProductInfo>(
        this,
        [](ProductInfo* dialog) {
            QCOMPARE(CHILD(QPushButton, dialog, u"okPushButton"_s)->text(), u"保  存 (&S)"_s);
            QVERIFY(!CHILD(QPushButton, dialog, u"clearPushButton"_s)->isVisibleTo(dialog));
            QCOMPARE(text(dialog, u"memberPriceLineEdit"_s), u"2.8"_s);
            QCOMPARE(text(dialog, u"pinyinLineEdit"_s), u"KKL"_s);
            QCOMPARE(text(dialog, u"costLineEdit"_s), u"1.5"_s);
            QCOMPARE(CHILD(QComboBox, dialog, u"typeComboBox"_s)->currentText(), u"饮料"_s);
            type(dialog, u"notesLineEdit"_s, u"冷藏"_s);
            CHILD(QPushButton, dialog, u"okPushButton"_s)->click();
            QVERIFY(!dialog->isVisible());
        },
        &seen);
    CHILD(QPushButton, &screen, u"editProductPushButton"_s)->click();
    QVERIFY(seen);
    // 280 is the 2.8 member price in hundredths. PinyinCode keeps the KKL written straight to the
    // table, because the edit dialog shows the stored row instead of deriving pinyin from the name
    // again.
    QCOMPARE(m_home->scalar(u"SELECT MemberPrice FROM ProductInfo"_s).toLongLong(), 280);
    QCOMPARE(m_home->scalar(u"SELECT PinyinCode FROM ProductInfo"_s).toString(), u"KKL"_s);
    QCOMPARE(m_home->scalar(u"SELECT Notes FROM ProductInfo"_s).toString(), u"冷藏"_s);
    QCOMPARE(grid->value(0, u"Notes"_s).toString(), u"冷藏"_s);

    // After an edit, the next add is an empty add with a fresh code.
    m_home->clock().advanceSeconds(5);
    onNextDialog<ProductInfo>(
        this,
        [](ProductInfo* dialog) {
            QCOMPARE(dialog->mode(), ProductInfo::Mode::Add);
            QCOMPARE(text(dialog, u"codeLineEdit"_s), u"P140512093005"_s);
            QCOMPARE(text(dialog, u"barcodeLineEdit"_s), QString());
            // -1 means no type is preselected, so nothing from the preceding edit carries into a
            // new add.
            QCOMPARE(CHILD(QComboBox, dialog, u"typeComboBox"_s)->currentIndex(), -1);
            dialog->reject();
        },
        &seen);
    CHILD(QPushButton, &screen, u"addProductPushButton"_s)->click();
    QVERIFY(seen);

    // The directory and the exported file are removed when this scope ends.
    QTemporaryDir dir;
    // Answers the save-file dialog that the export opens, so trigger() writes straight to this
    // path.
    FileDialog::setNextFileName(dir.filePath(u"products.xlsx"_s));
    grid->exportAction()->trigger();
    const QHash<QString, XlsxSheet::Cell> cells =
        XlsxSheet::cells(dir.filePath(u"products.xlsx"_s));
    QCOMPARE(cells.value(u"A1"_s).value, u"商品编号"_s);
    QCOMPARE(cells.value(u"K1"_s).value, u"商品备注"_s);
    QCOMPARE(cells.value(u"B2"_s).value, u"AB01"_s);
    QVERIFY(cells.value(u"B2"_s).isText());
    QCOMPARE(cells.value(u"H2"_s).value, u"2.8"_s);
    QVERIFY(!cells.value(u"H2"_s).isText());
    QCOMPARE(cells.value(u"I2"_s).value, u"12"_s);
}

void TestGoodsScreens::listKeepsTheTypeFilter()
{
    ProductManagement screen(m_home->context());
    screen.show();
    addType(screen, u"饮料"_s);
    addType(screen, u"食品"_s);
    auto* tree = CHILD(TypeTree, &screen, u"typeTree"_s);
    auto* grid = CHILD(DataGrid, &screen, u"productDataGrid"_s);
    QVERIFY(tree->chooseType(u"食品"_s));
    // typeFilter() names the type chosen in the tree, which limits what the grid lists.
    QCOMPARE(screen.typeFilter(), u"食品"_s);

    bool seen = false;
    onNextDialog<ProductInfo>(
        this,
        [](ProductInfo* dialog) {
            fillProduct(dialog, u"6901"_s, u"可口可乐"_s, u"饮料"_s);
            // Four Chinese characters give four capital letters.
            QCOMPARE(text(dialog, u"pinyinLineEdit"_s), u"KKKL"_s);
            CHILD(QPushButton, dialog, u"okPushButton"_s)->click();
        },
        &seen);
    CHILD(QPushButton, &screen, u"addProductPushButton"_s)->click();
    QVERIFY(seen);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM ProductInfo"_s), 1);
    // The new product is stored under a type other than the one chosen in the tree. The grid stays
    // filtered and shows none of it, and the filter does not follow the new product's type.
    QCOMPARE(grid->rowCount(), 0);
    QCOMPARE(screen.typeFilter(), u"食品"_s);

    QVERIFY(tree->chooseType(u"饮料"_s));
    QCOMPARE(grid->rowCount(), 1);
    QVERIFY(tree->chooseType(u"全部类别"_s));
    // The root type lists every product whatever its type.
    QCOMPARE(grid->rowCount(), 1);

    // A type with products is kept.
    QVERIFY(tree->chooseType(u"饮料"_s));
    CHILD(QPushButton, &screen, u"deleteTypePushButton"_s)->click();
    // A type that still has products is refused before any confirmation, and its row stays in
    // ProductType.
    QCOMPARE(MessageBox::last().text, u"对不起, 商品类别：''饮料''下存在商品列表, 不允许删除!"_s);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM ProductType WHERE ProType = '饮料'"_s), 1);
}

void TestGoodsScreens::productDialogRefusals()
{
    QSqlQuery types(m_home->db());
    // ParentID 1 places the type under the installation's root. The existing product holds barcode
    // 6901, so the barcode check has a duplicate to find.
    QVERIFY(types.exec(u"INSERT INTO ProductType (ParentID, ProType) VALUES (1, '饮料')"_s));
    QVERIFY(
        types.exec(u"INSERT INTO ProductInfo (ProCode, ProName, Barcode, ProType, Inventory) "
                   "VALUES ('P1', '雪碧', '6901', '饮料', 0)"_s));

    ProductInfo dialog(m_home->context(), ProductInfo::Mode::Add);
    dialog.show();
    auto* ok = CHILD(QPushButton, &dialog, u"okPushButton"_s);
    // Empty fields in order: the first takes the focus, nothing is said.
    type(&dialog, u"barcodeLineEdit"_s, u"6901"_s);
    type(&dialog, u"nameLineEdit"_s, u"可乐"_s);
    // Focus is moved away first, so the focus check after the click shows that the dialog itself
    // moved focus to the empty type box.
    CHILD(QPushButton, &dialog, u"returnPushButton"_s)->setFocus();
    ok->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(dialog.focusWidget(), CHILD(QComboBox, &dialog, u"typeComboBox"_s));
    choose(&dialog, u"typeComboBox"_s, u"饮料"_s);
    choose(&dialog, u"unitComboBox"_s, u"瓶"_s);
    // A lone dot is not a number. The dialog refuses it silently and puts focus on the cost field.
    type(&dialog, u"costLineEdit"_s, u"."_s);
    ok->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(dialog.focusWidget(), CHILD(QLineEdit, &dialog, u"costLineEdit"_s));
    CHILD(QLineEdit, &dialog, u"costLineEdit"_s)->clear();
    type(&dialog, u"costLineEdit"_s, u"5"_s);
    // '6.' is accepted and stored as 600 hundredths, as the checks further down show.
    type(&dialog, u"priceLineEdit"_s, u"6."_s);
    ok->click();
    QCOMPARE(MessageBox::last().text, u"对不起, 商品条码已存在!"_s);
    QCOMPARE(dialog.focusWidget(), CHILD(QLineEdit, &dialog, u"barcodeLineEdit"_s));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM ProductInfo"_s), 1);

    // No to the question writes nothing.
    CHILD(QLineEdit, &dialog, u"barcodeLineEdit"_s)->clear();
    type(&dialog, u"barcodeLineEdit"_s, u"6902"_s);
    MessageBox::setNextAnswer(false);
    ok->click();
    QCOMPARE(MessageBox::last().text, u"正在增加商品信息，是否继续?"_s);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM ProductInfo"_s), 1);
    QVERIFY(dialog.isVisible());
    // A second click with no answer set goes ahead: cost 5 and price 6. are stored as 500 and 600,
    // and the dialog closes.
    ok->click();
    QCOMPARE(scalar(u"SELECT Cost FROM ProductInfo WHERE Barcode = '6902'"_s), 500);
    QCOMPARE(scalar(u"SELECT Price FROM ProductInfo WHERE Barcode = '6902'"_s), 600);
    QVERIFY(!dialog.isVisible());
}

void TestGoodsScreens::productWithoutAutoCloseIsClearedForTheNext()
{
    QSqlQuery types(m_home->db());
    QVERIFY(types.exec(u"INSERT INTO ProductType (ParentID, ProType) VALUES (1, '饮料')"_s));
    {
        ProductInfo dialog(m_home->context(), ProductInfo::Mode::Add);
        // Unchecked before show. After a successful add, the dialog stays open, takes a new code
        // from the clock, empties its entry fields and puts focus back on the barcode.
        CHILD(QCheckBox, &dialog, u"autoCloseCheckBox"_s)->setChecked(false);
        dialog.show();
        fillProduct(&dialog, u"6901"_s, u"可乐"_s, u"饮料"_s);
        m_home->clock().advanceSeconds(1);
        CHILD(QPushButton, &dialog, u"okPushButton"_s)->click();
        QVERIFY(dialog.isVisible());
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM ProductInfo"_s), 1);
        // The clock moved one second before the click, so the next code ends in 001.
        QCOMPARE(text(&dialog, u"codeLineEdit"_s), u"P140512093001"_s);
        QCOMPARE(text(&dialog, u"barcodeLineEdit"_s), QString());
        QCOMPARE(text(&dialog, u"memberPriceLineEdit"_s), QString());
        QCOMPARE(CHILD(QComboBox, &dialog, u"unitComboBox"_s)->currentIndex(), -1);
        QCOMPARE(dialog.focusWidget(), CHILD(QLineEdit, &dialog, u"barcodeLineEdit"_s));
        dialog.reject();
    }
    // The unchecked box is saved in the installation's settings, read here with a default of true,
    // and the next dialog starts unchecked from that setting. The setting belongs only to this
    // slot's installation.
    QVERIFY(
        !m_home->context().sysconfig().readBool(SysconfigKeys::FormAutoClose::ProductInfoAS, true));
    ProductInfo next(m_home->context(), ProductInfo::Mode::Add);
    QVERIFY(!CHILD(QCheckBox, &next, u"autoCloseCheckBox"_s)->isChecked());
}

void TestGoodsScreens::productDeleteGuard()
{
    QSqlQuery rows(m_home->db());
    QVERIFY(
        rows.exec(u"INSERT INTO ProductInfo (ProCode, ProName, Barcode, Inventory) "
                  "VALUES ('P1', '雪碧', '6901', 0), ('P2', '可乐', '6902', 0)"_s));
    // A warehousing line that uses P1 makes it count as in use; P2 has no such line.
    QVERIFY(rows.exec(
        u"INSERT INTO CommodityWarehousingList (RKCode, ProCode) VALUES ('RK1', 'P1')"_s));
    ProductManagement screen(m_home->context());
    screen.show();
    auto* grid = CHILD(DataGrid, &screen, u"productDataGrid"_s);
    auto* remove = CHILD(QPushButton, &screen, u"deleteProductPushButton"_s);
    grid->setCurrentRow(grid->findRow(u"ProCode"_s, u"P1"_s));
    remove->click();
    // The refusal comes before any confirmation, so P1 is kept.
    QCOMPARE(MessageBox::last().text, u"对不起, 该商品已被库存表使用, 不允许删除!"_s);
    grid->setCurrentRow(grid->findRow(u"ProCode"_s, u"P2"_s));
    remove->click();
    QCOMPARE(MessageBox::last().title, u"删除确认"_s);
    QCOMPARE(MessageBox::last().text, u"您正在删除一条商品信息，是否继续?"_s);
    // With no answer set, P2 is deleted after the confirmation, leaving only P1 in the grid.
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->value(0, u"ProCode"_s).toString(), u"P1"_s);
}

void TestGoodsScreens::suppliers()
{
    SupplierManagement screen(m_home->context());
    screen.show();
    QCOMPARE(screen.windowTitle(), u"供应商管理"_s);
    auto* grid = CHILD(DataGrid, &screen, u"supplierDataGrid"_s);

    bool seen = false;
    onNextDialog<SupplierInfo>(
        this,
        [](SupplierInfo* dialog) {
            QCOMPARE(dialog->windowTitle(), u"供应商信息"_s);
            // The code is upper-cased with the blank dropped, as for product barcodes.
            type(dialog, u"codeLineEdit"_s, u"gys 01"_s);
            QCOMPARE(text(dialog, u"codeLineEdit"_s), u"GYS01"_s);
            type(dialog, u"nameLineEdit"_s, u"百事饮料"_s);
            // Without a contact, the save is refused silently and focus moves to the contacts
            // field.
            CHILD(QPushButton, dialog, u"okPushButton"_s)->click();
            QVERIFY(MessageBox::shown().isEmpty());
            QCOMPARE(dialog->focusWidget(), CHILD(QLineEdit, dialog, u"contactsLineEdit"_s));
            type(dialog, u"contactsLineEdit"_s, u"王经理"_s);
            // The letter in '62a22' is refused by the field, so only the four digits remain.
            type(dialog, u"bankAccountLineEdit"_s, u"62a22"_s);
            QCOMPARE(text(dialog, u"bankAccountLineEdit"_s), u"6222"_s);
            CHILD(QPushButton, dialog, u"okPushButton"_s)->click();
            QVERIFY(!dialog->isVisible());
        },
        &seen);
    CHILD(QPushButton, &screen, u"addPushButton"_s)->click();
    QVERIFY(seen);
    // Exactly two messages in order: the confirmation, then the success notice.
    QCOMPARE(MessageBox::shownTexts(),
             (QStringList{u"正在增加供应商信息，是否继续?"_s, u"供应商信息添加成功!"_s}));
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->footerText(u"SupplierCode"_s), u"记录数："_s);
    QCOMPARE(grid->footerText(u"VendorName"_s), u"1"_s);

    // A code in use is emptied for the next try.
    MessageBox::clearShown();
    onNextDialog<SupplierInfo>(
        this,
        [](SupplierInfo* dialog) {
            // GYS01 is already stored, so this add must be refused.
            type(dialog, u"codeLineEdit"_s, u"GYS01"_s);
            type(dialog, u"nameLineEdit"_s, u"可口可乐"_s);
            type(dialog, u"contactsLineEdit"_s, u"李"_s);
            CHILD(QPushButton, dialog, u"okPushButton"_s)->click();
            QCOMPARE(MessageBox::last().text, u"对不起, 该供应商编号已经存在, 请重新输入."_s);
            // The code field is emptied and focused for another try, and the reject leaves the
            // table with its one supplier.
            QCOMPARE(text(dialog, u"codeLineEdit"_s), QString());
            QCOMPARE(dialog->focusWidget(), CHILD(QLineEdit, dialog, u"codeLineEdit"_s));
            dialog->reject();
        },
        &seen);
    CHILD(QPushButton, &screen, u"addPushButton"_s)->click();
    QVERIFY(seen);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM Suppliers"_s), 1);

    onNextDialog<SupplierInfo>(
        this,
        [](SupplierInfo* dialog) {
            // In edit mode the code field is disabled, so the key of the stored row cannot be
            // changed.
            QVERIFY(!CHILD(QLineEdit, dialog, u"codeLineEdit"_s)->isEnabled());
            QCOMPARE(text(dialog, u"codeLineEdit"_s), u"GYS01"_s);
            QCOMPARE(text(dialog, u"bankAccountLineEdit"_s), u"6222"_s);
            type(dialog, u"phoneLineEdit"_s, u"010-1"_s);
            CHILD(QPushButton, dialog, u"okPushButton"_s)->click();
            QVERIFY(!dialog->isVisible());
        },
        &seen);
    CHILD(QPushButton, &screen, u"editPushButton"_s)->click();
    QVERIFY(seen);
    QCOMPARE(MessageBox::last().text, u"供应商信息保存成功!"_s);
    QCOMPARE(grid->value(0, u"Phone"_s).toString(), u"010-1"_s);

    // With no answer set, the delete goes ahead after its confirmation and the grid becomes empty.
    CHILD(QPushButton, &screen, u"deletePushButton"_s)->click();
    QCOMPARE(MessageBox::last().text, u"您正在删除一条供应商信息，是否继续?"_s);
    QCOMPARE(grid->rowCount(), 0);
}

void TestGoodsScreens::supplierWithoutAutoCloseIsClearedForTheNext()
{
    {
        SupplierInfo dialog(m_home->context(), SupplierInfo::Mode::Add);
        // A fresh installation starts with auto-close on.
        QVERIFY(CHILD(QCheckBox, &dialog, u"autoCloseCheckBox"_s)->isChecked());
        CHILD(QCheckBox, &dialog, u"autoCloseCheckBox"_s)->setChecked(false);
        dialog.show();
        type(&dialog, u"codeLineEdit"_s, u"G1"_s);
        type(&dialog, u"nameLineEdit"_s, u"百事"_s);
        type(&dialog, u"contactsLineEdit"_s, u"王"_s);
        type(&dialog, u"notesLineEdit"_s, u"月结"_s);
        CHILD(QPushButton, &dialog, u"okPushButton"_s)->click();
        QCOMPARE(MessageBox::last().text, u"供应商信息添加成功!"_s);
        QVERIFY(dialog.isVisible());
        // Code, name and notes are emptied after the add; contacts is not checked here.
        for (const QString& field : {u"codeLineEdit"_s, u"nameLineEdit"_s, u"notesLineEdit"_s}) {
            QCOMPARE(text(&dialog, field), QString());
        }
        QCOMPARE(dialog.focusWidget(), CHILD(QLineEdit, &dialog, u"codeLineEdit"_s));
        // Escape closes the dialog without another save, so the table keeps only the one supplier
        // added.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM Suppliers"_s), 1);
    QVERIFY(
        !m_home->context().sysconfig().readBool(SysconfigKeys::FormAutoClose::SuppliersAdd, true));
    SupplierInfo next(m_home->context(), SupplierInfo::Mode::Add);
    QVERIFY(!CHILD(QCheckBox, &next, u"autoCloseCheckBox"_s)->isChecked());
}

QTEST_MAIN(TestGoodsScreens)
#include "tst_goods_screens.moc"
