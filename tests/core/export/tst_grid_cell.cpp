/*
 * Checks how export cells become text, and how footers and query results feed that text. A table
 * of column kinds and cell values drives GridCell::text. A table of decimal strings and place
 * counts drives GridCell::numberText, where -1 means the shortest form and GridColumn::BareCents
 * means two places with no leading zero. The footer test sums and counts over a GridRows built by
 * hand. The query test builds GridRows from an in-memory SQLite table and formats one of its
 * values.
 */
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include "core/common/decimal.h"
#include "core/export/grid_cell.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"

using namespace Qt::StringLiterals;

namespace {

// Wraps a parsed Decimal in a QVariant so cells can hold decimals beside integers; the parse
// result is dereferenced unchecked, so only well-formed numbers are passed here.
QVariant decimal(const QString& text)
{
    return QVariant::fromValue(*Decimal::parse(text));
}

}  // namespace

class TestGridCell : public QObject {
    Q_OBJECT

private slots:
    void cellText_data();
    void cellText();
    void numberText_data();
    void numberText();
    void footerLine();
    void rowsFromQuery();
};

void TestGridCell::cellText_data()
{
    QTest::addColumn<GridColumn>("column");
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("text");

    const GridColumn money = GridColumn::money(u"Price"_s, u"售价"_s);
    const GridColumn money2 = GridColumn::money(u"Balance"_s, u"卡片余额"_s, 2);
    const GridColumn whole = GridColumn::integer(u"Inventory"_s, u"库存量"_s);
    const GridColumn code = GridColumn::text(u"Barcode"_s, u"条码"_s);
    const GridColumn date = GridColumn::date(u"RKTate"_s, u"入库日期"_s);

    // An integer in a money column counts hundredths, so 6340 becomes 63.4 with trailing zeros
    // dropped, or 63.40 when the column asks for two places.
    QTest::newRow("fen") << money << QVariant(qint64(6340)) << u"63.4"_s;
    QTest::newRow("fen, two decimals") << money2 << QVariant(qint64(6340)) << u"63.40"_s;
    QTest::newRow("decimal yuan") << money << decimal(u"0.30"_s) << u"0.3"_s;
    // -5 hundredths keeps its sign and gains a leading zero: -0.05. A null value gives an empty
    // string, and a non-numeric string passes through unchanged.
    QTest::newRow("negative fen") << money << QVariant(-5) << u"-0.05"_s;
    QTest::newRow("money null") << money << QVariant() << QString();
    QTest::newRow("money text shown as is") << money << QVariant(u"abc"_s) << u"abc"_s;
    // An integer column prints all 19 digits of a large qint64, with no floating-point loss.
    QTest::newRow("whole, every digit")
        << whole << QVariant(qint64(1234567890123456789)) << u"1234567890123456789"_s;
    QTest::newRow("code keeps zeros") << code << QVariant(u"000123"_s) << u"000123"_s;
    // A QDate is written as year/month/day with the month and day padded; a date already stored as
    // text is passed through.
    QTest::newRow("date value") << date << QVariant(QDate(2014, 5, 2)) << u"2014/05/02"_s;
    QTest::newRow("date text") << date << QVariant(u"2014/05/31"_s) << u"2014/05/31"_s;
}

void TestGridCell::cellText()
{
    QFETCH(GridColumn, column);
    QFETCH(QVariant, cell);
    QTEST(GridCell::text(column, cell), "text");
}

