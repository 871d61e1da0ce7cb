/*
 * A dialog listing count consumptions in a single grid. The grid stays empty until the bar
 * requests a query; each request builds a new row source from the bar's current query and moves
 * focus to the grid. Unlike the sales dialog, nothing is listed on opening.
 */
#include "gui/frontdesk/member_time_consumer_query.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "core/frontdesk/consumption_queries.h"
#include "core/shell/app_context.h"
#include "gui/frontdesk/consumption_query_bar.h"
#include "gui/widgets/data_grid.h"

namespace {

using List = ConsumptionQueries::List;

}  // namespace

MemberTimeConsumerQuery::MemberTimeConsumerQuery(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("memberTimeConsumerQueryDialog"));
    setWindowTitle(QStringLiteral("会员计次消费查询明细表"));

    m_bar = new ConsumptionQueryBar(context, QStringLiteral("会员编号："), true, this);
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("countDataGrid"));
    m_grid->setColumns(ConsumptionQueries::columns(List::CountConsumptions));
    m_grid->setFooter(ConsumptionQueries::footer(List::CountConsumptions));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_grid, 1);
    resize(860, 560);

    connect(m_bar, &ConsumptionQueryBar::queryRequested, this, [this] {
        list();
        m_grid->setFocus();
    });
    connect(m_bar, &ConsumptionQueryBar::exitRequested, this, &QDialog::reject);
    m_bar->keyEdit()->setFocus();
}

void MemberTimeConsumerQuery::list()
{
    // A fresh ConsumptionQueries is built on the current connection for each query.
    m_grid->setRowSource(ConsumptionQueries(m_context.database().connection())
                             .source(List::CountConsumptions, m_bar->query()));
}
