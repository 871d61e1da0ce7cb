/*
 * Builds the staff register dialog: a grid of every employee with a row count in the footer, and
 * six buttons with auto-default off. Each action reads the UID column of the current row and
 * builds a StaffService on the database connection for that call. A refusal is shown and ends the
 * action; a success reloads the whole grid from the service. Leaving and re-hiring take three
 * steps: a permission check, a date typed into an input box, then the change. Cancelling the input
 * box ends the action without a message.
 */
#include "gui/staff/staff_management.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/staff/staff_service.h"
#include "gui/staff/staff_editor.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

StaffManagement::StaffManagement(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("staffManagementDialog"));
    setWindowTitle(QStringLiteral("员工管理"));

    m_grid = new DataGrid(this);
    m_grid->setObjectName(QStringLiteral("staffGrid"));
    // Each column pairs a data key with a header; the UID key is the one selectedUid reads.
    m_grid->setColumns(
        {GridColumn::text(QStringLiteral("StaffID"), QStringLiteral("员工编号")),
         GridColumn::text(QStringLiteral("StaffName"), QStringLiteral("员工姓名")),
         GridColumn::text(QStringLiteral("DeptName"), QStringLiteral("部门")),
         GridColumn::text(QStringLiteral("Duties"), QStringLiteral("职务")),
         GridColumn::text(QStringLiteral("Sex"), QStringLiteral("性别")),
         GridColumn::date(QStringLiteral("BDate"), QStringLiteral("出生日期")),
         GridColumn::text(QStringLiteral("UID"), QStringLiteral("证件号码")),
         GridColumn::text(QStringLiteral("Phone"), QStringLiteral("联系方式")),
         GridColumn::money(QStringLiteral("Salary"), QStringLiteral("月薪")),
         GridColumn::text(QStringLiteral("CAdd"), QStringLiteral("联系地址")),
         GridColumn::text(QStringLiteral("Status"), QStringLiteral("职态")),
         GridColumn::text(QStringLiteral("InductionDate"), QStringLiteral("入职日期")),
         GridColumn::text(QStringLiteral("ExitDate"), QStringLiteral("离职日期")),
         GridColumn::text(QStringLiteral("Notes"), QStringLiteral("员工备注"))});
    // The footer puts a label under StaffID and the row count under StaffName.
    m_grid->setFooter({GridFooterCell::label(QStringLiteral("StaffID"), QStringLiteral("记录数:")),
                       GridFooterCell::count(QStringLiteral("StaffName"))});

    // Every button is made with auto-default off, so none becomes the default by taking focus.
    const auto button = [this](const QString& text, const QString& name) {
        auto* pushButton = new QPushButton(text, this);
        pushButton->setObjectName(name);
        pushButton->setAutoDefault(false);
        return pushButton;
    };
    QPushButton* add = button(QStringLiteral("添  加 (&A)"), QStringLiteral("addButton"));
    QPushButton* edit = button(QStringLiteral("修  改 (&S)"), QStringLiteral("editButton"));
    QPushButton* remove = button(QStringLiteral("删  除 (&D)"), QStringLiteral("deleteButton"));
    QPushButton* rehire = button(QStringLiteral("就  职 (&J)"), QStringLiteral("rehireButton"));
    QPushButton* leave = button(QStringLiteral("离  职 (&L)"), QStringLiteral("leaveButton"));
    QPushButton* close = button(QStringLiteral("退  出 (&E)"), QStringLiteral("exitButton"));

    auto* buttons = new QHBoxLayout;
    for (QPushButton* pushButton : {add, edit, remove, rehire, leave, close}) {
        buttons->addWidget(pushButton);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(1000, 560);

    connect(add, &QPushButton::clicked, this, [this] { openEditor(false); });
    connect(edit, &QPushButton::clicked, this, [this] { openEditor(true); });
    connect(remove, &QPushButton::clicked, this, &StaffManagement::removeSelected);
    connect(leave, &QPushButton::clicked, this, &StaffManagement::leaveSelected);
    connect(rehire, &QPushButton::clicked, this, &StaffManagement::rehireSelected);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The grid is filled once at construction and again after each successful action.
    reload();
}

void StaffManagement::reload()
{
    const Result<GridRows> rows = StaffService(m_context.database().connection()).all();
    if (!rows) {
        showRefusal(this, rows.refusal());
        // On refusal the grid is emptied rather than left showing old rows.
        m_grid->setRows(GridRows());
        return;
    }
    m_grid->setRows(*rows);
}

QString StaffManagement::selectedUid() const
{
    // The document number, not the staff number, identifies the employee for every action here.
    return m_grid->currentValue(QStringLiteral("UID")).toString();
}

void StaffManagement::openEditor(bool edit)
{
    // Editing needs a current row. Adding passes an empty document number, which puts the editor
    // in add mode.
    if (edit && m_grid->currentRow() < 0) {
        return;
    }
    StaffEditor editor(m_context, edit ? selectedUid() : QString(), this);
    editor.exec();
    // The grid reloads whether the editor was accepted or cancelled.
    reload();
}

void StaffManagement::removeSelected()
{
    // No confirmation is asked here; removal runs as soon as a row is current.
    if (m_grid->currentRow() < 0) {
        return;
    }
    const Result<> removed = StaffService(m_context.database().connection()).remove(selectedUid());
    if (!removed) {
        showRefusal(this, removed.refusal());
        return;
    }
    MessageBox::information(this, StaffService::removedMessage());
    reload();
}

void StaffManagement::leaveSelected()
{
    if (m_grid->currentRow() < 0) {
        return;
    }
    const StaffService service(m_context.database().connection());
    const QString uid = selectedUid();
    // The check runs before the prompt, so a refused employee is never asked for a date.
    if (const Result<> allowed = service.canLeave(uid); !allowed) {
        showRefusal(this, allowed.refusal());
        return;
    }
    // The date text goes to the service exactly as typed, without parsing here.
    const std::optional<QString> date =
        InputBox::getText(this, StaffService::leaveTitle(), StaffService::leavePrompt());
    // An empty optional, from a cancelled prompt, ends the action with no message.
    if (!date) {
        return;
    }
    if (const Result<> done = service.leave(uid, *date); !done) {
        showRefusal(this, done.refusal());
        return;
    }
    MessageBox::information(this, StaffService::leftMessage());
    reload();
}

void StaffManagement::rehireSelected()
{
    if (m_grid->currentRow() < 0) {
        return;
    }
    // Follows the same three steps as leaving, using canRehire, a typed date and rehire.
    const StaffService service(m_context.database().connection());
    const QString uid = selectedUid();
    if (const Result<> allowed = service.canRehire(uid); !allowed) {
        showRefusal(this, allowed.refusal());
        return;
    }
    const std::optional<QString> date =
        InputBox::getText(this, StaffService::rehireTitle(), StaffService::rehirePrompt());
    if (!date) {
        return;
    }
    if (const Result<> done = service.rehire(uid, *date); !done) {
        showRefusal(this, done.refusal());
        return;
    }
    MessageBox::information(this, StaffService::rehiredMessage());
    reload();
}
