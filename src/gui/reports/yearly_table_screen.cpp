#include "gui/reports/yearly_table_screen.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "core/export/grid_cell.h"
#include "core/shell/app_context.h"
#include "gui/widgets/bar_chart.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/refusal_message.h"

namespace {

template <typename W>
W* named(W* widget, const QString& name)
{
    widget->setObjectName(name);
    return widget;
}

}  // namespace

YearlyTableScreen::YearlyTableScreen(AppContext& context, YearlyTables::Kind kind, QWidget* parent)
    : QDialog(parent), m_context(context), m_kind(kind)
{
    setObjectName(kind == YearlyTables::Kind::Money ? QStringLiteral("salesMonthListDialog")
                                                    : QStringLiteral("timeSalesMonthListDialog"));
    setWindowTitle(YearlyTables::caption(kind));

    m_year = named(new QLineEdit(this), QStringLiteral("yearLineEdit"));
    m_year->setReadOnly(true);
    m_year->setMaximumWidth(80);
    auto* previous = named(new QPushButton(QStringLiteral("上一年"), this),
                           QStringLiteral("previousPushButton"));
    auto* next =
        named(new QPushButton(QStringLiteral("下一年"), this), QStringLiteral("nextPushButton"));
    auto* query = named(new QPushButton(QStringLiteral("查  询(&Q)"), this),
                        QStringLiteral("queryPushButton"));
    auto* quit = named(new QPushButton(QStringLiteral("退  出(&E)"), this),
                       QStringLiteral("exitPushButton"));
    for (QPushButton* button : {previous, next, quit}) {
        button->setAutoDefault(false);
    }
    query->setDefault(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("年份："), this));
    bar->addWidget(m_year);
    bar->addWidget(previous);
    bar->addWidget(next);
    bar->addStretch();
    bar->addWidget(query);
    bar->addWidget(quit);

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
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    auto* inFrame = new QVBoxLayout(m_frame);
    inFrame->addWidget(split);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_frame, 1);
    resize(1000, 560);

    connect(query, &QPushButton::clicked, this, &YearlyTableScreen::query);
    connect(previous, &QPushButton::clicked, this, [this] { step(-1); });
    connect(next, &QPushButton::clicked, this, [this] { step(1); });
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);

    const int year = YearlyTables::keptYear(m_context.clock().now().date().year());
    m_year->setText(QString::number(year));
    m_frame->setTitle(YearlyTables::frameCaption(year));
}

void YearlyTableScreen::step(int years)
{
    m_year->setText(QString::number(YearlyTables::keptYear(m_year->text().toInt() + years)));
    query();
}

void YearlyTableScreen::query()
{
    const int year = YearlyTables::keptYear(m_year->text().toInt());
    m_frame->setTitle(YearlyTables::frameCaption(year));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<GridRows> rows = YearlyTables(m_context.database().connection(), m_kind).fill(year);
    QApplication::restoreOverrideCursor();
    if (!rows) {
        m_grid->setRows(GridRows());
        m_chart->clear();
        showRefusal(this, rows.refusal());
        return;
    }
    showChart(*rows);
    m_grid->setRows(std::move(rows).value());
    m_grid->view()->setFocus();
}

void YearlyTableScreen::showChart(const GridRows& rows)
{
    QStringList months;
    for (int row = 0; row < rows.rowCount(); ++row) {
        months << rows.at(row, 0).toString();
    }
    QList<BarSeriesData> series;
    for (const GridColumn& column : YearlyTables::columns(m_kind)) {
        if (!column.isNumeric()) {
            continue;
        }
        const int field = rows.fieldIndex(column.field);
        BarSeriesData data{column.title, {}};
        for (int row = 0; row < rows.rowCount(); ++row) {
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
