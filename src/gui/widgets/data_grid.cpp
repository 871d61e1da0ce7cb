/*
 * A list widget built from a GridModel shown in a FrozenTableView, a footer bar under it and a
 * separate horizontal scroll bar under that. Rows come either all at once through setRows or block
 * by block from a GridRowSource through setRowSource; both paths end in rowsArrived, which fits
 * column widths once, refreshes the footer and picks the current row. The footer is computed from
 * the source's totals when they exist, otherwise from the loaded rows. Title clicks on either
 * header go through sortIndicatorChanged, and m_sorting keeps the mirrored indicator updates from
 * sorting again.
 */
#include "gui/widgets/data_grid.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/export/grid_cell.h"
#include "core/export/xlsx_writer.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/frozen_table_view.h"
#include "gui/widgets/grid_footer_bar.h"
#include "gui/widgets/grid_model.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Rows read for the first fit of the column widths: enough for a fair
// width, few enough for 50,000 rows.
constexpr int WidthSampleRows = 200;

// Sets the wait cursor for its scope and restores it in the destructor, so early returns, as in
// exportToExcel, still restore it.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

// Applied to both the main view and its frozen view so the two halves select, edit and show a
// context menu the same way; the precision makes resizeColumnsToContents measure at most
// WidthSampleRows rows.
void setUpView(QTableView* view, QAction* exportAction)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->horizontalHeader()->setHighlightSections(false);
    view->horizontalHeader()->setResizeContentsPrecision(WidthSampleRows);
    view->setContextMenuPolicy(Qt::ActionsContextMenu);
    view->addAction(exportAction);
}

}  // namespace

// Members are initialised in header order, which puts m_view before m_footer, the footer being
// given the view.
DataGrid::DataGrid(QWidget* parent)
    : QWidget(parent),
      m_model(new GridModel(this)),
      m_view(new FrozenTableView(this)),
      m_footer(new GridFooterBar(m_view, this)),
      m_scrollBar(new QScrollBar(Qt::Horizontal, this)),
      m_exportAction(new QAction(QStringLiteral("导出到EXCEL"), this))
{
    m_view->setObjectName(QStringLiteral("tableView"));
    m_footer->setObjectName(QStringLiteral("footerBar"));
    m_scrollBar->setObjectName(QStringLiteral("horizontalScrollBar"));
    m_exportAction->setObjectName(QStringLiteral("exportAction"));

    m_view->setModel(m_model);
    setUpView(m_view, m_exportAction);
    setUpView(m_view->frozenView(), m_exportAction);
    // The frozen view takes the main view's row height so rows on both sides line up.
    m_view->frozenView()->verticalHeader()->setDefaultSectionSize(
        m_view->verticalHeader()->defaultSectionSize());
    setFocusProxy(m_view);

    // The table's own sideways bar would sit between the rows and the
    // footer; this one sits below the footer and drives it.
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollBar->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_footer);
    layout->addWidget(m_scrollBar);
    m_footer->hide();

    // The two bars are linked in both directions; setValue emits valueChanged only when the value
    // differs, so the pair settles after one round.
    QScrollBar* inner = m_view->horizontalScrollBar();
    connect(inner, &QAbstractSlider::rangeChanged, this, &DataGrid::syncScrollBar);
    connect(inner, &QAbstractSlider::valueChanged, m_scrollBar, &QAbstractSlider::setValue);
    connect(m_scrollBar, &QAbstractSlider::valueChanged, inner, &QAbstractSlider::setValue);
    // The footer draws its cells under the columns, so any scroll, column resize or header
    // geometry change repaints it.
    connect(inner, &QAbstractSlider::valueChanged, m_footer, qOverload<>(&QWidget::update));
    connect(m_view->horizontalHeader(), &QHeaderView::sectionResized, m_footer,
            qOverload<>(&QWidget::update));
    connect(m_view->horizontalHeader(), &QHeaderView::geometriesChanged, m_footer,
            qOverload<>(&QWidget::update));

    // The frozen view has its own header, and a click on either must sort the same way.
    for (QHeaderView* header :
         {m_view->horizontalHeader(), m_view->frozenView()->horizontalHeader()}) {
        connect(header, &QHeaderView::sortIndicatorChanged, this, &DataGrid::sortIndicatorChanged);
    }
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                emit currentRowChanged(current.isValid() ? current.row() : -1);
            });
    // A double-click on a frozen column reports the same row as one on the main view.
    for (QTableView* view : {static_cast<QTableView*>(m_view), m_view->frozenView()}) {
        connect(view, &QAbstractItemView::doubleClicked, this,
                [this](const QModelIndex& index) { emit rowDoubleClicked(index.row()); });
    }
    connect(m_model, &GridModel::readFailed, this,
            [this](const Refusal& refusal) { showRefusal(this, refusal); });
    // exportRequested is always emitted; the built-in export runs only while not guarded, leaving
    // a guarded screen to call exportToExcel itself.
    connect(m_exportAction, &QAction::triggered, this, [this] {
        emit exportRequested();
        if (!m_exportGuarded) {
            exportToExcel();
        }
    });
    // Applies the default to both headers, which the member initialiser alone does not do.
    setSortable(true);
}

