/*
 * Shows the saved salary sheets of one month and deletes them. Query reads the picked month
 * through showMonth, which fills the grid from the service's history. showMonth records the month
 * in m_shown only when the read succeeds; a failed read clears both the grid and m_shown. Remove
 * works from m_shown rather than the picker: it asks for confirmation, deletes through the
 * service, then re-reads that same month so the grid reflects the deletion.
 */
#include "gui/staff/salary_history.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/staff/salary_month_picker.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

MonthlySalary::MonthlySalary(AppContext& context, QWidget* parent)
    : QDialog(parent), m_service(context.database().connection())
{
    setObjectName(QStringLiteral("monthlySalaryDialog"));
    setWindowTitle(QStringLiteral("历史报表"));

    m_month = new SalaryMonthPicker(context.clock().now().date(), this);
    m_query = named(new QPushButton(QStringLiteral("查询报表(&Q)"), this),
                    QStringLiteral("queryPushButton"));
    m_query->setDefault(true);
    m_delete = named(new QPushButton(QStringLiteral("删除报表(&Q)"), this),
                     QStringLiteral("deletePushButton"));
    m_exit = named(new QPushButton(QStringLiteral("退  出(&E)"), this),
                   QStringLiteral("exitPushButton"));
    for (QPushButton* button : {m_delete, m_exit}) {
        button->setAutoDefault(false);
    }
    m_grid = named(new DataGrid(this), QStringLiteral("historyDataGrid"));
    m_grid->setColumns(SalarySheetService::columns());
    m_grid->setFooter(SalarySheetService::footer());

    auto* top = new QHBoxLayout;
    top->addWidget(m_month);
    top->addStretch();
    for (QPushButton* button : {m_query, m_delete, m_exit}) {
        top->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);

    connect(m_query, &QPushButton::clicked, this, &MonthlySalary::query);
    connect(m_delete, &QPushButton::clicked, this, &MonthlySalary::remove);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 480);
}

void MonthlySalary::query()
{
    showMonth(m_month->month());
}

void MonthlySalary::showMonth(const SalaryMonth& month)
{
    const Result<GridRows> rows = m_service.history(month);
    if (!rows) {
        // Reset so that a later delete cannot act on a month whose rows are no longer shown.
        m_shown.reset();
        m_grid->setRows(GridRows());
        showRefusal(this, rows.refusal());
        return;
    }
    m_shown = month;
    m_grid->setRows(*rows);
}

void MonthlySalary::remove()
{
    // The rows shown are the ones deleted: the month last queried.
    if (!m_shown || m_grid->rowCount() == 0) {
        // Returns silently when nothing has been queried successfully or the month shown had no
        // rows.
        return;
    }
    if (!MessageBox::question(this, SalarySheetService::deleteTitle(),
                              SalarySheetService::deleteQuestion())) {
        return;
    }
    // Copied out first because showMonth takes a reference and may reset m_shown while using it.
    const SalaryMonth month = *m_shown;
    const Result<int> removed = m_service.removeHistory(month);
    if (!removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    // Success is reported before the reload, and a refusal from the reload is shown after this
    // message.
    MessageBox::information(this, SalarySheetService::deletedMessage());
    // Re-reads the deleted month so the grid shows what the service now holds for it.
    showMonth(month);
}
