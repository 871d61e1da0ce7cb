/*
 * Shows one yearly table of the given kind as a DataGrid beside a BarChart, inside a group box
 * titled for the year. The YearQueryBar limits the year to the range from FirstYear to LastYear
 * and starts on the clock's year. Each query has YearlyTables fill for that year, charts every
 * numeric column by row, and then hands the rows to the grid. done empties the table when the
 * dialog closes.
 */
#include "gui/reports/yearly_table_screen.h"

#include <QApplication>
#include <QGroupBox>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "core/export/grid_cell.h"
#include "core/shell/app_context.h"
#include "gui/widgets/bar_chart.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/year_query_bar.h"

YearlyTableScreen::YearlyTableScreen(AppContext& context, YearlyTables::Kind kind, QWidget* parent)
    : QDialog(parent), m_context(context), m_kind(kind)
{
    // Only Kind::Money gets its own object name; every other kind uses the second name.
    setObjectName(kind == YearlyTables::Kind::Money ? QStringLiteral("salesMonthListDialog")
                                                    : QStringLiteral("timeSalesMonthListDialog"));
    setWindowTitle(YearlyTables::caption(kind));

    m_bar = named(new YearQueryBar(this), "yearQueryBar");
    m_bar->setYearRange(YearlyTables::FirstYear, YearlyTables::LastYear);

    m_frame = named(new QGroupBox(this), QStringLiteral("yearGroupBox"));
    auto* split = new QSplitter(Qt::Horizontal, m_frame);
    m_grid = named(new DataGrid(split), QStringLiteral("yearDataGrid"));
    m_grid->setColumns(YearlyTables::columns(kind));
    m_grid->setFooter(YearlyTables::footer(kind));
    // Month names sorted as text would put 10月份 before 2月份.
    m_grid->setSortable(false);
    m_chart = new BarChart(split);
    split->addWidget(m_grid);
    split->addWidget(m_chart);
    // Stretch factors of 3 and 2 give the grid about three fifths of the splitter's width.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* inFrame = new QVBoxLayout(m_frame);
    inFrame->addWidget(split);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_frame, 1);
    resize(1000, 560);

    connect(m_bar, &YearQueryBar::queryRequested, this, &YearlyTableScreen::query);
    connect(m_bar, &YearQueryBar::exitRequested, this, &QDialog::reject);

    m_bar->setYear(m_context.clock().now().date().year());
    m_frame->setTitle(YearlyTables::frameCaption(m_bar->year()));
}

void YearlyTableScreen::query()
{
    const int year = m_bar->year();
    // The title changes before the fill, so after a refusal it already names the new year.
    m_frame->setTitle(YearlyTables::frameCaption(year));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<GridRows> rows = YearlyTables(m_context.database().connection(), m_kind).fill(year);
    QApplication::restoreOverrideCursor();
    if (!rows) {
        // A refusal empties both the grid and the chart.
        m_grid->setRows(GridRows());
        m_chart->clear();
        showRefusal(this, rows.refusal());
        return;
    }
    // The chart is built before the rows are moved into the grid, because rows cannot be read
    // after the move.
    showChart(*rows);
    m_grid->setRows(std::move(rows).value());
    m_grid->view()->setFocus();
}

void YearlyTableScreen::showChart(const GridRows& rows)
{
    QStringList months;
    for (int row = 0; row < rows.rowCount(); ++row) {
        // The first column's text labels each group of bars, one group per row.
        months << rows.at(row, 0).toString();
    }
    QList<BarSeriesData> series;
    for (const GridColumn& column : YearlyTables::columns(m_kind)) {
        // Only numeric columns become series, so with two numeric columns each row gets two bars.
        if (!column.isNumeric()) {
            continue;
        }
        // The field index is looked up by name, so series follow the declared column order
        // whatever the layout of the rows.
        const int field = rows.fieldIndex(column.field);
        BarSeriesData data{column.title, {}};
        for (int row = 0; row < rows.rowCount(); ++row) {
            // A cell that GridCell::number cannot read becomes a default Decimal, which keeps
            // every series as long as the list of labels.
            data.values << GridCell::number(column.kind, rows.at(row, field)).value_or(Decimal());
        }
        series << data;
    }
    m_chart->setBars(months, series);
}

void YearlyTableScreen::done(int result)
{
    // The scratch table lives only as long as the screen; a failure here
    // leaves rows the next query replaces anyway.
    (void)YearlyTables(m_context.database().connection(), m_kind).empty();
    QDialog::done(result);
}
