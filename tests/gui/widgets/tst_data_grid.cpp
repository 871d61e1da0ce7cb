/*
 * Drives a DataGrid through its public calls and through real mouse clicks on its header and
 * cells. It checks cell text and alignment, footer counts and sums, sorting, a frozen-column
 * overlay, current-row signals and export to an xlsx workbook. Each test gets a fresh grid from
 * init with the product columns set. Plain rows come from productRows; long lists come from
 * BlockSource, which the grid asks for totals and then reads a block at a time through next until
 * atEnd holds. MessageBox recording and queued FileDialog names replace modal dialogs, so tests
 * can read what was shown and supply file names.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "core/common/decimal.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/grid_model.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/xlsx_sheet.h"

using namespace Qt::StringLiterals;

namespace {

// Wraps a parsed Decimal in a QVariant so a money cell can hold an exact amount; the tables pass
// it only literal numbers such as "0.01". The footers read a Decimal as whole units, while a plain
// integer counts hundredths: 0.01 sums as 0.01, but 10 sums as 0.1.
QVariant decimal(const QString& text)
{
    return QVariant::fromValue(*Decimal::parse(text));
}

// Columns in display order, matched to rows by field name rather than position. ID comes first in
// productRows but sits here at column 2, hidden, so the tests' column numbers are 0 code, 1
// barcode, 2 ID, 3 name, 4 inventory, 5 price and 6 date.
GridColumns productColumns()
{
    return {GridColumn::text(u"ProCode"_s, u"商品编号"_s),
            GridColumn::text(u"Barcode"_s, u"条码"_s),
            GridColumn::text(u"ID"_s, u"序号"_s).hidden(),
            GridColumn::text(u"ProName"_s, u"商品名称"_s),
            GridColumn::integer(u"Inventory"_s, u"库存量"_s),
            GridColumn::money(u"Price"_s, u"售价"_s),
            GridColumn::date(u"RKTate"_s, u"入库日期"_s)};
}

GridRows productRows()
{
    GridRows rows({u"ID"_s, u"ProCode"_s, u"Barcode"_s, u"ProName"_s, u"Inventory"_s, u"Price"_s,
                   u"RKTate"_s});
    // The three products are chosen so that each kind sorts differently from its text: codes
    // P9/P10/P100, inventories 9/10/100, prices 250/1000/99 hundredths (2.5, 10, 0.99), barcodes
    // with leading zeros, and dates that span a year end.
    rows.appendRow({1, u"P10"_s, u"00123"_s, u"可口可乐"_s, 10, 250, u"2014/05/12"_s});
    rows.appendRow({2, u"P9"_s, u"6901234567892"_s, u"雪碧"_s, 9, 1000, u"2013/12/31"_s});
    rows.appendRow({3, u"P100"_s, u"0042"_s, u"矿泉水"_s, 100, 99, u"2014/05/02"_s});
    return rows;
}

// A long list read a block at a time, as a query over years of records
// hands it out; its totals cover every row, read or not.
class BlockSource : public GridRowSource {
public:
    // failingCall numbers the calls to next from 1; 0 makes totals fail instead, and the default
    // -1 never fails.
    BlockSource(int rows, int failingCall = -1) : m_rows(rows), m_failingCall(failingCall) {}

    Result<GridRows> next(int count) override
    {
        // The counter rises before the check, so a failed read still counts as a call.
        if (++m_calls == m_failingCall) {
            return Refusal::error(u"读取失败"_s);
        }
        // Each block carries the same fields as productRows. Row i has ID i, code "P<i>", a
        // six-digit zero-padded barcode (7 gives "000007"), price i and inventory m_rows - i, so
        // inventory falls as ID rises.
        GridRows block(productRows().fields());
        // Stops at count rows or at the end of the list, whichever comes first; m_read persists
        // between calls, so the next block resumes after the last row handed out.
        for (; m_read < m_rows && count > 0; ++m_read, --count) {
            block.appendRow({m_read, u"P%1"_s.arg(m_read), u"%1"_s.arg(m_read, 6, 10, QChar(u'0')),
                             u"商品"_s, m_rows - m_read, m_read, u"2014/05/12"_s});
        }
        return block;
    }
    bool atEnd() const override { return m_read >= m_rows; }
    Result<GridTotals> totals() override
    {
        if (m_failingCall == 0) {
            return Refusal::error(u"统计失败"_s);
        }
        GridTotals totals;
        totals.rowCount = m_rows;
        totals.sums = GridRows({u"Price"_s, u"Inventory"_s});
        const qint64 n = m_rows;
        // The sums cover every row, read or not: prices 0..n-1 add to n(n-1)/2 and inventories
        // n..1 add to n(n+1)/2. For 600 rows that gives 179700 and 180300.
        totals.sums.appendRow({n * (n - 1) / 2, n * (n + 1) / 2});
        return totals;
    }

    int calls() const { return m_calls; }

private:
    int m_rows;
    int m_failingCall;
    int m_read = 0;
    int m_calls = 0;
};

// Reads the display text of one column from the view's model, row by row in shown order, so after
// a sort it reflects the sorted order.
QStringList shownColumn(const DataGrid& grid, int column)
{
    QStringList texts;
    const QAbstractItemModel* model = grid.view()->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        texts.append(model->index(row, column).data().toString());
    }
    return texts;
}

}  // namespace

class TestDataGrid : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsCellsByKind();
    void footers_data();
    void footers();
    void footerFollowsReload();
    void sorts_data();
    void sorts();
    void sortKeepsTheCurrentRecord();
    void sortingSwitchedOff();
    void frozenColumns();
    void currentRowAndSignals();
    void exports_data();
    void exports();
    void guardedExportOnlyAsks();
    void sourceReadsAsTheRowsScroll();
    void sourceSortsAndExportsEveryRow();
    void sourceReadFailures_data();
    void sourceReadFailures();

private:
    void scrollToEnd();
    void clickTitle(QTableView* view, int column);

    std::unique_ptr<DataGrid> m_grid;
};

void TestDataGrid::initTestCase()
{
    // Turned on once for the whole run; init clears the recorded boxes before each test.
    MessageBox::setRecording(true);
}

void TestDataGrid::init()
{
    MessageBox::clearShown();
    FileDialog::clearNextFileNames();
    // A fresh grid per test means no sort, footer, frozen columns or row source carries over;
    // cleanup destroys it.
    m_grid = std::make_unique<DataGrid>();
    m_grid->resize(400, 300);
    m_grid->setColumns(productColumns());
    m_grid->show();
    // The header and cells need real geometry before clickTitle and the mouse clicks can hit them.
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

void TestDataGrid::cleanup()
{
    m_grid.reset();
    FileDialog::clearNextFileNames();
}

// Clicks the middle of a header section in viewport coordinates, so it still lands on a section
// that is scrolled sideways or shown by the frozen overlay.
void TestDataGrid::clickTitle(QTableView* view, int column)
{
    QHeaderView* header = view->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

void TestDataGrid::showsCellsByKind()
{
    m_grid->setRows(productRows());
    const QAbstractItemModel* model = m_grid->view()->model();
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), u"商品编号"_s);
    QVERIFY(m_grid->view()->isColumnHidden(2));
    // Barcodes stay text with their leading zeros, and prices held in hundredths show trimmed: 250
    // as 2.5, 1000 as 10.
    QCOMPARE(shownColumn(*m_grid, 1), (QStringList{u"00123"_s, u"6901234567892"_s, u"0042"_s}));
    QCOMPARE(shownColumn(*m_grid, 5), (QStringList{u"2.5"_s, u"10"_s, u"0.99"_s}));
    // Numbers right, texts left.
    const auto alignment = [&](int column) {
        return model->index(0, column).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
               Qt::AlignHorizontal_Mask;
    };
    QCOMPARE(alignment(4), Qt::AlignRight);
    QCOMPARE(alignment(5), Qt::AlignRight);
    QCOMPARE(alignment(1), Qt::AlignLeft);
    // A field the rows lack shows empty cells.
    m_grid->setColumns({GridColumn::text(u"Missing"_s, u"无"_s)});
    QCOMPARE(m_grid->view()->model()->index(0, 0).data().toString(), QString());
}

void TestDataGrid::footers_data()
{
    QTest::addColumn<QVariantList>("prices");
    QTest::addColumn<QVariantList>("quantities");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("priceSum");
    QTest::addColumn<QString>("fixedSum");
    QTest::addColumn<QString>("quantitySum");

    // Decimals add exactly, so 0.1 + 0.2 gives 0.3 with no binary rounding; the Cost footer asks
    // for two places and pads the result to 0.30.
    QTest::newRow("tenths as decimals")
        << QVariantList{decimal(u"0.1"_s), decimal(u"0.2"_s)} << QVariantList{1, 2} << u"2"_s
        << u"0.3"_s << u"0.30"_s << u"3"_s;
    // Integer prices are hundredths, so 10 + 20 = 30 shows as 0.3.
    QTest::newRow("tenths as fen") << QVariantList{10, 20} << QVariantList{9, 10} << u"2"_s
                                   << u"0.3"_s << u"0.30"_s << u"19"_s;
    QTest::newRow("many small amounts")
        << QVariantList(1000, decimal(u"0.01"_s)) << QVariantList(1000, 1) << u"1000"_s << u"10"_s
        << u"10.00"_s << u"1000"_s;
    // The empty cell is skipped, and 633 hundredths plus -0.3 is 6.33 - 0.3 = 6.03; quantities
    // give -4 + 5 = 1. The count is 3 because it counts rows, even though these rows have no
    // Barcode field at all.
    QTest::newRow("empty cells count nothing")
        << QVariantList{QVariant(), 633, decimal(u"-0.3"_s)} << QVariantList{QVariant(), -4, 5}
        << u"3"_s << u"6.03"_s << u"6.03"_s << u"1"_s;
    // With no rows the count and sums show zero, and a fixed-place sum still shows its places.
    QTest::newRow("no rows") << QVariantList{} << QVariantList{} << u"0"_s << u"0"_s << u"0.00"_s
                             << u"0"_s;
}

void TestDataGrid::footers()
{
    QFETCH(QVariantList, prices);
    QFETCH(QVariantList, quantities);

    // Cost gets the same values as Price but is a money column with two places, so the same sum
    // shows as "0.30" beside "0.3".
    m_grid->setColumns(
        {GridColumn::text(u"ProCode"_s, u"商品编号"_s), GridColumn::text(u"Barcode"_s, u"条码"_s),
         GridColumn::integer(u"Inventory"_s, u"库存量"_s), GridColumn::money(u"Price"_s, u"售价"_s),
         GridColumn::money(u"Cost"_s, u"成本"_s, 2)});
    // Footer cells are keyed by field; a label for a field with no column is expected to show
    // nowhere, and the checks below read each cell by its field.
    m_grid->setFooter({GridFooterCell::label(u"ProCode"_s, u"记录数："_s),
                       GridFooterCell::count(u"Barcode"_s), GridFooterCell::sum(u"Inventory"_s),
                       GridFooterCell::sum(u"Price"_s), GridFooterCell::sum(u"Cost"_s, 2),
                       GridFooterCell::label(u"NoSuchField"_s, u"不显示"_s)});
    GridRows rows({u"ProCode"_s, u"Inventory"_s, u"Price"_s, u"Cost"_s});
    for (qsizetype i = 0; i < prices.size(); ++i) {
        rows.appendRow(
            {QString(u"P"_s + QString::number(i)), quantities.at(i), prices.at(i), prices.at(i)});
    }
    m_grid->setRows(rows);

    auto* footer = CHILD(QWidget, m_grid.get(), u"footerBar"_s);
    QVERIFY(footer->isVisible());
    QCOMPARE(m_grid->footerText(u"ProCode"_s), u"记录数："_s);
    QTEST(m_grid->footerText(u"Barcode"_s), "count");
    QTEST(m_grid->footerText(u"Price"_s), "priceSum");
    QTEST(m_grid->footerText(u"Cost"_s), "fixedSum");
    QTEST(m_grid->footerText(u"Inventory"_s), "quantitySum");
}

void TestDataGrid::footerFollowsReload()
{
    auto* footer = CHILD(QWidget, m_grid.get(), u"footerBar"_s);
    // The footer bar stays hidden until a footer is set, even with columns present.
    QVERIFY(!footer->isVisible());
    m_grid->setFooter({GridFooterCell::count(u"Barcode"_s), GridFooterCell::sum(u"Price"_s)});
    QVERIFY(footer->isVisible());
    m_grid->setRows(productRows());
    QCOMPARE(m_grid->footerText(u"Barcode"_s), u"3"_s);
    // 250 + 1000 + 99 hundredths = 1349, shown as 13.49.
    QCOMPARE(m_grid->footerText(u"Price"_s), u"13.49"_s);
    GridRows fewer = productRows();
    // Setting row 0's price to Decimal 0.01 replaces 2.5, so the sum is 0.01 + 10 + 0.99 = 11. The
    // appended row has only ID and code, so it raises the count to 4 and adds nothing to the sum.
    fewer.set(0, fewer.fieldIndex(u"Price"_s), decimal(u"0.01"_s));
    fewer.appendRow({4, u"P4"_s});
    m_grid->setRows(fewer);
    QCOMPARE(m_grid->footerText(u"Barcode"_s), u"4"_s);
    QCOMPARE(m_grid->footerText(u"Price"_s), u"11"_s);
    // Sorting changes no sum.
    clickTitle(m_grid->view(), 5);
    QCOMPARE(m_grid->footerText(u"Price"_s), u"11"_s);
}

void TestDataGrid::sorts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("onFrozenTitle");
    QTest::addColumn<QStringList>("ascending");

    // Numbers as numbers: 9 before 10.
    QTest::newRow("whole numbers") << 4 << false << QStringList{u"9"_s, u"10"_s, u"100"_s};
    // Money by value, not by its text.
    QTest::newRow("money") << 5 << false << QStringList{u"0.99"_s, u"2.5"_s, u"10"_s};
    // Codes as text: "P10" before "P9".
    QTest::newRow("codes as text on a frozen title")
        << 0 << true << QStringList{u"P10"_s, u"P100"_s, u"P9"_s};
    QTest::newRow("dates") << 6 << false
                           << QStringList{u"2013/12/31"_s, u"2014/05/02"_s, u"2014/05/12"_s};
}

void TestDataGrid::sorts()
{
    QFETCH(int, column);
    QFETCH(bool, onFrozenTitle);
    QFETCH(QStringList, ascending);

    // With two frozen columns, column 0's title can be clicked on either the overlay or the main
    // view; the indicator is read from the main view's header whichever title was clicked.
    m_grid->setFrozenColumns(2);
    m_grid->setRows(productRows());
    const QStringList loaded = shownColumn(*m_grid, column);
    QTableView* titles =
        onFrozenTitle ? CHILD(QTableView, m_grid.get(), u"frozenTableView"_s) : m_grid->view();
    QHeaderView* header = m_grid->view()->horizontalHeader();

    clickTitle(titles, column);
    QCOMPARE(shownColumn(*m_grid, column), ascending);
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    // Each further click on the same title flips the order.
    clickTitle(titles, column);
    QCOMPARE(shownColumn(*m_grid, column), descending);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    clickTitle(titles, column);
    QCOMPARE(shownColumn(*m_grid, column), ascending);

    // Another title starts ascending again.
    const int other = column == 4 ? 5 : 4;
    clickTitle(m_grid->view(), other);
    QCOMPARE(shownColumn(*m_grid, 4), other == 4 ? (QStringList{u"9"_s, u"10"_s, u"100"_s})
                                                 : (QStringList{u"100"_s, u"10"_s, u"9"_s}));

    // A reload shows the rows as given, unsorted.
    m_grid->setRows(productRows());
    QCOMPARE(shownColumn(*m_grid, column), loaded);
    QCOMPARE(header->sortIndicatorSection(), -1);
}

void TestDataGrid::sortKeepsTheCurrentRecord()
{
    m_grid->setRows(productRows());
    // Row 1 is P9, with inventory 9.
    m_grid->setCurrentRow(1);
    QCOMPARE(m_grid->currentValue(u"ProCode"_s).toString(), u"P9"_s);
    QSignalSpy changed(m_grid.get(), &DataGrid::currentRowChanged);
    // Sorting ascending by inventory puts P9 (9) first, so the current row moves from 1 to 0 but
    // keeps the same record with a single selected row; sourceRow maps shown row 0 back to loaded
    // row 1.
    clickTitle(m_grid->view(), 4);
    QCOMPARE(m_grid->currentRow(), 0);
    QCOMPARE(m_grid->currentValue(u"ProCode"_s).toString(), u"P9"_s);
    QCOMPARE(m_grid->view()->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(m_grid->view()->selectionModel()->selectedRows().first().row(), 0);
    QCOMPARE(m_grid->sourceRow(0), 1);
}

void TestDataGrid::sortingSwitchedOff()
{
    // Set before loading; the clicks then leave the order as loaded and show no indicator.
    m_grid->setSortable(false);
    m_grid->setRows(productRows());
    const QStringList loaded = shownColumn(*m_grid, 4);
    clickTitle(m_grid->view(), 4);
    clickTitle(m_grid->view(), 4);
    QCOMPARE(shownColumn(*m_grid, 4), loaded);
    QVERIFY(!m_grid->view()->horizontalHeader()->isSortIndicatorShown());
    QCOMPARE(m_grid->view()->horizontalHeader()->sortIndicatorSection(), -1);
}

void TestDataGrid::frozenColumns()
{
    // Narrow enough that the seven columns overflow, so the horizontal scroll bar appears.
    m_grid->resize(250, 200);
    // The four frozen columns include the hidden ID column, so the overlay shows only three: 0, 1
    // and 3.
    m_grid->setFrozenColumns(4);
    m_grid->setRows(productRows());
    QTableView* view = m_grid->view();
    auto* frozen = CHILD(QTableView, m_grid.get(), u"frozenTableView"_s);
    QVERIFY(frozen->isVisible());
    // The overlay shares the model and the selection model, so a selection in either view shows in
    // both.
    QCOMPARE(frozen->model(), view->model());
    QCOMPARE(frozen->selectionModel(), view->selectionModel());
    // The first four columns, less the hidden one.
    const QList<bool> hidden = {false, false, true, false, true, true, true};
    for (int column = 0; column < hidden.size(); ++column) {
        QCOMPARE(frozen->isColumnHidden(column), hidden.at(column));
    }
    const int width = view->columnWidth(0) + view->columnWidth(1) + view->columnWidth(3);
    QCOMPARE(frozen->width(), width);

    // Scrolled sideways, the table moves and the frozen columns stay.
    auto* scrollBar = CHILD(QScrollBar, m_grid.get(), u"horizontalScrollBar"_s);
    QVERIFY(scrollBar->isVisible());
    const int left = frozen->x();
    scrollBar->setValue(scrollBar->maximum());
    QCOMPARE(view->horizontalScrollBar()->value(), scrollBar->maximum());
    QVERIFY(view->horizontalHeader()->sectionViewportPosition(0) < 0);
    QCOMPARE(frozen->x(), left);
    QCOMPARE(frozen->horizontalHeader()->sectionViewportPosition(0), 0);

    // A resized frozen column resizes the overlay.
    view->setColumnWidth(0, view->columnWidth(0) + 30);
    QCOMPARE(frozen->columnWidth(0), view->columnWidth(0));
    QCOMPARE(frozen->width(), width + 30);

    // Unfrozen, the overlay goes.
    m_grid->setFrozenColumns(0);
    QVERIFY(!frozen->isVisible());
}

void TestDataGrid::currentRowAndSignals()
{
    QSignalSpy changed(m_grid.get(), &DataGrid::currentRowChanged);
    QSignalSpy doubleClicked(m_grid.get(), &DataGrid::rowDoubleClicked);
    m_grid->setRows(productRows());
    // Loading rows makes row 0 current and emits currentRowChanged once, with 0.
    QCOMPARE(m_grid->currentRow(), 0);
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.last().first().toInt(), 0);
    QCOMPARE(m_grid->view()->selectionBehavior(), QAbstractItemView::SelectRows);

    m_grid->setCurrentRow(2);
    QCOMPARE(changed.last().first().toInt(), 2);
    QCOMPARE(m_grid->currentValue(u"ID"_s).toInt(), 3);
    QCOMPARE(m_grid->value(1, u"Barcode"_s).toString(), u"6901234567892"_s);
    // findRow matches the whole text: "0042" finds row 2, while "42" finds nothing and gives -1.
    QCOMPARE(m_grid->findRow(u"Barcode"_s, u"0042"_s), 2);
    QCOMPARE(m_grid->findRow(u"Barcode"_s, u"42"_s), -1);

    QTableView* view = m_grid->view();
    const QRect cell = view->visualRect(view->model()->index(1, 0));
    // A double click follows a click, as the view expects.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCOMPARE(doubleClicked.size(), 1);
    // The signal carries the shown row that was clicked, and the click also makes that row
    // current.
    QCOMPARE(doubleClicked.first().first().toInt(), 1);
    QCOMPARE(m_grid->currentRow(), 1);

    // An empty set with the same fields leaves no current row, reported as -1.
    m_grid->setRows(GridRows(productRows().fields()));
    QCOMPARE(m_grid->currentRow(), -1);
    QCOMPARE(changed.last().first().toInt(), -1);
}

void TestDataGrid::exports_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("reported");

    // The chosen name has no suffix, and ".xlsx" is added to the file written.
    QTest::newRow("written, suffix added") << u"商品"_s << u"商品.xlsx"_s << false;
    // An empty queued name acts as a cancelled dialog: nothing is written and nothing is shown.
    QTest::newRow("cancelled") << QString() << QString() << false;
    // The subfolder does not exist under the temporary folder, so writing fails and one message is
    // shown naming the path in native separators.
    QTest::newRow("unwritable") << u"missing/商品.xlsx"_s << QString() << true;
}

void TestDataGrid::exports()
{
    QFETCH(QString, name);
    QFETCH(QString, written);
    QFETCH(bool, reported);

    QTemporaryDir dir;
    m_grid->setRows(productRows());
    // Two clicks on inventory sort it descending, so the export is checked in shown order, not
    // loaded order.
    clickTitle(m_grid->view(), 4);
    clickTitle(m_grid->view(), 4);  // descending: 100, 10, 9
    // The export action is attached to both views, so it can be reached from either.
    QVERIFY(m_grid->view()->actions().contains(m_grid->exportAction()));
    QVERIFY(CHILD(QTableView, m_grid.get(), u"frozenTableView"_s)
                ->actions()
                .contains(m_grid->exportAction()));
    QCOMPARE(m_grid->exportAction()->text(), u"导出到EXCEL"_s);

    // The grid takes the queued name as the dialog's answer; an empty one cancels.
    FileDialog::setNextFileName(name.isEmpty() ? QString() : dir.filePath(name));
    m_grid->exportAction()->trigger();
    QCOMPARE(FileDialog::lastAsked().filter, u"EXCEL文档 (*.xlsx)"_s);

    QCOMPARE(MessageBox::shown().size(), reported ? 1 : 0);
    if (reported) {
        QVERIFY(MessageBox::last().text.contains(QDir::toNativeSeparators(dir.filePath(name))));
    }
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(files, written.isEmpty() ? QStringList() : QStringList{written});
    if (written.isEmpty()) {
        return;
    }
    const QHash<QString, XlsxSheet::Cell> cells = XlsxSheet::cells(dir.filePath(written));
    // Visible columns only, titles first, rows as shown.
    const QStringList titles = {u"商品编号"_s, u"条码"_s, u"商品名称"_s,
                                u"库存量"_s,   u"售价"_s, u"入库日期"_s};
    for (int i = 0; i < titles.size(); ++i) {
        // Titles go in row 1 from column A onward. The hidden ID column is left out, so there are
        // six titles and G1 is empty.
        QCOMPARE(cells.value(QChar(u'A' + i) + u"1"_s).value, titles.at(i));
    }
    QVERIFY(!cells.contains(u"G1"_s));
    // Row 2 holds the first shown record, P100. Its barcode is written as text to keep the leading
    // zeros, while inventory and price are written as numbers, with price 99 hundredths written as
    // 0.99.
    QCOMPARE(cells.value(u"A2"_s).value, u"P100"_s);
    QCOMPARE(cells.value(u"B2"_s).value, u"0042"_s);
    QVERIFY(cells.value(u"B2"_s).isText());
    QCOMPARE(cells.value(u"D2"_s).value, u"100"_s);
    QVERIFY(!cells.value(u"D2"_s).isText());
    QCOMPARE(cells.value(u"E2"_s).value, u"0.99"_s);
    QVERIFY(!cells.value(u"E2"_s).isText());
    QCOMPARE(cells.value(u"A4"_s).value, u"P9"_s);
    // The three records fill rows 2 to 4.
    QVERIFY(!cells.contains(u"A5"_s));
}

void TestDataGrid::guardedExportOnlyAsks()
{
    QTemporaryDir dir;
    m_grid->setRows(productRows());
    // A guarded export only announces itself: triggering it emits exportRequested and writes no
    // file, even with a name queued.
    m_grid->setExportGuarded(true);
    QSignalSpy requested(m_grid.get(), &DataGrid::exportRequested);
    FileDialog::setNextFileName(dir.filePath(u"list.xlsx"_s));
    m_grid->exportAction()->trigger();
    QCOMPARE(requested.size(), 1);
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    // The screen, its check passed, exports itself.
    QVERIFY(m_grid->exportToExcel());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{u"list.xlsx"_s});
}

void TestDataGrid::scrollToEnd()
{
    // Each arrival at the end reads one more block; a list of a known length
    // needs a known number of them.
    for (int i = 0; i < 100 && m_grid->view()->model()->canFetchMore({}); ++i) {
        m_grid->view()->scrollToBottom();
        // Processing events lets the view ask the model for more rows after each scroll.
        QCoreApplication::processEvents();
    }
}

void TestDataGrid::sourceReadsAsTheRowsScroll()
{
    m_grid->setFooter({GridFooterCell::label(u"ProCode"_s, u"记录数："_s),
                       GridFooterCell::count(u"Barcode"_s), GridFooterCell::sum(u"Inventory"_s),
                       GridFooterCell::sum(u"Price"_s, 2)});
    auto source = std::make_unique<BlockSource>(600);
    // A raw pointer is kept so the call count can be read after ownership moves to the grid.
    const BlockSource* reads = source.get();
    // setRowSource asks for totals and the first block; it returns false when either one fails.
    QVERIFY(m_grid->setRowSource(std::move(source)));
    QCoreApplication::processEvents();

    // The first block only, the first row current, the footer over all 600.
    QCOMPARE(m_grid->rowCount(), GridModel::BlockRows);
    QCOMPARE(reads->calls(), 1);
    QCOMPARE(m_grid->currentValue(u"ProCode"_s).toString(), u"P0"_s);
    QCOMPARE(m_grid->footerText(u"Barcode"_s), u"600"_s);
    QCOMPARE(m_grid->footerText(u"Inventory"_s), u"180300"_s);
    QCOMPARE(m_grid->footerText(u"Price"_s), u"1797.00"_s);

    scrollToEnd();
    QCOMPARE(m_grid->rowCount(), 600);
    // Three calls to next in all bring in the 600 rows.
    QCOMPARE(reads->calls(), 3);
    // In the source's order, no row twice.
    for (int row = 0; row < 600; row += 97) {
        QCOMPARE(m_grid->value(row, u"ID"_s).toInt(), row);
    }
    QCOMPARE(m_grid->value(599, u"ID"_s).toInt(), 599);
    QCOMPARE(m_grid->footerText(u"Barcode"_s), u"600"_s);

    // Plain rows afterwards: their own footer, nothing more to read.
    m_grid->setRows(productRows());
    QCOMPARE(m_grid->footerText(u"Barcode"_s), u"3"_s);
    QVERIFY(!m_grid->view()->model()->canFetchMore({}));
}

void TestDataGrid::sourceSortsAndExportsEveryRow()
{
    QTemporaryDir dir;
    QVERIFY(m_grid->setRowSource(std::make_unique<BlockSource>(300)));
    QCOMPARE(m_grid->rowCount(), GridModel::BlockRows);

    // Sorted by 库存量 ascending: the last row of the list comes first.
    clickTitle(m_grid->view(), 4);
    QCOMPARE(m_grid->rowCount(), 300);
    QCOMPARE(m_grid->value(0, u"ID"_s).toInt(), 299);

    // Setting a new source drops the sort indicator.
    QVERIFY(m_grid->setRowSource(std::make_unique<BlockSource>(300)));
    QCOMPARE(m_grid->view()->horizontalHeader()->sortIndicatorSection(), -1);
    FileDialog::setNextFileName(dir.filePath(u"list.xlsx"_s));
    // The export covers all 300 rows even though only the first block is loaded: A2 holds P0, A301
    // holds P299, and nothing follows.
    QVERIFY(m_grid->exportToExcel());
    const QHash<QString, XlsxSheet::Cell> cells = XlsxSheet::cells(dir.filePath(u"list.xlsx"_s));
    QCOMPARE(cells.value(u"A2"_s).value, u"P0"_s);
    QCOMPARE(cells.value(u"A301"_s).value, u"P299"_s);
    QVERIFY(!cells.contains(u"A302"_s));
}

void TestDataGrid::sourceReadFailures_data()
{
    QTest::addColumn<int>("failingCall");
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("message");

    // Totals are asked for first, so failing them refuses the source and leaves no rows.
    QTest::newRow("totals") << 0 << false << 0 << u"统计失败"_s;
    // Call 1, the first block, fails, so the source is refused and nothing is shown.
    QTest::newRow("first block") << 1 << false << 0 << u"读取失败"_s;
    // Call 2 fails while scrolling. The source stays set with the first block, and the footer
    // keeps its totals over all 1000 rows.
    QTest::newRow("later block") << 2 << true << GridModel::BlockRows << u"读取失败"_s;
}

void TestDataGrid::sourceReadFailures()
{
    QFETCH(int, failingCall);
    QFETCH(bool, set);
    QFETCH(int, rows);
    QFETCH(QString, message);

    m_grid->setFooter({GridFooterCell::count(u"Barcode"_s)});
    QCOMPARE(m_grid->setRowSource(std::make_unique<BlockSource>(1000, failingCall)), set);
    scrollToEnd();

    // Told once; the list ends where it stood.
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(m_grid->rowCount(), rows);
    // After any failure the model offers nothing more, so scrollToEnd stops.
    QVERIFY(!m_grid->view()->model()->canFetchMore({}));
    QCOMPARE(m_grid->footerText(u"Barcode"_s), set ? u"1000"_s : u"0"_s);
}

QTEST_MAIN(TestDataGrid)
#include "tst_data_grid.moc"
