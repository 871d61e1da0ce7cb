/*
 * Builds the 收支项目年报表 dialog: a YearQueryBar above a titled group box that holds a DataGrid with
 * the report's columns and footer. The bar starts on the clock's year, and the frame title always
 * names the selected year. Each query runs IncomeYearReport for that year and either replaces the
 * rows or shows the refusal. The constructor does not query, so the grid starts empty.
 */
#include "gui/reports/income_year_screen.h"

#include <QApplication>
#include <QGroupBox>
#include <QTableView>
#include <QVBoxLayout>

#include "core/reports/income_year_report.h"
#include "core/shell/app_context.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/year_query_bar.h"

IncomeAndExpenseItemsSet::IncomeAndExpenseItemsSet(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("incomeYearDialog"));
    setWindowTitle(QStringLiteral("收支项目年报表"));

    m_bar = named(new YearQueryBar(this), "yearQueryBar");

    m_frame = named(new QGroupBox(this), QStringLiteral("yearGroupBox"));
    m_grid = named(new DataGrid(m_frame), QStringLiteral("yearDataGrid"));
    m_grid->setColumns(IncomeYearReport::columns());
    m_grid->setFooter(IncomeYearReport::footer());
    // Month names sorted as text would put 10月份 before 2月份.
    m_grid->setSortable(false);
    auto* inFrame = new QVBoxLayout(m_frame);
    inFrame->addWidget(m_grid);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_frame, 1);
    resize(560, 520);

    connect(m_bar, &YearQueryBar::queryRequested, this, &IncomeAndExpenseItemsSet::query);
    connect(m_bar, &YearQueryBar::exitRequested, this, &QDialog::reject);

    m_bar->setYear(m_context.clock().now().date().year());
    // The title is also set here, not only in query, so it matches the starting year before the
    // first query.
    m_frame->setTitle(IncomeYearReport::frameCaption(m_bar->year()));
}

void IncomeAndExpenseItemsSet::query()
{
    const int year = m_bar->year();
    // The title changes before the report runs. After a refusal it therefore names the new year
    // while the grid still holds the previous rows.
    m_frame->setTitle(IncomeYearReport::frameCaption(year));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<GridRows> rows = IncomeYearReport(m_context.database().connection()).run(year);
    QApplication::restoreOverrideCursor();
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    m_grid->setRows(std::move(rows).value());
    // Focus moves to the table only after a successful query.
    m_grid->view()->setFocus();
}
