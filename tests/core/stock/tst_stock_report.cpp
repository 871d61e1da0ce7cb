/*
 * Tests the stock report against a fixed set of documents run over 2014/05/01 to 2014/05/31.
 * Period seeds two products in a fresh temporary installation and files five documents through
 * StockDocumentService. Each test builds its own Period, checks isValid, then calls run with a
 * report kind and an optional field/value filter. The tests compare the rendered table: the
 * document codes in the first column, the column titles, and whole rows as shown by
 * GridCell::text. The indexes into codes() follow the order in which the documents were added.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/export/grid_cell.h"
#include "core/stock/stock_document_service.h"
#include "core/stock/stock_report.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
using Kind = StockDocumentKind::Id;

// Registers Kind as a metatype so QTest::addColumn and QFETCH can carry it in data rows.
Q_DECLARE_METATYPE(StockReport::Kind)

namespace {

// Stock-in documents dated around May 2014 (the 05/31 one left unaudited)
// and one stock-out document.
class Period {
public:
    // m_home is declared before m_service, so it is built first; m_service needs its database and
    // clock.
    Period() : m_service(m_home.db(), m_home.clock(), u"admin"_s)
    {
        QSqlQuery query(m_home.db());
        // PB's category '零食' is the value the "type" filter row matches on.
        const bool products = query.exec(
            u"INSERT INTO ProductInfo (ProCode, ProName, Barcode, ProType, Inventory, "
            "MeasurementUnit, Cost, Price) VALUES ('PA', '可乐', '1', '饮料', 50, '瓶', 250, 300), "
            "('PB', '薯片', '2', '零食', 50, '袋', 400, 500)"_s);
        m_valid = products;
        // Indexes in codes(): 0 is 04/30, 1 is 05/01, 2 is 05/31 (unaudited), 3 is 06/01, 4 is the
        // 05/20 stock-out. Documents 0 and 3 sit one day outside each end of the period.
        add(Kind::StockIn, QDate(2014, 4, 30), u"采购入库"_s, u"PA"_s, u"甲"_s, true);
        add(Kind::StockIn, QDate(2014, 5, 1), u"采购入库"_s, u"PA"_s, u"甲"_s, true);
        add(Kind::StockIn, QDate(2014, 5, 31), u"赠品入库"_s, u"PB"_s, u"乙"_s, false);
        add(Kind::StockIn, QDate(2014, 6, 1), u"采购入库"_s, u"PA"_s, u"甲"_s, true);
        add(Kind::StockOut, QDate(2014, 5, 20), u"领用出库"_s, u"PB"_s, u"乙"_s, true);
    }

    bool isValid() const { return m_valid; }
    // Returns a new StockReport on the fixture's database on each call.
    StockReport report() { return StockReport(m_home.db()); }
    const QStringList& codes() const { return m_codes; }

private:
    void add(Kind kind, QDate date, const QString& mode, const QString& product,
             const QString& vendor, bool audit)
    {
        // Moves the clock forward one second before each document, so each is created at a
        // distinct time.
        m_home.clock().advanceSeconds(1);
        const QString code = m_service.newCode(kind);
        // The && chain skips the later steps once one fails. The code is still appended, so
        // indexes keep matching the order of add calls.
        bool done = m_service.addHeader(kind, {code, mode, date, QString(), u"admin"_s}).ok();
        // Each line has quantity 3 at unit price 2.5, which gives the 7.5 totals expected below.
        // The production date 2014-01-02 renders as 2014/01/02.
        done = done &&
               m_service.addLine(kind, {code, product, u"3"_s, u"2.5"_s, vendor, QDate(2014, 1, 2)})
                   .ok();
        done = done && (!audit || m_service.audit(kind, code).ok());
        m_valid = m_valid && done;
        m_codes << code;
    }

    TempInstallation m_home;
    StockDocumentService m_service;
    QStringList m_codes;
    bool m_valid = false;
};

// Renders one row as text, taking each column's field from the row in the table's column order.
QStringList row(const StockReport::Table& table, int index)
{
    QStringList cells;
    for (const GridColumn& column : table.columns) {
        cells << GridCell::text(column, table.rows.value(index, column.field));
    }
    return cells;
}

// Builds every full row and picks one cell from each, so index must be below the column count.
QStringList column(const StockReport::Table& table, int index)
{
    QStringList cells;
    for (int r = 0; r < table.rows.rowCount(); ++r) {
        cells << row(table, r).at(index);
    }
    return cells;
}

}  // namespace

class TestStockReport : public QObject {
    Q_OBJECT

private slots:
    // An empty field means no filter. A field with an empty value is expected to give the same
    // result. The apostrophe value must match nothing, so it is compared as a literal.
    void periodIncludesBothEndsAndUnaudited_data()
    {
        QTest::addColumn<StockReport::Kind>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QList<int>>("documents");  // indexes into the fixture's codes

        QTest::newRow("in products, all")
            << StockReport::Kind::InProducts << QString() << QString() << QList<int>{1, 2};
        QTest::newRow("in products, supplier")
            << StockReport::Kind::InProducts << u"供应商"_s << u"甲"_s << QList<int>{1};
        QTest::newRow("in products, type")
            << StockReport::Kind::InProducts << u"商品类别"_s << u"零食"_s << QList<int>{2};
        QTest::newRow("in products, empty value")
            << StockReport::Kind::InProducts << u"供应商"_s << QString() << QList<int>{1, 2};
        QTest::newRow("in products, apostrophe")
            << StockReport::Kind::InProducts << u"供应商"_s << u"甲' OR '1'='1"_s << QList<int>{};
        QTest::newRow("in documents, all")
            << StockReport::Kind::InDocuments << QString() << QString() << QList<int>{1, 2};
        QTest::newRow("in documents, way")
            << StockReport::Kind::InDocuments << u"入库方式"_s << u"赠品入库"_s << QList<int>{2};
        QTest::newRow("out products")
            << StockReport::Kind::OutProducts << QString() << QString() << QList<int>{4};
        QTest::newRow("out documents, way")
            << StockReport::Kind::OutDocuments << u"出库方式"_s << u"领用出库"_s << QList<int>{4};
    }
    // Both ends of the period are inclusive. Document 1 (05/01) and document 2 (05/31, unaudited)
    // are reported, while documents 0 and 3 are not.
    void periodIncludesBothEndsAndUnaudited()
    {
        QFETCH(StockReport::Kind, kind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QList<int>, documents);
        Period period;
        QVERIFY(period.isValid());
        const Result<StockReport::Table> table =
            period.report().run(kind, QDate(2014, 5, 1), QDate(2014, 5, 31), field, value);
        QVERIFY(table.ok());
        QStringList expected;
        for (int index : documents) {
            expected << period.codes().at(index);
        }
        QCOMPARE(column(*table, 0), expected);
    }

    // Row 1 is document 2 for product PB: quantity 3 × 2.5 = 7.5. Both dates are rendered as
    // yyyy/MM/dd.
    void productModeRows()
    {
        Period period;
        QVERIFY(period.isValid());
        const Result<StockReport::Table> table = period.report().run(
            StockReport::Kind::InProducts, QDate(2014, 5, 1), QDate(2014, 5, 31));
        QVERIFY(table.ok());
        QStringList titles;
        for (const GridColumn& c : table->columns) {
            titles << c.title;
        }
        QCOMPARE(titles, (QStringList{u"入库单据"_s, u"商品编号"_s, u"商品名称"_s, u"商品类别"_s,
                                      u"库存数量"_s, u"计量单位"_s, u"采购单价"_s, u"合计"_s,
                                      u"供应商"_s, u"生产日期"_s, u"入库日期"_s}));
        QCOMPARE(row(*table, 1),
                 (QStringList{period.codes().at(2), u"PB"_s, u"薯片"_s, u"零食"_s, u"3"_s, u"袋"_s,
                              u"2.5"_s, u"7.5"_s, u"乙"_s, u"2014/01/02"_s, u"2014/05/31"_s}));
    }

    // In document mode, column 3 holds the operator and column 4 the document total. The
    // stock-out's total is 3 × 2.5.
    void documentModeRows()
    {
        Period period;
        QVERIFY(period.isValid());
        const Result<StockReport::Table> table = period.report().run(
            StockReport::Kind::OutDocuments, QDate(2014, 5, 1), QDate(2014, 5, 31));
        QVERIFY(table.ok());
        QCOMPARE(table->columns.at(3).title, u"操作员"_s);
        QCOMPARE(table->columns.at(4).title, u"出库总款"_s);
        QCOMPARE(row(*table, 0), (QStringList{period.codes().at(4), u"领用出库"_s, u"2014/05/20"_s,
                                              u"admin"_s, u"7.5"_s}));
        // An unaudited document's total is 0 until its first audit.
        const Result<StockReport::Table> in = period.report().run(
            StockReport::Kind::InDocuments, QDate(2014, 5, 1), QDate(2014, 5, 31));
        // Rows come in date order: the audited 05/01 document first, then the unaudited 05/31 one.
        QCOMPARE(column(*in, 4), (QStringList{u"7.5"_s, u"0"_s}));
    }

    // A filter field not offered for the kind is refused rather than ignored. queryFields for
    // stock-out documents offers only the way field.
    void unknownFieldRefused()
    {
        Period period;
        QVERIFY(period.isValid());
        QVERIFY(period.report()
                    .run(StockReport::Kind::InDocuments, QDate(2014, 5, 1), QDate(2014, 5, 31),
                         u"供应商"_s, u"甲"_s)
                    .isRefused());
        QCOMPARE(StockReport::queryFields(StockReport::Kind::OutDocuments),
                 QStringList{u"出库方式"_s});
    }
};

QTEST_GUILESS_MAIN(TestStockReport)
#include "tst_stock_report.moc"
