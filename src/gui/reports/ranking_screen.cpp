/*
 * Shows one of the three rankings for a date range: a DataGrid beside a BarChart in a splitter,
 * both fed by the Ranking the dialog owns. query has Ranking fill its scratch table for the two
 * dates, points the grid at the Ranking's row source, and then charts the rows returned by
 * top(ChartBars). done clears the scratch table on every close. Nothing is queried until the query
 * button is pressed.
 */
#include "gui/reports/ranking_screen.h"

#include <QApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/store/money.h"
#include "gui/widgets/bar_chart.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/date_range_edits.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

QString dialogName(RankingKind kind)
{
    switch (kind) {
        case RankingKind::MemberSpending:
            return QStringLiteral("memberConsumerRankingDialog");
        case RankingKind::MemberDeposits:
            return QStringLiteral("memberDepositRankingDialog");
        case RankingKind::ProductSales:
            return QStringLiteral("productSalesRankingDialog");
    }
    // This is reached only for a value outside the three listed kinds, in which case the dialog
    // gets an empty object name.
    return {};
}

}  // namespace

RankingScreen::RankingScreen(RankingKind kind, AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_ranking(context.database().connection(), kind)
{
    setObjectName(dialogName(kind));
    setWindowTitle(Ranking::caption(kind));

    auto* header = named(new QLabel(Ranking::caption(kind), this), QStringLiteral("headerLabel"));
    header->setAlignment(Qt::AlignCenter);
    header->setStyleSheet(QStringLiteral("font-size: 16pt; font-weight: bold;"));

    const DateRangeEdits range = makeDateRangeEdits(this, m_context.clock().now().date());
    m_from = range.from;
    m_to = range.to;

    auto* query = named(new QPushButton(QStringLiteral("查  询(&Q)"), this),
                        QStringLiteral("queryPushButton"));
    auto* back = named(new QPushButton(QStringLiteral("返  回(&E)"), this),
                       QStringLiteral("returnPushButton"));
    back->setAutoDefault(false);
    query->setDefault(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    bar->addWidget(m_from);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(m_to);
    bar->addStretch();
    bar->addWidget(query);
    bar->addWidget(back);

    auto* split = new QSplitter(Qt::Horizontal, this);
    m_grid = named(new DataGrid(split), QStringLiteral("rankingDataGrid"));
    m_grid->setColumns(Ranking::columns(kind));
    m_grid->setFooter(Ranking::footer(kind));
    m_chart = named(new BarChart(split), QStringLiteral("rankingBarChart"));
    // The chart title is built from ChartBars, so with 20 it reads 前20名.
    m_chart->setTitle(QStringLiteral("前%1名").arg(ChartBars));
    split->addWidget(m_grid);
    split->addWidget(m_chart);
    // Equal stretch factors split the width evenly between the grid and the chart.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    resize(980, 560);

    connect(query, &QPushButton::clicked, this, &RankingScreen::query);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);
}

void RankingScreen::done(int result)
{
    // Whatever was shown, the scratch table does not outlive the screen.
    const Result<> cleared = m_ranking.clear();
    if (!cleared) {
        showRefusal(this, cleared.refusal());
    }
    QDialog::done(result);
}

void RankingScreen::query()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Result<> filled = m_ranking.fill(m_from->date(), m_to->date());
    QApplication::restoreOverrideCursor();
    if (!filled) {
        // On a failed fill, both the grid and the chart are emptied, so neither keeps showing the
        // previous range.
        m_grid->setRows(GridRows());
        m_chart->clear();
        showRefusal(this, filled.refusal());
        return;
    }
    // If the grid does not take the source, the chart is cleared and no message is shown here.
    if (!m_grid->setRowSource(m_ranking.source())) {
        m_chart->clear();
        return;
    }
    showChart();
    m_grid->view()->setFocus();
}

void RankingScreen::showChart()
{
    const RankingKind kind = m_ranking.kind();
    const Result<GridRows> top = m_ranking.top(ChartBars);
    if (!top) {
        m_chart->clear();
        showRefusal(this, top.refusal());
        return;
    }
    QStringList categories;
    BarSeriesData series;
    const QString amount = Ranking::amountField(kind);
    // The series is named after the column whose field is the amount field. If no column matches,
    // the name stays empty.
    for (const GridColumn& column : Ranking::columns(kind)) {
        if (column.field == amount) {
            series.name = column.title;
        }
    }
    // Each row adds one bar, labelled from the category field, with a height read from the amount
    // field through Money::fromColumn. Row order is kept, so the bars follow the ranking.
    for (int row = 0; row < top->rowCount(); ++row) {
        categories << top->value(row, Ranking::categoryField(kind)).toString();
        series.values << Money::fromColumn(top->value(row, amount));
    }
    // An empty result clears the chart rather than drawing it with no bars.
    if (categories.isEmpty()) {
        m_chart->clear();
        return;
    }
    m_chart->setBars(categories, {series});
}
