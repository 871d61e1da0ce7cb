/*
 * Builds the monthly salary sheet dialog. It has a month picker, four buttons and a grid inside a
 * group box, and all of them work through one SalarySheetService built on the application's
 * database connection. When the dialog opens, it first asks the service to clear any sheet left in
 * place. Generate then fills the grid with the service's sheet for the picked month and titles the
 * group with its caption. Save passes the YearMonth value of one grid row back to the service, and
 * History opens the saved-sheets dialog modally on the same context.
 */
#include "gui/staff/salary_calculation.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/staff/salary_history.h"
#include "gui/staff/salary_month_picker.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

MonthlySalaryCalculation::MonthlySalaryCalculation(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context), m_service(context.database().connection())
{
    setObjectName(QStringLiteral("monthlySalaryCalculationDialog"));
    setWindowTitle(QStringLiteral("月薪核算"));

    m_month = new SalaryMonthPicker(context.clock().now().date(), this);
    m_generate = named(new QPushButton(QStringLiteral("生成报表(&Q)"), this),
                       QStringLiteral("generatePushButton"));
    // Generate is the default button, so Enter in the dialog runs generate. The other buttons have
    // auto-default off, so none of them takes over that role when it gains focus.
    m_generate->setDefault(true);
    m_save = named(new QPushButton(QStringLiteral("保存报表(&S)"), this),
                   QStringLiteral("savePushButton"));
    m_history = named(new QPushButton(QStringLiteral("历史报表(&S)"), this),
                      QStringLiteral("historyPushButton"));
    m_exit = named(new QPushButton(QStringLiteral("退  出(&E)"), this),
                   QStringLiteral("exitPushButton"));
    for (QPushButton* button : {m_save, m_history, m_exit}) {
        button->setAutoDefault(false);
    }

    m_group = named(new QGroupBox(this), QStringLiteral("sheetGroupBox"));
    m_grid = named(new DataGrid(m_group), QStringLiteral("salaryDataGrid"));
    m_grid->setColumns(SalarySheetService::columns());
    m_grid->setFooter(SalarySheetService::footer());
    auto* inGroup = new QVBoxLayout(m_group);
    inGroup->addWidget(m_grid);

    auto* top = new QHBoxLayout;
    top->addWidget(m_month);
    top->addStretch();
    for (QPushButton* button : {m_generate, m_save, m_history, m_exit}) {
        top->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_group, 1);

    connect(m_generate, &QPushButton::clicked, this, &MonthlySalaryCalculation::generate);
    connect(m_save, &QPushButton::clicked, this, &MonthlySalaryCalculation::save);
    connect(m_history, &QPushButton::clicked, this, &MonthlySalaryCalculation::openHistory);
    connect(m_exit, &QPushButton::clicked, this, &QDialog::reject);

    // A sheet left from before is never saved by mistake.
    if (const Result<> cleared = m_service.clear(); !cleared) {
        // A failed clear only shows its refusal; the dialog is still built and opened.
        showRefusal(this, cleared.refusal());
    }
    resize(720, 480);
}

void MonthlySalaryCalculation::generate()
{
    const SalaryMonth month = m_month->month();
    const Result<GridRows> sheet = m_service.generate(month);
    if (!sheet) {
        // On refusal the grid is emptied first, so no earlier sheet stays on screen, while the
        // group title keeps whatever caption it last had.
        m_grid->setRows(GridRows());
        showRefusal(this, sheet.refusal());
        return;
    }
    m_grid->setRows(*sheet);
    m_group->setTitle(SalarySheetService::caption(month));
}

void MonthlySalaryCalculation::save()
{
    // With no rows there is nothing to save, and no message is shown.
    if (m_grid->rowCount() == 0) {
        return;
    }
    // qMax turns "no current row" (-1) into row 0, so the first row's YearMonth is sent when
    // nothing is selected.
    const int row = qMax(m_grid->currentRow(), 0);
    const Result<int> saved =
        m_service.save(m_grid->value(row, QStringLiteral("YearMonth")).toString());
    if (!saved) {
        showRefusal(this, saved.refusal());
        return;
    }
    // A saved count of zero passes silently; only a positive count shows the saved message.
    if (*saved > 0) {
        MessageBox::information(this, SalarySheetService::savedMessage());
    }
}

void MonthlySalaryCalculation::openHistory()
{
    // The history dialog lives on the stack and exec blocks until it closes.
    MonthlySalary history(m_context, this);
    history.exec();
}
