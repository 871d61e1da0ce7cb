/*
 * Builds the 收支项目明细表 dialog: a date range from makeDateRangeEdits seeded with the clock's date,
 * query and back buttons, and a DataGrid whose columns come from IncomeDetailQuery. Each query
 * reads both dates, runs IncomeDetailQuery on the current database connection, and then either
 * replaces the grid's rows or shows the refusal. On a refusal the previous rows stay in place. The
 * constructor runs one query, so the grid is already filled when the dialog opens.
 */
#include "gui/reports/income_detail_screen.h"

#include <QApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/reports/income_detail_query.h"
#include "core/shell/app_context.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/date_range_edits.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

IncomeAndExpenseItemsList::IncomeAndExpenseItemsList(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("incomeDetailDialog"));
    setWindowTitle(QStringLiteral("收支项目明细表"));

    auto* group =
        named(new QGroupBox(QStringLiteral(" 查询 "), this), QStringLiteral("queryGroupBox"));
    const DateRangeEdits range = makeDateRangeEdits(group, m_context.clock().now().date());
    m_from = range.from;
    m_to = range.to;
    auto* query = named(new QPushButton(QStringLiteral("查  询(&Q)"), group),
                        QStringLiteral("queryPushButton"));
    // Query is the default button, so Enter in a date field runs it. Back has auto-default turned
    // off so it does not take over Enter when it has focus.
    query->setDefault(true);
    auto* back = named(new QPushButton(QStringLiteral("返  回(&E)"), group),
                       QStringLiteral("backPushButton"));
    back->setAutoDefault(false);

    auto* row = new QHBoxLayout(group);
    row->addWidget(new QLabel(QStringLiteral("日期："), group));
    row->addWidget(m_from);
    row->addWidget(new QLabel(QStringLiteral("至"), group));
    row->addWidget(m_to);
    row->addStretch();
    row->addWidget(query);
    row->addWidget(back);

    m_grid = named(new DataGrid(this), QStringLiteral("incomeDataGrid"));
    m_grid->setColumns(IncomeDetailQuery::columns());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_grid, 1);
    resize(760, 520);

    connect(query, &QPushButton::clicked, this, &IncomeAndExpenseItemsList::query);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    // The explicit this-> is needed because the local pointer named query shadows the member
    // function here.
    this->query();
}

void IncomeAndExpenseItemsList::query()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Result<GridRows> rows =
        IncomeDetailQuery(m_context.database().connection()).rows(m_from->date(), m_to->date());
    // The wait cursor is restored before a refusal can be shown, so the message box never appears
    // under it.
    QApplication::restoreOverrideCursor();
    if (!rows) {
        showRefusal(this, rows.refusal());
        return;
    }
    m_grid->setRows(std::move(rows).value());
}
