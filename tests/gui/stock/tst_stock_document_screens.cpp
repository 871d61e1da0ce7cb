#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/stock/stock_document_kind.h"
#include "gui/stock/stock_document_screen.h"
#include "gui/stock/stock_header_dialog.h"
#include "gui/stock/stock_line_dialog.h"
#include "gui/stock/stock_product_picker.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

namespace {

using Kind = StockDocumentKind::Id;

// Acts on the next modal dialog of type T once its exec() runs, then makes
// sure it is gone so that a refused save cannot hang the test.
template <typename T>
void onModal(bool* seen, std::function<void(T*)> act)
{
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
        if (dialog->isVisible()) {
            dialog->reject();
        }
    });
}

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

private:
    void addProduct(const QString& code, const QString& barcode, qint64 inventory);
    qint64 inventory(const QString& code);

    std::unique_ptr<TempInstallation> m_home;
};

void TestStockDocumentScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_home->context().session.LoginUser = QStringLiteral("admin");
    QSqlQuery query(m_home->db());
    QVERIFY(query.exec(
        QStringLiteral("INSERT INTO ProductType (ParentID, ProType) VALUES (1, '饮料')")));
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
        QCOMPARE(CHILD(QComboBox, dialog, QStringLiteral("buyersComboBox"))->currentText(),
                 QStringLiteral("admin"));
        CHILD(QPushButton, dialog, QStringLiteral("okPushButton"))->click();
    });
    CHILD(QPushButton, screen, QStringLiteral("addPushButton"))->click();
    QVERIFY(headerSeen);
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
    QTest::keyClick(barcode, Qt::Key_Return);
    QVERIFY(lineSeen);
    QCOMPARE(MessageBox::last().text, QStringLiteral("添加成功!"));
    QVERIFY(barcode->text().isEmpty());
    QCOMPARE(lines->rowCount(), 1);
    QCOMPARE(lines->footerText(QStringLiteral("Inventory")), QStringLiteral("5"));
    QCOMPARE(lines->footerText(QStringLiteral("SAM")), QStringLiteral("62.50"));

    // The same product again, by barcode: refused without a dialog.
    barcode->setText(QStringLiteral("6901"));
    QTest::keyClick(barcode, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, QStringLiteral("该商品已添加, 不能重复添加!"));
    barcode->setText(QStringLiteral("nothing"));
    QTest::keyClick(barcode, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, QStringLiteral("该商品信息不存在!"));
    QCOMPARE(lines->rowCount(), 1);

    CHILD(QPushButton, screen, QStringLiteral("auditPushButton"))->click();
    QCOMPARE(MessageBox::last().text, QStringLiteral("通过审核!"));
    QCOMPARE(documents->currentValue(QStringLiteral("Audit")).toString(),
             QStringLiteral("已审核"));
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
    StockProductPicker picker(m_home->context(), Kind::StockIn, service, code);
    auto* products = CHILD(DataGrid, picker, QStringLiteral("productsDataGrid"));
    QCOMPARE(products->rowCount(), 2);
    QCOMPARE(products->value(0, QStringLiteral("Inventory")).toLongLong(), 15);
    QCOMPARE(products->footerText(QStringLiteral("Inventory")), QStringLiteral("15"));
    CHILD(QLineEdit, picker, QStringLiteral("filterLineEdit"))->setText(QStringLiteral("X"));
    QCOMPARE(products->rowCount(), 0);

    // Cancelling the audit takes the stock back out.
    CHILD(QPushButton, screen, QStringLiteral("cancelAuditPushButton"))->click();
    QCOMPARE(MessageBox::last().text, QStringLiteral("已取消审核!"));
    QCOMPARE(inventory(QStringLiteral("P001")), 10);
}