DataGrid::~DataGrid()
{
    // The table still moves its bars and selection while it goes; this is
    // no DataGrid by then.
    const QList<QObject*> senders = {m_view->horizontalScrollBar(),
                                     m_view->horizontalHeader(),
                                     m_view->frozenView()->horizontalHeader(),
                                     m_view->selectionModel(),
                                     m_view,
                                     m_view->frozenView()};
    for (QObject* sender : senders) {
        disconnect(sender, nullptr, this, nullptr);
    }
    // The model is a child as well, and its readFailed connection shows refusals on this widget.
    disconnect(m_model, nullptr, this, nullptr);
}

// New columns reset the width fit so the first non-empty rows measure them again, and clear the
// sort marker, whose column index may no longer mean the same field.
void DataGrid::setColumns(GridColumns columns)
{
    m_model->setColumns(std::move(columns));
    for (int column = 0; column < m_model->columnCount(); ++column) {
        m_view->setColumnHidden(column, !m_model->columns().at(column).visible);
    }
    m_widthsFitted = false;
    m_view->resizeColumnsToContents();
    m_view->syncFrozenColumns();
    clearSortIndicator();
    refreshFooter();
}

const GridColumns& DataGrid::columns() const
{
    return m_model->columns();
}

void DataGrid::setColumnVisible(const QString& field, bool visible)
{
    // An unknown field gives -1 and the call does nothing.
    const int column = m_model->columnOf(field);
    if (column < 0) {
        return;
    }
    m_model->setColumnVisible(column, visible);
    m_view->setColumnHidden(column, !visible);
    m_view->syncFrozenColumns();
    m_footer->update();
}

void DataGrid::setFooter(GridFooterCells cells)
{
    m_footerCells = std::move(cells);
    // Without footer cells the footer bar is hidden altogether.
    m_footer->setVisible(!m_footerCells.isEmpty());
    refreshFooter();
}

void DataGrid::setFrozenColumns(int count)
{
    m_view->setFrozenColumns(count);
    m_footer->update();
}

// Applies the flag to both headers, clears any marker and calls the model's sort with column -1,
// so toggling it also drops an active sort.
void DataGrid::setSortable(bool sortable)
{
    m_sortable = sortable;
    for (QHeaderView* header :
         {m_view->horizontalHeader(), m_view->frozenView()->horizontalHeader()}) {
        header->setSectionsClickable(sortable);
        header->setSortIndicatorShown(sortable);
    }
    clearSortIndicator();
    m_model->sort(-1);
}

// Loose rows have no source totals, so the footer is computed from the rows themselves.
void DataGrid::setRows(GridRows rows)
{
    clearSortIndicator();
    m_totals.reset();
    m_model->setRows(std::move(rows));
    rowsArrived();
}

// Totals are read before any rows; if they fail, the refusal is shown, the grid is emptied and
// false is returned before the source is installed.
bool DataGrid::setRowSource(std::unique_ptr<GridRowSource> source)
{
    clearSortIndicator();
    Result<GridTotals> totals = source->totals();
    if (!totals) {
        showRefusal(this, totals.refusal());
        setRows({});
        return false;
    }
    bool read = true;
    // A temporary connection catches a failed first read during setSource; it captures the local
    // flag by reference, so it is disconnected before the function returns.
    const QMetaObject::Connection failed =
        connect(m_model, &GridModel::readFailed, this, [&read] { read = false; });
    m_model->setSource(std::move(source));
    disconnect(failed);
    // After a failed first read the source's totals are dropped, and the footer falls back to what
    // the loaded rows give.
    m_totals = read ? std::optional<GridTotals>(std::move(totals).value()) : std::nullopt;
    rowsArrived();
    return read;
}

// Widths are fitted only at the first non-empty rows after setColumns, so later loads keep the
// widths set then. The current row is the first row, or -1 is emitted for an empty list, since no
// selection change would report it.
void DataGrid::rowsArrived()
{
    if (!m_widthsFitted && m_model->rowCount() > 0) {
        m_widthsFitted = true;
        m_view->resizeColumnsToContents();
        m_view->syncFrozenColumns();
    }
    refreshFooter();
    if (m_model->rowCount() > 0) {
        setCurrentRow(0);
    } else {
        emit currentRowChanged(-1);
    }
}

const GridRows& DataGrid::rows() const
{
    return m_model->rows();
}

int DataGrid::rowCount() const
{
    return m_model->rowCount();
}

int DataGrid::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Out-of-range rows are ignored. The current cell is in the first visible column, searching no
// further than the last column: with three columns of which 0 and 1 are hidden, it is column 2.
void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount()) {
        return;
    }
    int column = 0;
    while (column < m_model->columnCount() - 1 && m_view->isColumnHidden(column)) {
        ++column;
    }
    const QModelIndex index = m_model->index(row, column);
    // Making the index current emits the selection model's currentRowChanged, which the
    // constructor forwards as this widget's currentRowChanged.
    m_view->selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_view->scrollTo(index);
}

