/*
 * Drives the stock report and inventory check screens against a fresh temporary installation that
 * init seeds with three products, two suppliers and six stock documents made through
 * StockDocumentService. Each test builds its screen on that installation's context and works its
 * combo boxes, date edits, tree and line edits by object name through CHILD. It then compares the
 * grid's rows and footers with what the seeded documents imply. Input and message boxes are seams:
 * answers are queued before a click, and shown texts are read back after it. The input queue is
 * cleared around every test and the record of shown boxes in init. The seeded document codes are
 * kept in order in m_codes, so data rows can name documents by index.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/stock/stock_document_service.h"
#include "gui/shell/screens.h"
#include "gui/stock/inventory_check.h"
#include "gui/stock/stock_report_screen.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/type_tree.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"
#include "support/xlsx_sheet.h"

using namespace Qt::StringLiterals;
using DocKind = StockDocumentKind::Id;

namespace {

// The four report captions, in the order stockReportScreens lists them after the inventory check;
// data rows pick a report by its index into this list.
const QStringList ReportCaptions = {
    u"商品入库汇总报表(商品方式)"_s, u"商品入库汇总报表(入库方式)"_s,
    u"商品出库汇总报表(商品方式)"_s, u"商品出库汇总报表(出库方式)"_s};

// Returns the variant whose caption matches exactly; qFatal ends the whole run on an unknown
// caption, so a renamed variant stops every test rather than yielding an empty variant.
StockReportScreen::Variant variantOf(const QString& caption)
{
    for (const StockReportScreen::Variant& variant : StockReportScreen::variants()) {
        if (variant.caption == caption) {
            return variant;
        }
    }
    qFatal("no report variant");
}

// Collects one field's value from every grid row as text, in the order the grid shows them, so
// comparisons also check the row order.
QStringList columnTexts(const DataGrid& grid, const QString& field)
{
    QStringList texts;
    for (int row = 0; row < grid.rowCount(); ++row) {
        texts << grid.value(row, field).toString();
    }
    return texts;
}

}  // namespace

class TestStockReportScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntries();

    void reportEmptyUntilQuery_data();
    void reportEmptyUntilQuery();
    void reportFilter_data();
    void reportFilter();
    void reportExports();

    void inventoryListsByTypeAndPinyin();
    void inventoryBarcode();
    void correction_data();
    void correction();
    void correctionOnEmptyListDoesNothing();
    void failedCorrectionIsReported();

private:
    void addDocument(DocKind kind, QDate date, const QString& mode, const QString& product,
                     const QString& vendor, bool audit);

    // Temporary installation giving the database, clock and context; rebuilt for every test by
    // init.
    std::unique_ptr<TempInstallation> m_home;
    // Writes the seeded documents into m_home's database using m_home's clock; cleanup resets it
    // before m_home because it is built on both.
    std::unique_ptr<StockDocumentService> m_service;
    // In the order added: in 04/30, in 05/01, in 05/31 (unaudited), in 06/01,
    // out 05/20, out 05/31 (unaudited).
    QStringList m_codes;
};

// The seed lets every expected figure be traced: PA starts at 50, PB at 40 and PC at 10, and each
// document has one line of 3 units at 2.5. Only audited documents move stock, so the audited
// stock-ins on 04/30, 05/01 and 06/01 bring PA to 59 and the audited stock-out on 05/20 brings PB
// to 37, while the two unaudited 05/31 documents change nothing.
void TestStockReportScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_home->context().session.LoginUser = u"admin"_s;
    QSqlQuery query(m_home->db());
    QVERIFY(
        query.exec(u"INSERT INTO ProductType (ParentID, ProType) VALUES (1, '饮料'), "
                   "(1, '零食')"_s));
    QVERIFY(query.exec(
        u"INSERT INTO ProductInfo (ProCode, ProName, PinyinCode, Barcode, ProType, Inventory, "
        "MeasurementUnit, Cost, Price) VALUES "
        "('PA', '可乐', 'KL', '6901', '饮料', 50, '瓶', 250, 300), "
        "('PB', '薯片', 'SP', '6902', '零食', 40, '袋', 400, 500), "
        "('PC', '矿泉水', 'KQS', '6903', '饮料', 10, '瓶', 120, 200)"_s));
    QVERIFY(
        query.exec(u"INSERT INTO Suppliers (SupplierCode, VendorName) VALUES "
                   "('S1', '甲'), ('S2', '乙')"_s));

    m_service = std::make_unique<StockDocumentService>(m_home->db(), m_home->clock(), u"admin"_s);
    // m_codes belongs to the test object and outlives each test, so it is emptied before the six
    // codes are appended.
    m_codes.clear();
    addDocument(DocKind::StockIn, QDate(2014, 4, 30), u"采购入库"_s, u"PA"_s, u"甲"_s, true);
    addDocument(DocKind::StockIn, QDate(2014, 5, 1), u"采购入库"_s, u"PA"_s, u"甲"_s, true);
    addDocument(DocKind::StockIn, QDate(2014, 5, 31), u"客户退货"_s, u"PB"_s, u"乙"_s, false);
    addDocument(DocKind::StockIn, QDate(2014, 6, 1), u"采购入库"_s, u"PA"_s, u"甲"_s, true);
    addDocument(DocKind::StockOut, QDate(2014, 5, 20), u"销售出库"_s, u"PB"_s, u"乙"_s, true);
    addDocument(DocKind::StockOut, QDate(2014, 5, 31), u"盘损出库"_s, u"PA"_s, u"甲"_s, false);
    // Guards the index-based data rows, which assume exactly six codes in the order added.
    QCOMPARE(m_codes.size(), 6);
    MessageBox::clearShown();
    InputBox::clearQueue();
}

void TestStockReportScreens::cleanup()
{
    FileDialog::clearNextFileNames();
    InputBox::clearQueue();
    m_service.reset();
    m_home.reset();
}

// Adds a header and one line of the given kind, then audits the document when asked. QVERIFY
// returns from this helper on a refusal, so a code reaches m_codes only when every step passed.
void TestStockReportScreens::addDocument(DocKind kind, QDate date, const QString& mode,
                                         const QString& product, const QString& vendor, bool audit)
{
    // Moves the clock a second ahead before each code is drawn, so each document is made at its
    // own moment.
    m_home->clock().advanceSeconds(1);
    const QString code = m_service->newCode(kind);
    QVERIFY(m_service->addHeader(kind, {code, mode, date, QString(), u"admin"_s}).ok());
    QVERIFY(m_service->addLine(kind, {code, product, u"3"_s, u"2.5"_s, vendor, QDate(2014, 1, 2)})
                .ok());
    if (audit) {
        QVERIFY(m_service->audit(kind, code).ok());
    }
    m_codes << code;
}

// The inventory check comes first, followed by the four reports in ReportCaptions order.
void TestStockReportScreens::menuEntries()
{
    QStringList captions;
    for (const ScreenEntry& entry : stockReportScreens()) {
        captions << entry.caption;
    }
    QCOMPARE(captions, QStringList{u"库存盘查"_s} + ReportCaptions);
}

// Each row names a report, the filter fields it offers, the documents expected for 2014/05/01 to
// 2014/05/31 and its footer texts as field=text pairs; an empty text after the equals sign
// requires a blank footer.
void TestStockReportScreens::reportEmptyUntilQuery_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QList<int>>("documents");  // indexes into m_codes
    QTest::addColumn<QStringList>("footer");    // field=text pairs

    // Documents 1 and 2 each hold 3 units at 2.5, giving a quantity total of 6 and an amount of
    // 15.00; the unaudited document is counted too.
    QTest::newRow("in by product")
        << ReportCaptions.at(0) << QStringList{u"供应商"_s, u"商品类别"_s} << QList<int>{1, 2}
        << QStringList{u"RKCode=记录数："_s, u"ProCode=2"_s, u"ProType=总计："_s, u"Inventory=6"_s,
                       u"SAM=15.00"_s};
    // The unaudited document has no total yet.
    QTest::newRow("in by document")
        << ReportCaptions.at(1) << QStringList{u"入库方式"_s} << QList<int>{1, 2}
        << QStringList{u"RKCode="_s, u"Buyers=总计："_s, u"PurchaseMoney=7.50"_s};
    // Stock-outs 4 and 5 fall in May, and the figures match the stock-in case because every line
    // holds 3 units at 2.5.
    QTest::newRow("out by product")
        << ReportCaptions.at(2) << QStringList{u"供应商"_s, u"商品类别"_s} << QList<int>{4, 5}
        << QStringList{u"RKCode=记录数："_s, u"ProCode=2"_s, u"ProType=总计："_s, u"Inventory=6"_s,
                       u"SAM=15.00"_s};
    // Unlike the stock-in by-document report, this one shows a record count of 2 under RKMode. Its
    // money total of 7.50 again counts only the audited document.
    QTest::newRow("out by document")
        << ReportCaptions.at(3) << QStringList{u"出库方式"_s} << QList<int>{4, 5}
        << QStringList{u"RKCode=记录数："_s, u"RKMode=2"_s, u"Buyers=总计："_s,
                       u"PurchaseMoney=7.50"_s};
}

// Checks the filter controls' initial state and that the grid stays empty until the query button
// is clicked. It then checks that a May query lists the expected documents with their footers and
// raises no message.
void TestStockReportScreens::reportEmptyUntilQuery()
{
    QFETCH(QString, caption);
    QFETCH(QStringList, fields);
    QFETCH(QList<int>, documents);
    QFETCH(QStringList, footer);

    StockReportScreen screen(m_home->context(), variantOf(caption));
    QCOMPARE(screen.windowTitle(), caption);
    auto* field = CHILD(QComboBox, screen, u"fieldComboBox"_s);
    QStringList offered;
    for (int i = 0; i < field->count(); ++i) {
        offered << field->itemText(i);
    }
    QCOMPARE(offered, fields);
    QCOMPARE(field->currentText(), fields.first());
    QCOMPARE(CHILD(QComboBox, screen, u"valueComboBox"_s)->currentText(), QString());
    auto* from = CHILD(QDateEdit, screen, u"fromDateEdit"_s);
    auto* to = CHILD(QDateEdit, screen, u"toDateEdit"_s);
    // The default period runs from 2014/02/12 to 2014/05/12.
    QCOMPARE(from->date(), QDate(2014, 2, 12));
    QCOMPARE(to->date(), QDate(2014, 5, 12));
    QCOMPARE(CHILD(QPushButton, screen, u"queryPushButton"_s)->text(), u"查  询 (&Q)"_s);
    QVERIFY(CHILD(QPushButton, screen, u"queryPushButton"_s)->isDefault());
    QCOMPARE(CHILD(QPushButton, screen, u"exitPushButton"_s)->text(), u"退  出 (&E)"_s);

    // Documents exist in the default period, yet nothing shows before asking.
    QCOMPARE(screen.grid()->rowCount(), 0);

    // Both bounds are inclusive: the documents dated 05/01 and 05/31 are listed, while those dated
    // 04/30 and 06/01 are not.
    from->setDate(QDate(2014, 5, 1));
    to->setDate(QDate(2014, 5, 31));
    CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
    QStringList expected;
    for (int index : documents) {
        expected << m_codes.at(index);
    }
    QCOMPARE(columnTexts(*screen.grid(), u"RKCode"_s), expected);
    // section(0, 0) takes the text before the first equals sign and section(1) everything after
    // it, so a pair such as RKCode= requires an empty footer.
    for (const QString& pair : footer) {
        const QString fieldName = pair.section(u'=', 0, 0);
        QCOMPARE(screen.grid()->footerText(fieldName), pair.section(u'=', 1));
    }
    QVERIFY(MessageBox::shown().isEmpty());
}

// Choices are what the value box offers after the field is picked. They come from the lists rather
// than the documents, since the stock-out mode list offers a third mode that no seeded document
// uses.
void TestStockReportScreens::reportFilter_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("choices");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QList<int>>("documents");

    // Only document 2 among the May stock-ins came from the second supplier; it is listed even
    // though it is unaudited.
    QTest::newRow("supplier") << ReportCaptions.at(0) << u"供应商"_s
                              << QStringList{u"甲"_s, u"乙"_s} << u"乙"_s << QList<int>{2};
    // Only document 1 among the May stock-ins is for a product of the first type, PA.
    QTest::newRow("type") << ReportCaptions.at(0) << u"商品类别"_s
                          << QStringList{u"饮料"_s, u"零食"_s} << u"饮料"_s << QList<int>{1};
    QTest::newRow("stock-in mode")
        << ReportCaptions.at(1) << u"入库方式"_s << QStringList{u"采购入库"_s, u"客户退货"_s}
        << u"客户退货"_s << QList<int>{2};
    QTest::newRow("stock-out mode") << ReportCaptions.at(3) << u"出库方式"_s
                                    << QStringList{u"销售出库"_s, u"盘损出库"_s, u"供应商退货"_s}
                                    << u"盘损出库"_s << QList<int>{5};
    // A value typed freely, not from the list.
    QTest::newRow("no match") << ReportCaptions.at(2) << u"供应商"_s
                              << QStringList{u"甲"_s, u"乙"_s} << u"丙"_s << QList<int>{};
}

// The typed value is used as the filter as it stands, so a value outside the list yields an empty
// grid rather than a refusal.
void TestStockReportScreens::reportFilter()
{
    QFETCH(QString, caption);
    QFETCH(QString, field);
    QFETCH(QStringList, choices);
    QFETCH(QString, value);
    QFETCH(QList<int>, documents);

    StockReportScreen screen(m_home->context(), variantOf(caption));
    auto* fieldBox = CHILD(QComboBox, screen, u"fieldComboBox"_s);
    auto* valueBox = CHILD(QComboBox, screen, u"valueComboBox"_s);
    const int index = fieldBox->findText(field);
    QVERIFY(index >= 0);
    fieldBox->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt sends only for user choices, so the signal
    // is emitted by hand to make the screen refill the value box for the new field.
    emit fieldBox->activated(index);
    QStringList offered;
    for (int i = 0; i < valueBox->count(); ++i) {
        offered << valueBox->itemText(i);
    }
    QCOMPARE(offered, choices);
    QCOMPARE(valueBox->currentText(), QString());

    // The value goes in as edit text rather than as a chosen item, so every row, including the
    // free-typed one, takes the same path.
    valueBox->setEditText(value);
    CHILD(QDateEdit, screen, u"fromDateEdit"_s)->setDate(QDate(2014, 5, 1));
    CHILD(QDateEdit, screen, u"toDateEdit"_s)->setDate(QDate(2014, 5, 31));
    CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
    QStringList expected;
    for (int i : documents) {
        expected << m_codes.at(i);
    }
    QCOMPARE(columnTexts(*screen.grid(), u"RKCode"_s), expected);
}

// Exports the May stock-in by-product report through the grid's export action, with the file
// dialog seam answering the save path, then reads the workbook back.
void TestStockReportScreens::reportExports()
{
    StockReportScreen screen(m_home->context(), variantOf(ReportCaptions.at(0)));
    CHILD(QDateEdit, screen, u"fromDateEdit"_s)->setDate(QDate(2014, 5, 1));
    CHILD(QDateEdit, screen, u"toDateEdit"_s)->setDate(QDate(2014, 5, 31));
    CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
    QCOMPARE(screen.grid()->rowCount(), 2);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"report.xlsx"_s);
    FileDialog::setNextFileName(path);
    QCOMPARE(screen.grid()->exportAction()->text(), u"导出到EXCEL"_s);
    screen.grid()->exportAction()->trigger();
    const QHash<QString, XlsxSheet::Cell> cells = XlsxSheet::cells(path);
    // Row 1 holds the column headers, and rows 2 and 3 hold the two listed documents in grid
    // order.
    QCOMPARE(cells.value(u"A1"_s).value, u"入库单据"_s);
    QCOMPARE(cells.value(u"G1"_s).value, u"采购单价"_s);
    QCOMPARE(cells.value(u"A2"_s).value, m_codes.at(1));
    QCOMPARE(cells.value(u"B3"_s).value, u"PB"_s);
    // K3 is document 2's date written as yyyy/MM/dd, and the missing A4 shows that no row beyond
    // the two documents was written.
    QCOMPARE(cells.value(u"K3"_s).value, u"2014/05/31"_s);
    QVERIFY(!cells.contains(u"A4"_s));
}

void TestStockReportScreens::inventoryListsByTypeAndPinyin()
{
    InventoryCheck screen(m_home->context());
    QCOMPARE(screen.windowTitle(), u"库存盘查"_s);
    auto* tree = CHILD(TypeTree, screen, u"typeTreeWidget"_s);
    auto* pinyin = CHILD(QLineEdit, screen, u"pinyinLineEdit"_s);
    DataGrid* grid = screen.grid();

    // Opened on every type. Stock moved by the audited documents: PA 50+3+3+3,
    // PB 40-3.
    QCOMPARE(tree->currentType(), u"全部类别"_s);
    // Rows follow product code order and show stock after the audited documents only.
    QCOMPARE(columnTexts(*grid, u"ProCode"_s), (QStringList{u"PA"_s, u"PB"_s, u"PC"_s}));
    QCOMPARE(columnTexts(*grid, u"Inventory"_s), (QStringList{u"59"_s, u"37"_s, u"10"_s}));
    QCOMPARE(grid->footerText(u"ProCode"_s), u"总计："_s);
    QCOMPARE(grid->footerText(u"Inventory"_s), u"106"_s);
    // The Cost footer sums the unit costs 2.50, 4.00 and 1.20, so the stored Cost values 250, 400
    // and 120 are shown divided by 100.
    QCOMPARE(grid->footerText(u"Cost"_s), u"7.70"_s);
    // 59 × 2.5 + 37 × 4 + 10 × 1.2
    QCOMPARE(grid->footerText(u"SAM"_s), u"307.50"_s);

    QVERIFY(tree->chooseType(u"饮料"_s));
    QCOMPARE(columnTexts(*grid, u"ProCode"_s), (QStringList{u"PA"_s, u"PC"_s}));

    // Typed lower case, kept in capitals, narrowing the type's list.
    QTest::keyClicks(pinyin, u"kq"_s);
    QCOMPARE(pinyin->text(), u"KQ"_s);
    QCOMPARE(columnTexts(*grid, u"ProCode"_s), QStringList{u"PC"_s});
    QCOMPARE(grid->footerText(u"Inventory"_s), u"10"_s);
    pinyin->clear();
    QCOMPARE(columnTexts(*grid, u"ProCode"_s), (QStringList{u"PA"_s, u"PC"_s}));

    // Choosing a type empties the pinyin field.
    QTest::keyClicks(pinyin, u"s"_s);
    // Upper-cased to S, it finds nothing although PC's code KQS contains an S, so a code that
    // holds the letters only after its start is not matched.
    QCOMPARE(grid->rowCount(), 0);
    QVERIFY(tree->chooseType(u"零食"_s));
    QCOMPARE(pinyin->text(), QString());
    QCOMPARE(columnTexts(*grid, u"ProCode"_s), QStringList{u"PB"_s});
}

// Enter in the barcode field looks the barcode up and then empties the field.
void TestStockReportScreens::inventoryBarcode()
{
    InventoryCheck screen(m_home->context());
    CHILD(TypeTree, screen, u"typeTreeWidget"_s)->chooseType(u"饮料"_s);
    auto* barcode = CHILD(QLineEdit, screen, u"barcodeLineEdit"_s);
    DataGrid* grid = screen.grid();

    QTest::keyClicks(barcode, u"6902"_s);
    QTest::keyClick(barcode, Qt::Key_Return);
    // PB is listed although the drinks type is chosen, so a barcode search ignores the chosen
    // type.
    QCOMPARE(columnTexts(*grid, u"ProCode"_s), QStringList{u"PB"_s});
    QCOMPARE(barcode->text(), QString());

    QTest::keyClicks(barcode, u"0000"_s);
    QTest::keyClick(barcode, Qt::Key_Return);
    // An unknown barcode empties the list without any message.
    QCOMPARE(grid->rowCount(), 0);

    // Enter on the empty field brings the type back.
    QTest::keyClick(barcode, Qt::Key_Return);
    QCOMPARE(columnTexts(*grid, u"ProCode"_s), (QStringList{u"PA"_s, u"PC"_s}));
    QVERIFY(MessageBox::shown().isEmpty());
}

// PB holds 37 after init, so 37 in the stored column means nothing was written. Zero and negative
// whole numbers are accepted, decimals and letters are refused with a message, and an empty answer
// or a cancel changes nothing silently. The user check is case-sensitive, so Admin is refused.
void TestStockReportScreens::correction_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QString>("message");  // empty: none
    QTest::addColumn<qint64>("stored");

    QTest::newRow("admin") << u"admin"_s << u"7"_s << false << u"修改成功!"_s << qint64(7);
    QTest::newRow("zero") << u"admin"_s << u"0"_s << false << u"修改成功!"_s << qint64(0);
    QTest::newRow("negative") << u"admin"_s << u"-4"_s << false << u"修改成功!"_s << qint64(-4);
    QTest::newRow("decimal") << u"admin"_s << u"12.5"_s << false << u"输入错误!"_s << qint64(37);
    QTest::newRow("letters") << u"admin"_s << u"abc"_s << false << u"输入错误!"_s << qint64(37);
    QTest::newRow("empty") << u"admin"_s << QString() << false << QString() << qint64(37);
    QTest::newRow("cancel") << u"admin"_s << QString() << true << QString() << qint64(37);
    QTest::newRow("Admin") << u"Admin"_s << u"7"_s << false << u"对不起, 只有Admin用户有此权限！"_s
                           << qint64(37);
    QTest::newRow("other user") << u"cashier"_s << u"7"_s << false
                                << u"对不起, 只有Admin用户有此权限！"_s << qint64(37);
}

// Each row logs in as its user before the screen is built, selects PB and queues one answer. It
// then clicks the correction button and checks the queue, the messages, the stored inventory and
// the re-read grid.
void TestStockReportScreens::correction()
{
    QFETCH(QString, user);
    QFETCH(QString, answer);
    QFETCH(bool, cancel);
    QFETCH(QString, message);
    QFETCH(qint64, stored);

    m_home->context().session.LoginUser = user;
    InventoryCheck screen(m_home->context());
    DataGrid* grid = screen.grid();
    grid->setCurrentRow(grid->findRow(u"ProCode"_s, u"PB"_s));
    // std::nullopt is taken by InputBox as a cancel, while an empty QString is an answer with no
    // text.
    InputBox::queueAnswer(cancel ? std::nullopt : std::optional<QString>(answer));
    auto* button = CHILD(QPushButton, screen, u"correctPushButton"_s);
    QCOMPARE(button->text(), u"修改库存量(&K)"_s);
    button->click();

    const bool allowed = user == u"admin"_s;
    // A refused user is not even asked.
    QCOMPARE(InputBox::pendingAnswers(), allowed ? 0 : 1);
    QCOMPARE(MessageBox::shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(
        m_home->scalar(u"SELECT Inventory FROM ProductInfo WHERE ProCode = 'PB'"_s).toLongLong(),
        stored);
    // The list is read again and stays on the product.
    QCOMPARE(grid->currentValue(u"ProCode"_s).toString(), u"PB"_s);
    QCOMPARE(grid->currentValue(u"Inventory"_s).toLongLong(), stored);
}

// With the pinyin ZZ leaving no rows, the button neither asks for a number nor shows a message;
// cleanup clears the unused answer.
void TestStockReportScreens::correctionOnEmptyListDoesNothing()
{
    InventoryCheck screen(m_home->context());
    QTest::keyClicks(CHILD(QLineEdit, screen, u"pinyinLineEdit"_s), u"zz"_s);
    QCOMPARE(screen.grid()->rowCount(), 0);
    InputBox::queueAnswer(u"1"_s);
    CHILD(QPushButton, screen, u"correctPushButton"_s)->click();
    QCOMPARE(InputBox::pendingAnswers(), 1);
    QVERIFY(MessageBox::shown().isEmpty());
}

// A SQLite trigger that aborts every UPDATE on ProductInfo makes the write fail. The screen must
// report the failure, and neither the table nor the grid may move from PA's 59.
void TestStockReportScreens::failedCorrectionIsReported()
{
    QSqlQuery query(m_home->db());
    QVERIFY(
        query.exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON ProductInfo "
                   "BEGIN SELECT RAISE(ABORT, 'refused'); END"_s));
    InventoryCheck screen(m_home->context());
    screen.grid()->setCurrentRow(screen.grid()->findRow(u"ProCode"_s, u"PA"_s));
    InputBox::queueAnswer(u"5"_s);
    CHILD(QPushButton, screen, u"correctPushButton"_s)->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"修改失败!"_s});
    QCOMPARE(
        m_home->scalar(u"SELECT Inventory FROM ProductInfo WHERE ProCode = 'PA'"_s).toLongLong(),
        qint64(59));
    QCOMPARE(screen.grid()->currentValue(u"Inventory"_s).toLongLong(), qint64(59));
}

QTEST_MAIN(TestStockReportScreens)
#include "tst_stock_report_screens.moc"