void TestStockDocumentScreens::returnWithoutMember()
{
    StockDocumentScreen screen(m_home->context(), Kind::CustomerReturn);
    screen.show();
    auto* documents = CHILD(DataGrid, screen, QStringLiteral("documentsDataGrid"));
    auto* lines = CHILD(DataGrid, screen, QStringLiteral("linesDataGrid"));
    QVERIFY(!lines->isSortable());

    bool headerSeen = false;
    onModal<StockHeaderDialog>(&headerSeen, [](StockHeaderDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("顾客退货信息"));
        CHILD(QLineEdit, dialog, QStringLiteral("customerNameLineEdit"))
            ->setText(QStringLiteral("路人"));
        CHILD(QLineEdit, dialog, QStringLiteral("refundLineEdit"))->setText(QStringLiteral("35.5"));
        CHILD(QPushButton, dialog, QStringLiteral("okPushButton"))->click();
    });
    CHILD(QPushButton, screen, QStringLiteral("addPushButton"))->click();
    QVERIFY(headerSeen);
    QCOMPARE(MessageBox::last().text, QStringLiteral("正在添加顾客退货信息，是否继续?"));
    QCOMPARE(documents->rowCount(), 1);
    QCOMPARE(documents->currentValue(QStringLiteral("MCode")).toString(), QString());
    QCOMPARE(documents->currentValue(QStringLiteral("Operator")).toString(),
             QStringLiteral("admin"));

    // Picker, then the line dialog prefilled with the sale price.
    bool pickerSeen = false;
    bool lineSeen = false;
    onModal<StockProductPicker>(&pickerSeen, [&lineSeen](StockProductPicker* picker) {
        auto* products = CHILD(DataGrid, picker, QStringLiteral("productsDataGrid"));
        QVERIFY(!products->isSortable());
        products->setCurrentRow(products->findRow(QStringLiteral("ProCode"), QStringLiteral("P002")));
        onModal<StockLineDialog>(&lineSeen, [](StockLineDialog* dialog) {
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
        QVERIFY(CHILD(QPushButton, dialog, QStringLiteral("savePushButton"))->isEnabled());
    });
    CHILD(QPushButton, screen, QStringLiteral("editPushButton"))->click();
    QVERIFY(editSeen);
    QVERIFY(MessageBox::shown().isEmpty());

    CHILD(QPushButton, screen, QStringLiteral("auditPushButton"))->click();
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    QCOMPARE(shown.size(), 3);
    QCOMPARE(shown.at(0).title, QStringLiteral("审核确认"));
    QCOMPARE(shown.at(1).text, QStringLiteral("通过审核!"));
    QCOMPARE(shown.at(2).title, QStringLiteral("货款退还"));
    QCOMPARE(shown.at(2).text, QStringLiteral("退还现金：35.5 元。"));
    QCOMPARE(inventory(QStringLiteral("P002")), 4);
}

void TestStockDocumentScreens::countCardMemberIsRefused()
{
    QSqlQuery query(m_home->db());
    QVERIFY(query.exec(QStringLiteral(
        "INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1) VALUES "
        "('M001', '计次卡', '张三'), ('M002', '储值卡', '李四')")));
    StockDocumentService service(m_home->db(), m_home->clock(), QStringLiteral("admin"));
    StockHeaderDialog dialog(m_home->context(), Kind::CustomerReturn, service);
    auto* lookup = CHILD(QLineEdit, dialog, QStringLiteral("lookupLineEdit"));
    auto* ok = CHILD(QPushButton, dialog, QStringLiteral("okPushButton"));

    lookup->setText(QStringLiteral("m001"));
    QTest::keyClick(lookup, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text,
             QStringLiteral("对不起, 计次卡会员类型不允许进行退货操作!"));
    QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("memberCodeLineEdit"))->text(),
             QStringLiteral("M001"));
    QVERIFY(!ok->isEnabled());

    lookup->setText(QStringLiteral("M404"));
    QTest::keyClick(lookup, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, QStringLiteral("对不起, 会员不存在!"));
    QVERIFY(lookup->text().isEmpty());

    lookup->setText(QStringLiteral("M002"));
    QTest::keyClick(lookup, Qt::Key_Return);
    QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("customerNameLineEdit"))->text(),
             QStringLiteral("李四"));
    QCOMPARE(CHILD(QLineEdit, dialog, QStringLiteral("cardTypeLineEdit"))->text(),
             QStringLiteral("储值卡"));
    QVERIFY(ok->isEnabled());
    QCOMPARE(m_home->scalar(QStringLiteral("SELECT COUNT(*) FROM CustomerReturn")),
             QVariant(qint64(0)));
}