QVariant DataGrid::value(int row, const QString& field) const
{
    return m_model->value(row, field);
}

QVariant DataGrid::currentValue(const QString& field) const
{
    return m_model->value(currentRow(), field);
}

// Searches only the rows loaded so far, in shown order, comparing with QVariant equality; the
// first match wins.
int DataGrid::findRow(const QString& field, const QVariant& value) const
{
    const int count = m_model->rowCount();
    for (int row = 0; row < count; ++row) {
        if (m_model->value(row, field) == value) {
            return row;
        }
    }
    return -1;
}

int DataGrid::sourceRow(int row) const
{
    return m_model->sourceRow(row);
}

QString DataGrid::footerText(const QString& field) const
{
    return m_footer->text(m_model->columnOf(field));
}

QTableView* DataGrid::view() const
{
    return m_view;
}

void DataGrid::addContextAction(QAction* action)
{
    m_view->addAction(action);
    m_view->frozenView()->addAction(action);
}

void DataGrid::setExportGuarded(bool guarded)
{
    m_exportGuarded = guarded;
}

// An empty name means the dialog was cancelled. The busy cursor covers reading the remaining rows
// and writing, and is gone before any message box opens.
bool DataGrid::exportToExcel()
{
    const QString file =
        FileDialog::getSaveFileName(this, QStringLiteral("导出到EXCEL"),
                                    QStringLiteral("EXCEL文档 (*.xlsx)"), QStringLiteral("xlsx"));
    if (file.isEmpty()) {
        return false;
    }
    // Declared outside the block so the result is still available after the busy cursor has been
    // restored.
    Result<> written = Result<>::success();
    {
        BusyCursor busy;
        // Every row of the list, not only those scrolled to.
        if (!m_model->fetchAll()) {
            return false;
        }
        written =
            XlsxWriter::write(file, m_model->columns(), m_model->rows(), m_model->shownOrder());
    }
    if (!written) {
        MessageBox::informationUntimed(this, written.refusal().message);
        return false;
    }
    return true;
}

// Setting the marker on both headers emits this signal again from each; m_sorting turns those
// calls away, as it does for clearSortIndicator.
void DataGrid::sortIndicatorChanged(int column, Qt::SortOrder order)
{
    if (m_sorting || !m_sortable) {
        return;
    }
    m_sorting = true;
    // Both title rows show the marker, whichever was clicked.
    m_view->horizontalHeader()->setSortIndicator(column, order);
    m_view->frozenView()->horizontalHeader()->setSortIndicator(column, order);
    {
        BusyCursor busy;
        m_model->sort(column, order);
    }
    m_sorting = false;
    // The sort moves rows, so the current index is scrolled back into view.
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid()) {
        m_view->scrollTo(current);
    }
}

// Column -1 removes the marker; m_sorting keeps the resulting signals from sorting the model.
void DataGrid::clearSortIndicator()
{
    m_sorting = true;
    m_view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_view->frozenView()->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_sorting = false;
}

// With no footer cells the bar is emptied. Numeric columns align right and all others left, one
// alignment per column.
void DataGrid::refreshFooter()
{
    if (m_footerCells.isEmpty()) {
        m_footer->setCells({}, {});
        return;
    }
    QList<Qt::Alignment> alignments;
    for (const GridColumn& column : m_model->columns()) {
        alignments.append(column.isNumeric() ? Qt::AlignRight : Qt::AlignLeft);
    }
    m_footer->setCells(m_totals
                           ? footerTextsOfTotals()
                           : GridFooter::texts(m_model->columns(), m_footerCells, m_model->rows()),
                       alignments);
}

// Builds one text per column, blank by default. Cells whose field is not a column are skipped, and
// a later cell on the same column overwrites an earlier one. A Count cell on column 2 with totals
// of 1234 rows puts "1234" at index 2.
QStringList DataGrid::footerTextsOfTotals() const
{
    const GridColumns& columns = m_model->columns();
    QStringList line(columns.size());
    for (const GridFooterCell& cell : std::as_const(m_footerCells)) {
        const int column = m_model->columnOf(cell.field);
        if (column < 0) {
            continue;
        }
        switch (cell.kind) {
            case GridFooterCell::Kind::Label:
                line[column] = cell.text;
                break;
            case GridFooterCell::Kind::Count:
                line[column] = QString::number(m_totals->rowCount);
                break;
            case GridFooterCell::Kind::Sum:
                line[column] = GridCell::numberText(
                    GridFooter::sum(m_totals->sums, m_totals->sums.fieldIndex(cell.field),
                                    columns.at(column).kind),
                    cell.decimals);
                break;
        }
    }
    return line;
}

// Copies the inner bar's range and steps; the bar shows only when there is something to scroll, so
// a range of 0..0 hides it.
void DataGrid::syncScrollBar()
{
    const QScrollBar* inner = m_view->horizontalScrollBar();
    m_scrollBar->setRange(inner->minimum(), inner->maximum());
    m_scrollBar->setPageStep(inner->pageStep());
    m_scrollBar->setSingleStep(inner->singleStep());
    m_scrollBar->setVisible(inner->maximum() > inner->minimum());
}
