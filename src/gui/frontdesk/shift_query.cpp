/*
 * Lists the shift rows that match the query bar in a grid. The bar is built with the serial
 * caption. Its query request reloads the grid through ConsumptionQueries for List::Shifts and
 * moves the focus to the grid; its exit request rejects the dialog.
 */
#include "gui/frontdesk/shift_query.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "core/frontdesk/consumption_queries.h"
#include "core/shell/app_context.h"
#include "gui/frontdesk/consumption_query_bar.h"
#include "gui/widgets/data_grid.h"

namespace {

using List = ConsumptionQueries::List;

}  // namespace

ShiftQuery::ShiftQuery(AppContext& context, QWidget* parent) : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("shiftQueryDialog"));
    setWindowTitle(QStringLiteral("班次查询"));

    m_bar = new ConsumptionQueryBar(context, QStringLiteral("流水编号："), false, this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("shiftDataGrid"));
    m_grid->setColumns(ConsumptionQueries::columns(List::Shifts));
    m_grid->setFooter(ConsumptionQueries::footer(List::Shifts));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_grid, 1);
    resize(960, 560);

    connect(m_bar, &ConsumptionQueryBar::queryRequested, this, [this] {
        list();
        m_grid->setFocus();
    });
    connect(m_bar, &ConsumptionQueryBar::exitRequested, this, &QDialog::reject);
    m_bar->keyEdit()->setFocus();
}

void ShiftQuery::list()
{
    // A new ConsumptionQueries is built for each listing, from the current database connection and
    // the bar's query at that moment.
    m_grid->setRowSource(
        ConsumptionQueries(m_context.database().connection()).source(List::Shifts, m_bar->query()));
}