void TestStockDocumentScreens::auditedDocumentRefusesChanges_data()
{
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
                            << QStringLiteral(
                                   "对不起, 该顾客退货信息已经通过审核, 不允许再编辑.");
}

void TestStockDocumentScreens::auditedDocumentRefusesChanges()
{
    QFETCH(int, kind);
    QFETCH(QString, code);
    QFETCH(QString, editRefused);
    QFETCH(QString, deleteRefused);
    QFETCH(QString, lineRefused);
    const Kind id = Kind(kind);
    const StockDocumentKind& table = StockDocumentKind::of(id);
    QSqlQuery query(m_home->db());
    if (id == Kind::CustomerReturn) {
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO CustomerReturn (THCode, MCode, CName, RefundAmount, THdate, THDateTimt, "
            "Audit, Operator, Notes) VALUES ('%1', '', '', 100, '2014/05/01', "
            "'2014/05/01 10:00:00', '已审核', 'admin', '')")
                               .arg(code)));
        QVERIFY(query.exec(QStringLiteral(
            "INSERT INTO CustomerReturnList (THCode, ProCode, ProName, ProType, Inventory, "
            "MeasurementUnit, Cost) VALUES ('%1', 'P001', '可乐', '饮料', 2, '瓶', 800)")
                               .arg(code)));
    } else {
        QVERIFY(query.exec(QStringLiteral("INSERT INTO %1 (RKCode, RKMode, RKTate, Notes, Audit, "
                                          "Buyers, PurchaseMoney) VALUES ('%2', '采购入库', "
                                          "'2014/05/01', '', '已审核', 'admin', 1600)")
                               .arg(table.headerTable, code)));
        QVERIFY(query.exec(QStringLiteral(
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

    const QList<std::pair<QString, QString>> attempts{
        {QStringLiteral("editPushButton"), editRefused},
        {QStringLiteral("deletePushButton"), deleteRefused},
        {QStringLiteral("addLinePushButton"), lineRefused},
        {QStringLiteral("deleteLinePushButton"), lineRefused},
    };
    for (const auto& [button, message] : attempts) {
        MessageBox::clearShown();
        CHILD(QPushButton, screen, button)->click();
        QCOMPARE(MessageBox::shownTexts(), QStringList{message});
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }
    auto* barcode = CHILD(QLineEdit, screen, QStringLiteral("barcodeLineEdit"));
    barcode->setText(QStringLiteral("6902"));
    QTest::keyClick(barcode, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, lineRefused);
    QVERIFY(barcode->text().isEmpty());

    QCOMPARE(m_home->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.lineTable)),
             QVariant(qint64(1)));
    QCOMPARE(m_home->scalar(QStringLiteral("SELECT Audit FROM %1").arg(headerOf(id))),
             QVariant(QStringLiteral("已审核")));
    QCOMPARE(lines->rowCount(), 1);
}

void TestStockDocumentScreens::datePickersStartThreeMonthsBack_data()
{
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
    m_home->clock().set(QDateTime(today, QTime(9, 30)));
    QSqlQuery query(m_home->db());
    for (const QDate date : {from.addDays(-1), from, today}) {
        query.prepare(QStringLiteral("INSERT INTO CommodityOutOfLibrary (RKCode, RKMode, RKTate, "
                                     "Notes, Audit, Buyers, PurchaseMoney) VALUES "
                                     "(?, '销售出库', ?, '', '未审核', 'admin', 0)"));
        query.addBindValue(QStringLiteral("CK") + date.toString(QStringLiteral("yyMMdd")) +
                           QStringLiteral("090000"));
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
    QCOMPARE(documents->footerText(QStringLiteral("RKMode")), QStringLiteral("3"));

    dates->setChecked(true);
    QVERIFY(fromEdit->isEnabled());
    CHILD(QPushButton, screen, QStringLiteral("queryPushButton"))->click();
    QCOMPARE(documents->rowCount(), 2);
    QCOMPARE(documents->findRow(QStringLiteral("RKTate"),
                                from.addDays(-1).toString(QStringLiteral("yyyy/MM/dd"))),
             -1);
}

QTEST_MAIN(TestStockDocumentScreens)
#include "tst_stock_document_screens.moc"