void TestGridCell::numberText_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("places");
    QTest::addColumn<QString>("text");

    // Here -1 places drops trailing zeros, while 2 pads to two places.
    QTest::newRow("shortest") << u"12.50"_s << -1 << u"12.5"_s;
    QTest::newRow("padded") << u"12.5"_s << 2 << u"12.50"_s;
    QTest::newRow("whole padded") << u"7"_s << 2 << u"7.00"_s;
    // Ties round to the even digit: 0.125 goes down to 0.12, 0.135 goes up to 0.14, and 10.005
    // further below gives 10.00.
    QTest::newRow("half to even down") << u"0.125"_s << 2 << u"0.12"_s;
    QTest::newRow("half to even up") << u"0.135"_s << 2 << u"0.14"_s;
    // -0.001 rounds to zero and is printed without a minus sign.
    QTest::newRow("tiny negative") << u"-0.001"_s << 2 << u"0.00"_s;
    QTest::newRow("no decimals") << u"2.5"_s << 0 << u"2"_s;
    QTest::newRow("bare cents") << u"12.5"_s << int(GridColumn::BareCents) << u"12.50"_s;
    // BareCents prints two places but drops the zero before the point for values under 1 and keeps
    // the sign: 0.5 gives .50, -0.5 gives -.50.
    QTest::newRow("bare cents below 1") << u"0.5"_s << int(GridColumn::BareCents) << u".50"_s;
    QTest::newRow("bare cents zero") << u"0"_s << int(GridColumn::BareCents) << u".00"_s;
    QTest::newRow("bare cents negative") << u"-0.5"_s << int(GridColumn::BareCents) << u"-.50"_s;
    QTest::newRow("bare cents ten") << u"10.005"_s << int(GridColumn::BareCents) << u"10.00"_s;
}

void TestGridCell::numberText()
{
    QFETCH(QString, value);
    QFETCH(int, places);
    QTEST(GridCell::numberText(*Decimal::parse(value), places), "text");
}

void TestGridCell::footerLine()
{
    // The columns set the output order: the footer cells below are listed in another order, yet
    // the line comes back as ProCode, Barcode, Inventory, SAM.
    const GridColumns columns = {
        GridColumn::text(u"ProCode"_s, u"商品编号"_s), GridColumn::text(u"Barcode"_s, u"条码"_s),
        GridColumn::integer(u"Inventory"_s, u"库存量"_s), GridColumn::money(u"SAM"_s, u"合计"_s)};
    GridRows rows({u"ProCode"_s, u"Inventory"_s, u"SAM"_s});
    rows.appendRow({u"P1"_s, 5, 6250});
    rows.appendRow({u"P2"_s, std::numeric_limits<qint64>::max(), 90});
    rows.appendRow({u"P3"_s, 1, decimal(u"0.005"_s)});
    // The Barcode count is 3 although no row has a Barcode field, so it counts rows. The SAM sum
    // mixes hundredths with a Decimal: 62.50 + 0.90 + 0.005 = 63.405.
    const QStringList line = GridFooter::texts(
        columns,
        {GridFooterCell::label(u"ProCode"_s, u"总计："_s), GridFooterCell::sum(u"Inventory"_s),
         GridFooterCell::sum(u"SAM"_s), GridFooterCell::count(u"Barcode"_s)},
        rows);
    // A whole sum past qint64 goes on in the Decimal (9223372036854775813,
    // shown at 15 digits).
    QCOMPARE(line, (QStringList{u"总计："_s, u"3"_s, u"9223372036854780000"_s, u"63.405"_s}));
}

void TestGridCell::rowsFromQuery()
{
    {
        // The database and query live in an inner block so that no handle to the "rows" connection
        // is left when removeDatabase runs.
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"rows"_s);
        db.setDatabaseName(u":memory:"_s);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec(u"CREATE TABLE T (Code TEXT, Cost INTEGER)"_s));
        QVERIFY(query.exec(u"INSERT INTO T VALUES ('007', 6340), ('8', NULL)"_s));
        query.setForwardOnly(true);
        // SQLite computes SAM: 6340 * 2 = 12680, which the money column shows as 126.8.
        QVERIFY(query.exec(u"SELECT Code, Cost, Cost * 2 AS SAM FROM T"_s));
        const GridRows rows = GridRows::fromQuery(query);
        QCOMPARE(rows.fields(), (QStringList{u"Code"_s, u"Cost"_s, u"SAM"_s}));
        QCOMPARE(rows.rowCount(), 2);
        QCOMPARE(rows.value(0, u"Code"_s).toString(), u"007"_s);
        QCOMPARE(GridCell::text(GridColumn::money(u"SAM"_s, u"合计"_s), rows.value(0, u"SAM"_s)),
                 u"126.8"_s);
        // SQL NULL arrives as a null QVariant, and asking for a field the query did not return
        // also yields null.
        QVERIFY(rows.value(1, u"Cost"_s).isNull());
        QVERIFY(rows.value(1, u"Unknown"_s).isNull());
    }
    QSqlDatabase::removeDatabase(u"rows"_s);
}

QTEST_GUILESS_MAIN(TestGridCell)
#include "tst_grid_cell.moc"
