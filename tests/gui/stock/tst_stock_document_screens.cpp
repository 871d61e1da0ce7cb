/*
 * Drives the stock-in, stock-out and customer-return document screens and their header, line and
 * product-picker dialogs, with a fresh temporary installation for each test. init() logs in as
 * admin and seeds one product type, one staff member and two products: P001 with 10 in stock and
 * P002 with none. Most stock expectations count from those numbers. A modal dialog is handled by
 * onModal, which schedules a zero-delay timer before the click that opens it; the callback runs
 * inside the dialog's event loop and rejects the dialog if it is still open. Documents are also
 * inserted straight into the tables named by StockDocumentKind, and results are checked on the
 * grids and in the database, with money in hundredths.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/stock/stock_document_kind.h"
#include "gui/stock/stock_document_screen.h"
#include "gui/stock/stock_header_dialog.h"
#include "gui/stock/stock_line_dialog.h"
#include "gui/stock/stock_product_picker.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"
#include "support/xlsx_sheet.h"

namespace {

using Kind = StockDocumentKind::Id;

// Acts on the next modal dialog of type T once its exec() runs, then makes
// sure it is gone so that a refused save cannot hang the test.
template <typename T>
void onModal(bool* seen, std::function<void(T*)> act)
{
    // Bound to qApp, so the timer does not depend on any widget's lifetime. It fires in the event
    // loop that the following click's exec() starts. A modal of another type is closed and seen
    // stays false, so the caller's QVERIFY fails instead of waiting.
    QTimer::singleShot(0, qApp, [seen, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            if (QWidget* other = QApplication::activeModalWidget()) {
                other->close();
            }
            return;
        }
        *seen = true;
        act(dialog);
        // Rejected if act left it open, as happens after a refused save or when act only inspected
        // the dialog. A failing check inside act returns early from the lambda and still reaches
        // this point.
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

// Gives the header table of a kind, used to read its Audit column.
QString headerOf(Kind kind)
{
    return StockDocumentKind::of(kind).headerTable;
}

}  // namespace

class TestStockDocumentScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void stockInByBarcodeAuditAndStockShown();
    void returnWithoutMember();
    void countCardMemberIsRefused();
    void auditedDocumentRefusesChanges_data();
    void auditedDocumentRefusesChanges();
    void datePickersStartThreeMonthsBack_data();
    void datePickersStartThreeMonthsBack();
    void stockOutLineChecks_data();
    void stockOutLineChecks();
    void stockOutSupplierKeyMovesToDate();
    void auditStopsAtMissingProduct();
    void deleteLineThenDocument();
    void pickerRefusesProductTwice();
    void refundTakesNoDigitAfterLoneZero();
    void bothListsExport();
    void cardReadStartsByItselfForNewReturns();

private:
    void addProduct(const QString& code, const QString& barcode, qint64 inventory);
    // Inserts an unaudited header with RKCode columns, plus one line per product code at 3 units
    // and a cost of 500 hundredths. The return tables use THCode instead, so this helper is called
    // only for stock-in and stock-out.
    void addStockDocument(Kind kind, const QString& code, const QStringList& products);
    // toLongLong on an empty result gives 0, so an unknown product code reads as 0 in stock.
    qint64 inventory(const QString& code);

    std::unique_ptr<TempInstallation> m_home;
};

void TestStockDocumentScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // Set before any screen is built. The header dialog offers the logged-in user as the default
    // buyer, and a new return records that user as its operator.
    m_home->context().session.LoginUser = QStringLiteral("admin");
    QSqlQuery query(m_home->db());
    // The staff member gives the buyers box its second entry after admin.
    QVERIFY(query.exec(
        QStringLiteral("INSERT INTO ProductType (ParentID, ProType) VALUES (1, '饮料')")));
    QVERIFY(
        query.exec(QStringLiteral("INSERT INTO StaffInfo (StaffID, StaffName, UID, Status) "
                                  "VALUES ('1', '王五', '1', '在职')")));
    // Both products share the name, the pinyin KL and the prices: cost 800, price 1250 and member
    // price 1200, all in hundredths.
    addProduct(QStringLiteral("P001"), QStringLiteral("6901"), 10);
    addProduct(QStringLiteral("P002"), QStringLiteral("6902"), 0);
}

void TestStockDocumentScreens::cleanup()
{
    m_home.reset();
}

void TestStockDocumentScreens::addProduct(const QString& code, const QString& barcode,
                                          qint64 inventory)
{
    QSqlQuery query(m_home->db());
    query.prepare(QStringLiteral(
        "INSERT INTO ProductInfo (ProCode, ProName, PinyinCode, Barcode, ProType, Inventory, "
        "MeasurementUnit, Cost, Price, MemberPrice, Notes) "
        "VALUES (?, '可乐', 'KL', ?, '饮料', ?, '瓶', 800, 1250, 1200, '')"));
    query.addBindValue(code);
    query.addBindValue(barcode);
    query.addBindValue(inventory);
    QVERIFY(query.exec());
}

void TestStockDocumentScreens::addStockDocument(Kind kind, const QString& code,
                                                const QStringList& products)
{
    const StockDocumentKind& table = StockDocumentKind::of(kind);
    QSqlQuery query(m_home->db());
    // Table names cannot be bound as parameters, so they and the code are substituted with arg().
    QVERIFY(query.exec(QStringLiteral("INSERT INTO %1 (RKCode, RKMode, RKTate, Notes, Audit, "
                                      "Buyers, PurchaseMoney) VALUES ('%2', '采购入库', "
                                      "'2014/05/10', '', '未审核', 'admin', 0)")
                           .arg(table.headerTable, code)));
    for (const QString& product : products) {
        QVERIFY(query.exec(
            QStringLiteral(
                "INSERT INTO %1 (RKCode, ProCode, ProName, ProType, Inventory, MeasurementUnit, "
                "Cost, VendorName, ProductionDate) VALUES ('%2', '%3', '可乐', '饮料', 3, '瓶', "
                "500, '', '2014/05/01')")
                .arg(table.lineTable, code, product)));
    }
}

qint64 TestStockDocumentScreens::inventory(const QString& code)
{
    return m_home
        ->scalar(QStringLiteral("SELECT Inventory FROM ProductInfo WHERE ProCode = ?"), {code})
        .toLongLong();
}

void TestStockDocumentScreens::stockInByBarcodeAuditAndStockShown()
{
    StockDocumentScreen screen(m_home->context(), Kind::StockIn);
    screen.show();
    QCOMPARE(screen.windowTitle(), QStringLiteral("商品入库"));
    auto* documents = CHILD(DataGrid, screen, QStringLiteral("documentsDataGrid"));
    auto* lines = CHILD(DataGrid, screen, QStringLiteral("linesDataGrid"));
    QCOMPARE(documents->rowCount(), 0);

    bool headerSeen = false;
    onModal<StockHeaderDialog>(&headerSeen, [](StockHeaderDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("商品入库单据"));
        QCOMPARE(CHILD(QComboBox, dialog, QStringLiteral("modeComboBox"))->currentText(),
                 QStringLiteral("采购入库"));
        auto* buyers = CHILD(QComboBox, dialog, QStringLiteral("buyersComboBox"));
        QCOMPARE(buyers->currentText(), QStringLiteral("admin"));
        // Two buyers: the logged-in admin first, then the staff member seeded in init().
        QCOMPARE(buyers->count(), 2);
        QCOMPARE(buyers->itemText(1), QStringLiteral("王五"));
        // The code is RK followed by the test clock's date and time to the second.
        QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("codeLineEdit"))->text(),
                 QStringLiteral("RK140512093000"));
        CHILD(QPushButton, dialog, QStringLiteral("okPushButton"))->click();
    });
    CHILD(QPushButton, screen, QStringLiteral("addPushButton"))->click();
    QVERIFY(headerSeen);
    // With no answer set, the confirmation goes ahead and the new document becomes the current
    // row.
    QCOMPARE(MessageBox::last().title, QStringLiteral("入库信息"));
    QCOMPARE(MessageBox::last().text, QStringLiteral("正在添加入库信息，是否继续?"));
    QCOMPARE(documents->rowCount(), 1);
    const QString code = documents->currentValue(QStringLiteral("RKCode")).toString();
    QCOMPARE(code, QStringLiteral("RK140512093000"));

    // Lower case typed into the barcode field is the product's barcode.
    auto* barcode = CHILD(QLineEdit, screen, QStringLiteral("barcodeLineEdit"));
    bool lineSeen = false;
    onModal<StockLineDialog>(&lineSeen, [](StockLineDialog* dialog) {
        QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("priceLineEdit"))->text(),
                 QStringLiteral("1"));
        CHILD(QLineEdit, dialog, QStringLiteral("quantityLineEdit"))->setText(QStringLiteral("5"));
        CHILD(QLineEdit, dialog, QStringLiteral("priceLineEdit"))->setText(QStringLiteral("12.5"));
        CHILD(QPushButton, dialog, QStringLiteral("okPushButton"))->click();
        QVERIFY(!dialog->isVisible());
    });
    barcode->setText(QStringLiteral("6901"));
    // Return in the barcode field looks the product up and opens the line dialog for it.
    QTest::keyClick(barcode, Qt::Key_Return);
    QVERIFY(lineSeen);
    QCOMPARE(MessageBox::last().text, QStringLiteral("添加成功!"));
    // The barcode field is cleared once the line is saved, ready for the next scan.
    QVERIFY(barcode->text().isEmpty());
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(lines->footerText(QStringLiteral("Inventory")), QStringLiteral("5"));
    // 5 units at 12.5 give the amount footer 62.5.
    QCOMPARE(lines->footerText(QStringLiteral("SAM")), QStringLiteral("62.5"));

    // The same product again, by barcode: refused without a dialog.
    barcode->setText(QStringLiteral("6901"));
    QTest::keyClick(barcode, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, QStringLiteral("该商品已添加, 不能重复添加!"));
    barcode->setText(QStringLiteral("nothing"));
    QTest::keyClick(barcode, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, QStringLiteral("该商品信息不存在!"));
    QCOMPARE(lines->rowCount(), 1);

    CHILD(QPushButton, screen, QStringLiteral("auditPushButton"))->click();
    // With no answer set, the audit confirmation goes ahead.
    QCOMPARE(MessageBox::last().text, QStringLiteral("通过审核!"));
    QCOMPARE(documents->currentValue(QStringLiteral("Audit")).toString(), QStringLiteral("已审核"));
    // The audit adds the line's 5 units to P001's 10, giving 15. PurchaseMoney 6250 is the 62.5
    // total in hundredths.
    QCOMPARE(inventory(QStringLiteral("P001")), 15);
    QCOMPARE(m_home->scalar(QStringLiteral("SELECT PurchaseMoney FROM CommodityWarehousing")),
             QVariant(qint64(6250)));

    // A second audit click changes nothing.
    MessageBox::clearShown();
    CHILD(QPushButton, screen, QStringLiteral("auditPushButton"))->click();
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(inventory(QStringLiteral("P001")), 15);

    // The picker shows the new stock level, filtered by pinyin code.
    StockDocumentService service(m_home->db(), m_home->clock(), QStringLiteral("admin"));
    // The picker gets its own service on the same database and the document's code. Its first row
    // and its footer both show P001's audited 15, since P002 adds 0.
    StockProductPicker picker(m_home->context(), Kind::StockIn, service, code);
    auto* products = CHILD(DataGrid, picker, QStringLiteral("productsDataGrid"));
    QCOMPARE(products->rowCount(), 2);
    QCOMPARE(products->value(0, QStringLiteral("Inventory")).toLongLong(), 15);
    QCOMPARE(products->footerText(QStringLiteral("Inventory")), QStringLiteral("15"));
    // 'X' matches neither product's pinyin KL, so the filter leaves no rows.
    CHILD(QLineEdit, picker, QStringLiteral("filterLineEdit"))->setText(QStringLiteral("X"));
    QCOMPARE(products->rowCount(), 0);

    // Cancelling the audit takes the stock back out.
    CHILD(QPushButton, screen, QStringLiteral("cancelAuditPushButton"))->click();
    QCOMPARE(MessageBox::last().text, QStringLiteral("已取消审核!"));
    // Cancelling the audit takes the 5 units back off, returning P001 to 10.
    QCOMPARE(inventory(QStringLiteral("P001")), 10);
}

void TestStockDocumentScreens::returnWithoutMember()
{
    StockDocumentScreen screen(m_home->context(), Kind::CustomerReturn);
    screen.show();
    auto* documents = CHILD(DataGrid, screen, QStringLiteral("documentsDataGrid"));
    auto* lines = CHILD(DataGrid, screen, QStringLiteral("linesDataGrid"));
    // The lines grid of a return cannot be sorted.
    QVERIFY(!lines->isSortable());

    bool headerSeen = false;
    onModal<StockHeaderDialog>(&headerSeen, [](StockHeaderDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("顾客退货信息"));
        CHILD(QLineEdit, dialog, QStringLiteral("customerNameLineEdit"))
            ->setText(QStringLiteral("路人"));
        // The refund typed here is what the audit later reports as cash paid back.
        CHILD(QLineEdit, dialog, QStringLiteral("refundLineEdit"))->setText(QStringLiteral("35.5"));
        CHILD(QPushButton, dialog, QStringLiteral("okPushButton"))->click();
    });
    CHILD(QPushButton, screen, QStringLiteral("addPushButton"))->click();
    QVERIFY(headerSeen);
    QCOMPARE(MessageBox::last().text, QStringLiteral("正在添加顾客退货信息，是否继续?"));
    QCOMPARE(documents->rowCount(), 1);
    // No member was looked up, so MCode is empty, and the operator is the logged-in user.
    QCOMPARE(documents->currentValue(QStringLiteral("MCode")).toString(), QString());
    QCOMPARE(documents->currentValue(QStringLiteral("Operator")).toString(),
             QStringLiteral("admin"));

    // Picker, then the line dialog prefilled with the sale price.
    bool pickerSeen = false;
    bool lineSeen = false;
    // The line-dialog handler is scheduled inside the picker's handler, just before pick opens
    // that dialog, so its timer fires in the line dialog's event loop nested within the picker's.
    // lineSeen is captured by reference and outlives both.
    onModal<StockProductPicker>(&pickerSeen, [&lineSeen](StockProductPicker* picker) {
        auto* products = CHILD(DataGrid, picker, QStringLiteral("productsDataGrid"));
        QVERIFY(!products->isSortable());
        products->setCurrentRow(
            products->findRow(QStringLiteral("ProCode"), QStringLiteral("P002")));
        onModal<StockLineDialog>(&lineSeen, [](StockLineDialog* dialog) {
            // A return offers the product's sale price, 1250 hundredths shown as 12.5, where
            // stock-out offers the cost.
            QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("priceLineEdit"))->text(),
                     QStringLiteral("12.5"));
            CHILD(QLineEdit, dialog, QStringLiteral("quantityLineEdit"))
                ->setText(QStringLiteral("4"));
            CHILD(QPushButton, dialog, QStringLiteral("okPushButton"))->click();
        });
        CHILD(QPushButton, picker, QStringLiteral("pickPushButton"))->click();
        // The picker stays open for more products.
        QVERIFY(picker->isVisible());
    });
    CHILD(QPushButton, screen, QStringLiteral("addLinePushButton"))->click();
    QVERIFY(pickerSeen);
    QVERIFY(lineSeen);
    QCOMPARE(lines->rowCount(), 1);

    // Editing the return: no member, so nothing is looked up.
    MessageBox::clearShown();
    bool editSeen = false;
    onModal<StockHeaderDialog>(&editSeen, [](StockHeaderDialog* dialog) {
        QVERIFY(dialog->isEditing());
        QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("refundLineEdit"))->text(),
                 QStringLiteral("35.5"));
        QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("customerNameLineEdit"))->text(),
                 QStringLiteral("路人"));
        // Save is enabled with no member on the return.
        QVERIFY(CHILD(QPushButton, dialog, QStringLiteral("savePushButton"))->isEnabled());
    });
    CHILD(QPushButton, screen, QStringLiteral("editPushButton"))->click();
    QVERIFY(editSeen);
    QVERIFY(MessageBox::shown().isEmpty());

    CHILD(QPushButton, screen, QStringLiteral("auditPushButton"))->click();
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    // Three messages in order: the audit confirmation, the pass notice and the cash-refund notice
    // carrying the 35.5 typed earlier.
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0).title, QStringLiteral("审核确认"));
    QCOMPARE(shown.at(1).text, QStringLiteral("通过审核!"));
    QCOMPARE(shown.at(2).title, QStringLiteral("货款退还"));
    QCOMPARE(shown.at(2).text, QStringLiteral("退还现金：35.5 元。"));
    // A return adds its 4 units to P002's 0.
    QCOMPARE(inventory(QStringLiteral("P002")), 4);
}

void TestStockDocumentScreens::countCardMemberIsRefused()
{
    QSqlQuery query(m_home->db());
    QVERIFY(query.exec(
        QStringLiteral("INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1) VALUES "
                       "('M001', '计次卡', '张三'), ('M002', '储值卡', '李四')")));
    StockDocumentService service(m_home->db(), m_home->clock(), QStringLiteral("admin"));
    StockHeaderDialog dialog(m_home->context(), Kind::CustomerReturn, service);
    auto* lookup = CHILD(QLineEdit, dialog, QStringLiteral("lookupLineEdit"));
    auto* ok = CHILD(QPushButton, dialog, QStringLiteral("okPushButton"));

    // Lower-case 'm001' still finds M001. Its code is filled in even though its card type is
    // refused, and OK stays disabled.
    lookup->setText(QStringLiteral("m001"));
    QTest::keyClick(lookup, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, QStringLiteral("对不起, 计次卡会员类型不允许进行退货操作!"));
    QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("memberCodeLineEdit"))->text(),
             QStringLiteral("M001"));
    QVERIFY(!ok->isEnabled());

    lookup->setText(QStringLiteral("M404"));
    QTest::keyClick(lookup, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, QStringLiteral("对不起, 会员不存在!"));
    // An unknown member empties the lookup field for another try.
    QVERIFY(lookup->text().isEmpty());

    lookup->setText(QStringLiteral("M002"));
    QTest::keyClick(lookup, Qt::Key_Return);
    QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("customerNameLineEdit"))->text(),
             QStringLiteral("李四"));
    QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("cardTypeLineEdit"))->text(),
             QStringLiteral("储值卡"));
    QVERIFY(ok->isEnabled());
    // A successful lookup writes nothing; only OK would save the return.
    QCOMPARE(m_home->scalar(QStringLiteral("SELECT COUNT(*) FROM CustomerReturn")),
             QVariant(qint64(0)));

    // Editing a member's return looks the member up again.
    StockHeaderDialog edit(m_home->context(), Kind::CustomerReturn, service);
    // RefundAmount 1000 hundredths is shown as 10. MCode M002 is looked up again to fill the card
    // type, and with a member set the customer name is read-only.
    edit.edit({{QStringLiteral("THCode"), QStringLiteral("TH140512090000")},
               {QStringLiteral("MCode"), QStringLiteral("M002")},
               {QStringLiteral("CName"), QStringLiteral("李四")},
               {QStringLiteral("RefundAmount"), qint64(1000)},
               {QStringLiteral("THdate"), QStringLiteral("2014/05/12")},
               {QStringLiteral("THDateTimt"), QStringLiteral("2014/05/12 09:00:00")}});
    QCOMPARE(CHILD(QLineEdit, edit, QStringLiteral("cardTypeLineEdit"))->text(),
             QStringLiteral("储值卡"));
    QCOMPARE(CHILD(QLineEdit, edit, QStringLiteral("refundLineEdit"))->text(),
             QStringLiteral("10"));
    QVERIFY(CHILD(QLineEdit, edit, QStringLiteral("customerNameLineEdit"))->isReadOnly());
}

void TestStockDocumentScreens::auditedDocumentRefusesChanges_data()
{
    // Each row seeds an audited document of one kind, with the exact refusal texts for editing its
    // header, deleting it and changing its lines. The texts differ per kind, so each row carries
    // its own.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("editRefused");
    QTest::addColumn<QString>("deleteRefused");
    QTest::addColumn<QString>("lineRefused");
    QTest::newRow("stock-in") << int(Kind::StockIn) << QStringLiteral("RK140501100000")
                              << QStringLiteral("对不起, 该入库信息已经通过审核, 不允许编辑.")
                              << QStringLiteral("对不起, 该入库信息已经通过审核, 不允许删除.")
                              << QStringLiteral("对不起, 该入库信息已经通过审核, 不允许再编辑.");
    QTest::newRow("stock-out") << int(Kind::StockOut) << QStringLiteral("CK140501100000")
                               << QStringLiteral("对不起, 该出库信息已经通过审核, 不允许再编辑.")
                               << QStringLiteral("对不起, 该出库信息已经通过审核, 不允许删除.")
                               << QStringLiteral("对不起, 该出库信息已经通过审核, 不允许再编辑.");
    QTest::newRow("return") << int(Kind::CustomerReturn) << QStringLiteral("TH140501100000")
                            << QStringLiteral("对不起, 该退货信息已经通过审核, 不允许编辑.")
                            << QStringLiteral("对不起, 该顾客退货信息已经通过审核, 不允许删除.")
                            << QStringLiteral("对不起, 该顾客退货信息已经通过审核, 不允许再编辑.");
}

void TestStockDocumentScreens::auditedDocumentRefusesChanges()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(QString, editRefused);
    QFETCH(QString, deleteRefused);
    QFETCH(QString, lineRefused);
    // Stored as int in the data table and cast back to the enum here.
    const Kind id = Kind(kind);
    const StockDocumentKind& table = StockDocumentKind::of(id);
    QSqlQuery query(m_home->db());
    // Returns use THCode and columns of their own, so they are seeded by hand. Stock-in and
    // stock-out share the RKCode layout.
    if (id == Kind::CustomerReturn) {
        QVERIFY(query.exec(
            QStringLiteral("INSERT INTO CustomerReturn (THCode, MCode, CName, RefundAmount, "
                           "THdate, THDateTimt, "
                           "Audit, Operator, Notes) VALUES ('%1', '', '', 100, '2014/05/01', "
                           "'2014/05/01 10:00:00', '已审核', 'admin', '')")
                .arg(code)));
        QVERIFY(query.exec(
            QStringLiteral(
                "INSERT INTO CustomerReturnList (THCode, ProCode, ProName, ProType, Inventory, "
                "MeasurementUnit, Cost) VALUES ('%1', 'P001', '可乐', '饮料', 2, '瓶', 800)")
                .arg(code)));
    } else {
        QVERIFY(query.exec(QStringLiteral("INSERT INTO %1 (RKCode, RKMode, RKTate, Notes, Audit, "
                                          "Buyers, PurchaseMoney) VALUES ('%2', '采购入库', "
                                          "'2014/05/01', '', '已审核', 'admin', 1600)")
                               .arg(table.headerTable, code)));
        QVERIFY(query.exec(
            QStringLiteral(
                "INSERT INTO %1 (RKCode, ProCode, ProName, ProType, Inventory, MeasurementUnit, "
                "Cost, VendorName, ProductionDate) VALUES ('%2', 'P001', '可乐', '饮料', 2, '瓶', "
                "800, '', '2014/05/01')")
                .arg(table.lineTable, code)));
    }

    StockDocumentScreen screen(m_home->context(), id);
    screen.show();
    auto* documents = CHILD(DataGrid, screen, QStringLiteral("documentsDataGrid"));
    auto* lines = CHILD(DataGrid, screen, QStringLiteral("linesDataGrid"));
    QCOMPARE(documents->rowCount(), 1);
    QCOMPARE(lines->rowCount(), 1);

    // Both line buttons expect the same refusal text.
    const QList<std::pair<QString, QString>> attempts{
        {QStringLiteral("editPushButton"), editRefused},
        {QStringLiteral("deletePushButton"), deleteRefused},
        {QStringLiteral("addLinePushButton"), lineRefused},
        {QStringLiteral("deleteLinePushButton"), lineRefused},
    };
    for (const auto& [button, message] : attempts) {
        MessageBox::clearShown();
        CHILD(QPushButton, screen, button)->click();
        // Exactly one message, the refusal, and no dialog left open: each refusal comes before any
        // dialog or confirmation.
        QCOMPARE(MessageBox::shownTexts(), QStringList{message});
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
    auto* barcode = CHILD(QLineEdit, screen, QStringLiteral("barcodeLineEdit"));
    // Entering a product by barcode is refused in the same way, and the field is cleared.
    barcode->setText(QStringLiteral("6902"));
    QTest::keyClick(barcode, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, lineRefused);
    QVERIFY(barcode->text().isEmpty());

    // Still one line and still audited, so no attempt changed the stored document.
    QCOMPARE(m_home->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.lineTable)),
             QVariant(qint64(1)));
    QCOMPARE(m_home->scalar(QStringLiteral("SELECT Audit FROM %1").arg(headerOf(id))),
             QVariant(QStringLiteral("已审核")));
    QCOMPARE(lines->rowCount(), 1);
}

void TestStockDocumentScreens::datePickersStartThreeMonthsBack_data()
{
    // The from date is three calendar months before today. 31 May gives 28 February because
    // February has no 31st, and 31 January crosses into the previous year as 31 October.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");
    QTest::newRow("month end") << QDate(2014, 5, 31) << QDate(2014, 2, 28);
    QTest::newRow("mid month") << QDate(2014, 5, 12) << QDate(2014, 2, 12);
    QTest::newRow("over the year") << QDate(2014, 1, 31) << QDate(2013, 10, 31);
}

void TestStockDocumentScreens::datePickersStartThreeMonthsBack()
{
    QFETCH(QDate, today);
    QFETCH(QDate, from);
    // The screen reads today from the test clock, so the clock is set before the screen is built
    // to fix both date pickers.
    m_home->clock().set(QDateTime(today, QTime(9, 30)));
    QSqlQuery query(m_home->db());
    // One document on the day before the range, one on its first day and one today. Codes are CK,
    // then yyMMdd, then 090000, so each date gives a unique code.
    for (const QDate date : {from.addDays(-1), from, today}) {
        query.prepare(
            QStringLiteral("INSERT INTO CommodityOutOfLibrary (RKCode, RKMode, RKTate, "
                           "Notes, Audit, Buyers, PurchaseMoney) VALUES "
                           "(?, '销售出库', ?, '', '未审核', 'admin', 0)"));
        query.addBindValue(QString(QStringLiteral("CK") + date.toString(QStringLiteral("yyMMdd")) +
                                   QStringLiteral("090000")));
        query.addBindValue(date.toString(QStringLiteral("yyyy/MM/dd")));
        QVERIFY(query.exec());
    }

    StockDocumentScreen screen(m_home->context(), Kind::StockOut);
    screen.show();
    auto* fromEdit = CHILD(QDateEdit, screen, QStringLiteral("fromDateEdit"));
    auto* toEdit = CHILD(QDateEdit, screen, QStringLiteral("toDateEdit"));
    auto* dates = CHILD(QCheckBox, screen, QStringLiteral("dateCheckBox"));
    auto* documents = CHILD(DataGrid, screen, QStringLiteral("documentsDataGrid"));
    QCOMPARE(fromEdit->date(), from);
    QCOMPARE(toEdit->date(), today);
    QVERIFY(!fromEdit->isEnabled());
    QVERIFY(!toEdit->isEnabled());
    // Everything, newest first, until the dates are used.
    QCOMPARE(documents->rowCount(), 3);
    QCOMPARE(documents->value(0, QStringLiteral("RKTate")).toString(),
             today.toString(QStringLiteral("yyyy/MM/dd")));
    // The record count sits in the footer under RKMode.
    QCOMPARE(documents->footerText(QStringLiteral("RKMode")), QStringLiteral("3"));

    // The code is matched anywhere, typed in any case, blanks dropped.
    auto* code = CHILD(QLineEdit, screen, QStringLiteral("codeLineEdit"));
    QTest::keyClicks(code, QStringLiteral("ck ") + today.toString(QStringLiteral("yyMMdd")));
    QCOMPARE(code->text(), QStringLiteral("CK") + today.toString(QStringLiteral("yyMMdd")));
    // Return runs the code query; only today's document matches.
    QTest::keyClick(code, Qt::Key_Return);
    QCOMPARE(documents->rowCount(), 1);
    code->clear();

    // Checking the box enables the pickers. The query then keeps the documents dated from and
    // today but drops the day before, so both ends of the range are inclusive.
    dates->setChecked(true);
    QVERIFY(fromEdit->isEnabled());
    CHILD(QPushButton, screen, QStringLiteral("queryPushButton"))->click();
    QCOMPARE(documents->rowCount(), 2);
    QCOMPARE(documents->findRow(QStringLiteral("RKTate"),
                                from.addDays(-1).toString(QStringLiteral("yyyy/MM/dd"))),
             -1);
}

// Each row gives the typed quantity, price and supplier name, the single message expected after
// OK, and the field emptied for a retry, or blank when none is.
void TestStockDocumentScreens::stockOutLineChecks_data()
{
    const auto text = [](const char* text) { return QString::fromUtf8(text); };
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("emptied");  // the field emptied for a retry
    // P001 has 10 in stock. 11 exceeds the cap, while the last row's 10 is accepted, so the cap is
    // inclusive.
    QTest::newRow("over the cap") << text("11") << text("8") << text("甲公司")
                                  << text("出库数量不能大于库存数量!") << text("quantityLineEdit");
    QTest::newRow("price zero") << text("10") << text("0") << text("甲公司")
                                << text("出库价格不能小于0!") << text("priceLineEdit");
    // A lone dot is not a price, and it is reported differently from a price of zero.
    QTest::newRow("no price") << text("10") << text(".") << text("甲公司") << text("输入有错!")
                              << text("priceLineEdit");
    QTest::newRow("no supplier") << text("10") << text("8") << text("") << text("供应商不能为空!")
                                 << text("");
    QTest::newRow("exactly the stock")
        << text("10") << text("8") << text("甲公司") << text("添加成功!") << text("");
}

void TestStockDocumentScreens::stockOutLineChecks()
{
    QFETCH(QString, quantity);
    QFETCH(QString, price);
    QFETCH(QString, supplier);
    QFETCH(QString, message);
    QFETCH(QString, emptied);
    QSqlQuery query(m_home->db());
    QVERIFY(query.exec(QStringLiteral(
        "INSERT INTO Suppliers (SupplierCode, VendorName) VALUES ('S1', '甲公司')")));
    // A document with no lines, so P001 is not yet on it and lineProduct can load it.
    addStockDocument(Kind::StockOut, QStringLiteral("CK140512090000"), {});
    StockDocumentService service(m_home->db(), m_home->clock(), QStringLiteral("admin"));
    const Result<StockLineProduct> product = service.lineProduct(
        Kind::StockOut, QStringLiteral("CK140512090000"), QStringLiteral("P001"));
    QVERIFY(product);

    StockLineDialog dialog(m_home->context(), Kind::StockOut, service,
                           QStringLiteral("CK140512090000"), *product);
    dialog.show();
    // The cap is P001's stock of 10. The price offered is its cost, 800 hundredths shown as 8.
    QCOMPARE(CHILD(QLabel, dialog, QStringLiteral("capLabel"))->text(),
             QStringLiteral("* 最大出库数量：10"));
    // Stock-out offers the product's cost.
    QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("priceLineEdit"))->text(),
             QStringLiteral("8"));
    CHILD(QLineEdit, dialog, QStringLiteral("quantityLineEdit"))->setText(quantity);
    CHILD(QLineEdit, dialog, QStringLiteral("priceLineEdit"))->setText(price);
    auto* suppliers = CHILD(QComboBox, dialog, QStringLiteral("supplierComboBox"));
    suppliers->setCurrentIndex(suppliers->findText(supplier));
    CHILD(QPushButton, dialog, QStringLiteral("okPushButton"))->click();

    QCOMPARE(MessageBox::last().text, message);
    // Only the success row saves: the dialog closes and exactly one line is written. Every refusal
    // keeps the dialog open and writes nothing.
    const bool saved = emptied.isEmpty() && message == QStringLiteral("添加成功!");
    QCOMPARE(dialog.isVisible(), !saved);
    if (!emptied.isEmpty()) {
        QVERIFY(CHILD(QLineEdit, dialog, emptied)->text().isEmpty());
    }
    QCOMPARE(m_home->scalar(QStringLiteral("SELECT COUNT(*) FROM CommodityOutOfLibraryList")),
             QVariant(qint64(saved ? 1 : 0)));
}

// In the stock-out line any typed key goes on to the production date, even
// one that picks no supplier; stock-in stays in the list.
void TestStockDocumentScreens::stockOutSupplierKeyMovesToDate()
{
    QSqlQuery query(m_home->db());
    QVERIFY(query.exec(
        QStringLiteral("INSERT INTO Suppliers (SupplierCode, VendorName) VALUES ('S1', 'Alpha')")));
    // Each kind gets its own document and dialog inside the loop, while both read the single
    // supplier seeded above.
    for (const Kind kind : {Kind::StockOut, Kind::StockIn}) {
        const QString code = kind == Kind::StockOut ? QStringLiteral("CK140512090000")
                                                    : QStringLiteral("RK140512090000");
        addStockDocument(kind, code, {});
        StockDocumentService service(m_home->db(), m_home->clock(), QStringLiteral("admin"));
        const Result<StockLineProduct> product =
            service.lineProduct(kind, code, QStringLiteral("P001"));
        QVERIFY(product);
        StockLineDialog dialog(m_home->context(), kind, service, code, *product);
        dialog.show();
        // Focus only counts on the active window, so the dialog is made active before the key
        // press.
        QApplication::setActiveWindow(&dialog);
        auto* suppliers = CHILD(QComboBox, dialog, QStringLiteral("supplierComboBox"));
        auto* date = CHILD(QDateEdit, dialog, QStringLiteral("productionDateEdit"));
        suppliers->setFocus();
        // 'Z' matches no supplier name, which shows that stock-out moves on whether or not a key
        // picks a supplier.
        QTest::keyClick(suppliers, Qt::Key_Z);
        // Lets a focus change queued by the key press take effect before hasFocus is read.
        QCoreApplication::processEvents();
        QCOMPARE(date->hasFocus(), kind == Kind::StockOut);
    }
}

void TestStockDocumentScreens::auditStopsAtMissingProduct()
{
    // P999 is not in ProductInfo, so its line cannot be found at audit.
    addStockDocument(Kind::StockIn, QStringLiteral("RK140512090000"),
                     {QStringLiteral("P001"), QStringLiteral("P999")});
    StockDocumentScreen screen(m_home->context(), Kind::StockIn);
    screen.show();
    CHILD(QPushButton, screen, QStringLiteral("auditPushButton"))->click();
    // The missing product stops the audit with a plain message that has no timeout. P001's stock
    // stays at 10 and the header stays unaudited, so no part of the audit is applied.
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Plain);
    QCOMPARE(MessageBox::last().text, QStringLiteral("无法找到商品!"));
    QCOMPARE(MessageBox::last().timeoutMs, 0);
    QCOMPARE(inventory(QStringLiteral("P001")), 10);
    QCOMPARE(CHILD(DataGrid, screen, QStringLiteral("documentsDataGrid"))
                 ->currentValue(QStringLiteral("Audit"))
                 .toString(),
             QStringLiteral("未审核"));
}

void TestStockDocumentScreens::deleteLineThenDocument()
{
    addStockDocument(Kind::StockIn, QStringLiteral("RK140501090000"), {QStringLiteral("P001")});
    addStockDocument(Kind::StockIn, QStringLiteral("RK140512090000"),
                     {QStringLiteral("P001"), QStringLiteral("P002")});
    StockDocumentScreen screen(m_home->context(), Kind::StockIn);
    screen.show();
    auto* documents = CHILD(DataGrid, screen, QStringLiteral("documentsDataGrid"));
    auto* lines = CHILD(DataGrid, screen, QStringLiteral("linesDataGrid"));
    // The newer document is current, showing both of its lines.
    QCOMPARE(documents->currentValue(QStringLiteral("RKCode")).toString(),
             QStringLiteral("RK140512090000"));
    QCOMPARE(lines->rowCount(), 2);

    // No: nothing goes.
    MessageBox::setNextAnswer(false);
    CHILD(QPushButton, screen, QStringLiteral("deleteLinePushButton"))->click();
    QCOMPARE(MessageBox::last().title, QStringLiteral("删除确认"));
    QCOMPARE(MessageBox::last().text, QStringLiteral("正在删除一条商品入库信息，是否继续?"));
    QCOMPARE(lines->rowCount(), 2);

    // With no answer set, the delete goes ahead and removes the current line, P001, leaving P002.
    CHILD(QPushButton, screen, QStringLiteral("deleteLinePushButton"))->click();
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(lines->value(0, QStringLiteral("ProCode")).toString(), QStringLiteral("P002"));
    // The other document's line of the same product stays.
    QCOMPARE(m_home->scalar(QStringLiteral("SELECT COUNT(*) FROM CommodityWarehousingList "
                                           "WHERE ProCode = 'P001'")),
             QVariant(qint64(1)));

    // Deleting the document also removes its remaining P002 line. The older document becomes
    // current, and its single line is the only one left in the table.
    CHILD(QPushButton, screen, QStringLiteral("deletePushButton"))->click();
    QCOMPARE(MessageBox::last().text, QStringLiteral("正在删除一条入库信息，是否继续?"));
    QCOMPARE(documents->rowCount(), 1);
    QCOMPARE(documents->currentValue(QStringLiteral("RKCode")).toString(),
             QStringLiteral("RK140501090000"));
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(m_home->scalar(QStringLiteral("SELECT COUNT(*) FROM CommodityWarehousingList")),
             QVariant(qint64(1)));
}

void TestStockDocumentScreens::pickerRefusesProductTwice()
{
    addStockDocument(Kind::StockIn, QStringLiteral("RK140512090000"), {QStringLiteral("P001")});
    StockDocumentService service(m_home->db(), m_home->clock(), QStringLiteral("admin"));
    StockProductPicker picker(m_home->context(), Kind::StockIn, service,
                              QStringLiteral("RK140512090000"));
    picker.show();
    auto* products = CHILD(DataGrid, picker, QStringLiteral("productsDataGrid"));
    auto* filter = CHILD(QLineEdit, picker, QStringLiteral("filterLineEdit"));
    // 'K' matches both products' pinyin KL.
    filter->setText(QStringLiteral("K"));
    QCOMPARE(products->rowCount(), 2);
    products->setCurrentRow(products->findRow(QStringLiteral("ProCode"), QStringLiteral("P001")));
    // Return on the grid picks the current row. P001 is already on the document, so it is refused,
    // the filter is cleared and the picker stays open.
    QTest::keyClick(products->view(), Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, QStringLiteral("该商品已存在, 不能重复添加!"));
    QVERIFY(filter->text().isEmpty());
    QVERIFY(picker.isVisible());
}

void TestStockDocumentScreens::refundTakesNoDigitAfterLoneZero()
{
    StockDocumentService service(m_home->db(), m_home->clock(), QStringLiteral("admin"));
    StockHeaderDialog dialog(m_home->context(), Kind::CustomerReturn, service);
    dialog.show();
    auto* refund = CHILD(QLineEdit, dialog, QStringLiteral("refundLineEdit"));
    // Deselecting and moving to the end makes the next key append to the field's lone 0 instead of
    // replacing a selection.
    refund->deselect();
    refund->end(false);
    // A digit after a lone leading zero is refused and the text stays 0. A decimal point after the
    // zero is accepted, giving 0.5.
    QTest::keyClicks(refund, QStringLiteral("5"));
    QCOMPARE(refund->text(), QStringLiteral("0"));
    QTest::keyClicks(refund, QStringLiteral(".5"));
    QCOMPARE(refund->text(), QStringLiteral("0.5"));
    // Clearing and typing 0 rebuilds a lone zero. Selecting it all lets 7 replace it, so the rule
    // applies to appending and not to replacing.
    refund->selectAll();
    QTest::keyClick(refund, Qt::Key_Backspace);
    QTest::keyClicks(refund, QStringLiteral("0"));
    refund->selectAll();
    QTest::keyClicks(refund, QStringLiteral("7"));
    QCOMPARE(refund->text(), QStringLiteral("7"));
}

void TestStockDocumentScreens::bothListsExport()
{
    addStockDocument(Kind::StockIn, QStringLiteral("RK140512090000"), {QStringLiteral("P001")});
    StockDocumentScreen screen(m_home->context(), Kind::StockIn);
    screen.show();
    const QString documents = m_home->root() + QStringLiteral("/documents.xlsx");
    FileDialog::setNextFileName(documents);
    // The queued file name answers the export's save dialog, so the click writes straight to
    // documents.xlsx.
    CHILD(QPushButton, screen, QStringLiteral("exportDocumentsPushButton"))->click();
    QHash<QString, XlsxSheet::Cell> cells = XlsxSheet::cells(documents);
    // Row 1 of the documents export holds the caption and row 2 the one document.
    QCOMPARE(cells.value(QStringLiteral("A1")).value, QStringLiteral("入库单据"));
    QCOMPARE(cells.value(QStringLiteral("A2")).value, QStringLiteral("RK140512090000"));

    const QString lines = m_home->root() + QStringLiteral("/lines.xlsx");
    FileDialog::setNextFileName(lines);
    CHILD(QPushButton, screen, QStringLiteral("exportLinesPushButton"))->click();
    cells = XlsxSheet::cells(lines);
    QCOMPARE(cells.value(QStringLiteral("A1")).value, QStringLiteral("商品编号"));
    QCOMPARE(cells.value(QStringLiteral("A2")).value, QStringLiteral("P001"));
    // G2 reads 15, which matches the line's 3 units at a cost of 500 hundredths.
    QCOMPARE(cells.value(QStringLiteral("G2")).value, QStringLiteral("15"));
}

void TestStockDocumentScreens::cardReadStartsByItselfForNewReturns()
{
    StockDocumentService service(m_home->db(), m_home->clock(), QStringLiteral("admin"));
    {
        StockHeaderDialog dialog(m_home->context(), Kind::CustomerReturn, service);
        // With the card-reader flag off, no automatic read is armed and the read button is
        // disabled.
        QVERIFY(!CHILD(QTimer, dialog, QStringLiteral("cardTimer"))->isActive());
        QVERIFY(!CHILD(QPushButton, dialog, QStringLiteral("readCardPushButton"))->isEnabled());
    }
    // The flag is read when a dialog is built, so it is set before the second one is constructed.
    m_home->context().flags.IsICCard = true;
    StockHeaderDialog dialog(m_home->context(), Kind::CustomerReturn, service);
    auto* timer = CHILD(QTimer, dialog, QStringLiteral("cardTimer"));
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    // A new return arms a single 500 ms card read. edit() stops it, so only new returns start a
    // read by themselves.
    QCOMPARE(timer->interval(), 500);
    QVERIFY(CHILD(QPushButton, dialog, QStringLiteral("readCardPushButton"))->isEnabled());
    dialog.edit({{QStringLiteral("THCode"), QStringLiteral("TH140512090000")}});
    QVERIFY(!timer->isActive());
}

QTEST_MAIN(TestStockDocumentScreens)
#include "tst_stock_document_screens.moc"
