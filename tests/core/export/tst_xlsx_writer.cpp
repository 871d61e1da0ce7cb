/*
 * Writes small sheets with XlsxWriter and reads them back with the XlsxSheet helper, which keys
 * cells by reference such as "A1". One fixed set of columns and rows feeds the content and failure
 * tests. It has a hidden column, codes with leading zeros, XML special characters, money as
 * integer hundredths and as a Decimal, a date string and a row of empties. Each test uses its own
 * QTemporaryDir. The content and failure tests check that no ".part" file is left beside the
 * target.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "core/common/decimal.h"
#include "core/export/grid_rows.h"
#include "core/export/xlsx_writer.h"
#include "support/xlsx_sheet.h"

using namespace Qt::StringLiterals;

namespace {

// Takes a Latin-1 literal, parses it and wraps the Decimal in a QVariant; the parse result is
// dereferenced unchecked, so only well-formed numbers are passed.
QVariant decimal(const char* text)
{
    return QVariant::fromValue(*Decimal::parse(QString::fromLatin1(text)));
}

}  // namespace

class TestXlsxWriter : public QObject {
    Q_OBJECT

private slots:
    void writesTitlesTextsAndNumbers();
    void replacesAnOlderFile();
    void unwritableTargetFails_data();
    void unwritableTargetFails();

private:
    static GridColumns columns();
    static GridRows rows();
};

// Six columns with the second one hidden, so five appear in the sheet, in A to E.
GridColumns TestXlsxWriter::columns()
{
    return {GridColumn::text(u"Barcode"_s, u"条码"_s),
            GridColumn::text(u"ID"_s, u"序号"_s).hidden(),
            GridColumn::text(u"ProName"_s, u"商品名称"_s),
            GridColumn::integer(u"Inventory"_s, u"库存量"_s),
            GridColumn::money(u"Price"_s, u"售价"_s),
            GridColumn::date(u"RKTate"_s, u"入库日期"_s)};
}

GridRows TestXlsxWriter::rows()
{
    // The fields come in a different order from the columns, with ID first; the sheet follows the
    // column order.
    GridRows rows({u"ID"_s, u"Barcode"_s, u"ProName"_s, u"Inventory"_s, u"Price"_s, u"RKTate"_s});
    // Money as the store reads it (fen) and as a Decimal of yuan.
    rows.appendRow({7, u"00123"_s, u"可口可乐"_s, 9, 250, u"2014/05/12"_s});
    rows.appendRow({8, u"6901234567892"_s, u"雪碧<罐>&"_s, 10, decimal("0.1"), u"2014/05/31"_s});
    // Null values check that empty cells are skipped while the row's text is still written.
    rows.appendRow({9, QVariant(), u"空"_s, QVariant(), QVariant(), QVariant()});
    return rows;
}

void TestXlsxWriter::writesTitlesTextsAndNumbers()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"商品.xlsx"_s);
    // On failure the refusal message becomes the check's text.
    const Result<> written = XlsxWriter::write(file, columns(), rows());
    QVERIFY2(written.ok(), qPrintable(written.ok() ? QString() : written.refusal().message));
    QVERIFY(!QFile::exists(file + u".part"_s));

    const QHash<QString, XlsxSheet::Cell> cells = XlsxSheet::cells(file);
    QVERIFY(!cells.isEmpty());
    // The hidden column is left out; the others keep their order.
    const QStringList titles = {u"条码"_s, u"商品名称"_s, u"库存量"_s, u"售价"_s, u"入库日期"_s};
    for (int i = 0; i < titles.size(); ++i) {
        // Builds A1 to E1 from the index; this letter arithmetic holds only for the first 26
        // columns.
        const QString ref = QChar(u'A' + i) + u"1"_s;
        QCOMPARE(cells.value(ref).value, titles.at(i));
    }
    QVERIFY(!cells.contains(u"F1"_s));

    // Codes stay text with their leading zeros, however numeric they look.
    QCOMPARE(cells.value(u"A2"_s).value, u"00123"_s);
    QVERIFY(cells.value(u"A2"_s).isText());
    QCOMPARE(cells.value(u"A3"_s).value, u"6901234567892"_s);
    QVERIFY(cells.value(u"A3"_s).isText());
    // The characters <, > and & are written and read back unchanged.
    QCOMPARE(cells.value(u"B3"_s).value, u"雪碧<罐>&"_s);
    // Numbers are numbers: no type attribute, the value itself.
    QVERIFY(!cells.value(u"C2"_s).isText());
    QCOMPARE(cells.value(u"C2"_s).value, u"9"_s);
    QCOMPARE(cells.value(u"C3"_s).value, u"10"_s);
    QVERIFY(!cells.value(u"D2"_s).isText());
    // 250 hundredths is written as the number 2.5, and the Decimal 0.1 as 0.1.
    QCOMPARE(cells.value(u"D2"_s).value, u"2.5"_s);
    QCOMPARE(cells.value(u"D3"_s).value, u"0.1"_s);
    // The date column stays text and keeps the stored string.
    QCOMPARE(cells.value(u"E2"_s).value, u"2014/05/12"_s);
    QVERIFY(cells.value(u"E2"_s).isText());
    // Empty cells are not written; the row's text is.
    QCOMPARE(cells.value(u"B4"_s).value, u"空"_s);
    QVERIFY(!cells.contains(u"A4"_s));
    QVERIFY(!cells.contains(u"C4"_s));
    QVERIFY(!cells.contains(u"D4"_s));
}

void TestXlsxWriter::replacesAnOlderFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"list.xlsx"_s);
    {
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        // A file that is not a workbook sits at the target; the write must still succeed and
        // replace it.
        old.write("old");
    }
    GridRows empty({u"Barcode"_s});
    QVERIFY(XlsxWriter::write(file, {GridColumn::text(u"Barcode"_s, u"条码"_s)}, empty).ok());
    const QHash<QString, XlsxSheet::Cell> cells = XlsxSheet::cells(file);
    QCOMPARE(cells.value(u"A1"_s).value, u"条码"_s);
    // With no rows, only the title cell exists.
    QCOMPARE(cells.size(), 1);
}

void TestXlsxWriter::unwritableTargetFails_data()
{
    QTest::addColumn<QString>("name");
    // One case has a missing parent folder; the other has a target that is itself an existing
    // folder.
    QTest::newRow("folder missing") << u"missing/list.xlsx"_s;
    QTest::newRow("target is a folder") << u"folder"_s;
}

void TestXlsxWriter::unwritableTargetFails()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    // The folder is made in both cases, so in the second case the target path is this folder.
    QVERIFY(QDir(dir.path()).mkdir(u"folder"_s));
    const QString file = dir.filePath(name);
    const Result<> written = XlsxWriter::write(file, columns(), rows());
    QVERIFY(written.isError());
    // The message names the target with the platform's native separators.
    QVERIFY2(written.refusal().message.contains(QDir::toNativeSeparators(file)),
             qPrintable(written.refusal().message));
    QVERIFY(!QFile::exists(file + u".part"_s));
    // Afterwards the directory holds only the folder, so no partial or temporary file is left.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList{u"folder"_s});
}

QTEST_GUILESS_MAIN(TestXlsxWriter)
#include "tst_xlsx_writer.moc"
