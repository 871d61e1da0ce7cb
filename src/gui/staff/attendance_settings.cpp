/*
 * Lists the shifts from AttendanceSettingsService in a grid and lets the user add or delete them.
 * Adding opens AttendanceRule as a modal child. Deleting passes the selected row's hidden ID
 * column to the service. After every add attempt and every successful delete, reload fetches the
 * whole list again, so the grid reflects the stored shifts rather than a locally edited copy.
 */
#include "gui/staff/attendance_settings.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/staff/attendance_settings_service.h"
#include "gui/staff/attendance_rule.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/refusal_message.h"

AttendanceSettings::AttendanceSettings(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("attendanceSettingsDialog"));
    setWindowTitle(QStringLiteral("考勤设置"));
    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("shiftGrid"));
    m_grid->setColumns(
        {GridColumn::text(QStringLiteral("StaffName"), QStringLiteral("班次名称")),
         GridColumn::text(QStringLiteral("StartTime"), QStringLiteral("上班时间")),
         GridColumn::text(QStringLiteral("EndTime"), QStringLiteral("下班时间")),
         GridColumn::money(QStringLiteral("Penalties"), QStringLiteral("迟到/早退罚款")),
         GridColumn::integer(QStringLiteral("ID"), QStringLiteral("ID")).hidden()});

    auto* add = new QPushButton(QStringLiteral("添  加 (&A)"), this);
    add->setObjectName(QStringLiteral("addButton"));
    auto* remove = new QPushButton(QStringLiteral("删  除 (&D)"), this);
    remove->setObjectName(QStringLiteral("deleteButton"));
    auto* close = new QPushButton(QStringLiteral("退  出 (&E)"), this);
    close->setObjectName(QStringLiteral("exitButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // None of the three is auto-default, so pressing Enter presses no button by accident.
    for (QPushButton* button : {add, remove, close}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(640, 400);

    // exec blocks until the rule dialog closes; the list reloads whether a shift was added or not.
    connect(add, &QPushButton::clicked, this, [this] {
        AttendanceRule rule(m_context, this);
        rule.exec();
        reload();
    });
    connect(remove, &QPushButton::clicked, this, &AttendanceSettings::removeSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    reload();
}

void AttendanceSettings::reload()
{
    const Result<GridRows> rows =
        AttendanceSettingsService(m_context.database().connection()).shifts();
    // On failure the refusal is shown and valueOr empties the grid.
    if (!rows) {
        showRefusal(this, rows.refusal());
    }
    m_grid->setRows(rows.valueOr(GridRows()));
}

void AttendanceSettings::removeSelected()
{
    // With no current row there is nothing to delete, and no message is shown.
    if (m_grid->currentRow() < 0) {
        return;
    }
    const Result<> removed = AttendanceSettingsService(m_context.database().connection())
                                 .remove(m_grid->currentValue(QStringLiteral("ID")).toLongLong());
    // A failed delete leaves the grid as it was, with no reload.
    if (!removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    reload();
}
