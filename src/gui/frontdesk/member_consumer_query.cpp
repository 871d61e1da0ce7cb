/*
 * A dialog with two grids. The sales grid is fed by a row source from ConsumptionQueries, and the
 * lines grid holds the product lines of whichever sale row is current. A query from the bar
 * replaces the sales source and moves focus to that grid. Changing the current sales row reloads
 * the lines through m_queries, which keeps the connection taken at construction. The constructor
 * lists with an empty query, so sales show before the user asks.
 */
#include "gui/frontdesk/member_consumer_query.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/frontdesk/consumption_queries.h"
#include "core/shell/app_context.h"
#include "gui/frontdesk/consumption_query_bar.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/refusal_message.h"

namespace {

using List = ConsumptionQueries::List;

// Both grids take their columns, footer and frozen columns from the same List value.
DataGrid* gridFor(List list, const QString& name, QWidget* parent)
{
    auto* grid = new DataGrid(parent);
    grid->setObjectName(name);
    grid->setColumns(ConsumptionQueries::columns(list));
    grid->setFooter(ConsumptionQueries::footer(list));
    grid->setFrozenColumns(ConsumptionQueries::frozenColumns(list));
    return grid;
}

}  // namespace

MemberConsumerQuery::MemberConsumerQuery(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_queries(context.database().connection())
{
    setObjectName(QStringLiteral("memberConsumerQueryDialog"));
    setWindowTitle(QStringLiteral("会员消费查询明细表"));

    m_bar = new ConsumptionQueryBar(context, QStringLiteral("会员编号："), true, this);
    auto* history = new QGroupBox(QStringLiteral(" 历史记录 "), this);
    history->setObjectName(QStringLiteral("historyGroupBox"));
    m_sales = gridFor(List::Sales, QStringLiteral("salesDataGrid"), history);
    // Years of sales stream in as they are scrolled to; a title click would
    // have to read them all.
    m_sales->setSortable(false);
    (new QVBoxLayout(history))->addWidget(m_sales);
    auto* goods = new QGroupBox(QStringLiteral(" 商品明细 "), this);
    goods->setObjectName(QStringLiteral("linesGroupBox"));
    m_lines = gridFor(List::SaleLines, QStringLiteral("linesDataGrid"), goods);
    (new QVBoxLayout(goods))->addWidget(m_lines);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    // Stretch factors 3 and 2 give the sales history more height than the product lines.
    layout->addWidget(history, 3);
    layout->addWidget(goods, 2);
    resize(960, 640);

    connect(m_bar, &ConsumptionQueryBar::queryRequested, this, [this] {
        list(m_bar->query());
        m_sales->setFocus();
    });
    connect(m_bar, &ConsumptionQueryBar::exitRequested, this, &QDialog::reject);
    connect(m_sales, &DataGrid::currentRowChanged, this, &MemberConsumerQuery::showLines);

    // Opening lists every sale, whatever its date.
    list({});
    m_bar->keyEdit()->setFocus();
}

void MemberConsumerQuery::list(const ListQuery& query)
{
    // When the sales source cannot be set, the lines grid is emptied so it shows no earlier sale's
    // lines.
    if (!m_sales->setRowSource(
            ConsumptionQueries(m_context.database().connection()).source(List::Sales, query))) {
        m_lines->setRows({});
    }
}

void MemberConsumerQuery::showLines(int row)
{
    // No current row (-1) and an empty SerialNO both end with an empty lines grid.
    const QString serial =
        row < 0 ? QString() : m_sales->value(row, QStringLiteral("SerialNO")).toString();
    if (serial.isEmpty()) {
        m_lines->setRows({});
        return;
    }
    Result<GridRows> lines = m_queries.saleLines(serial);
    if (!lines) {
        // A refused read shows its message, and the lines grid is emptied instead of keeping the
        // previous sale.
        showRefusal(this, lines.refusal());
        m_lines->setRows({});
        return;
    }
    m_lines->setRows(std::move(lines).value());
}
