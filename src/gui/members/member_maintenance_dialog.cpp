/*
 * Implements the shared frame of the single-member screens. The constructor builds the lookup
 * panel, the action, return and auto-close controls, and connects the panel's signals to the
 * subclass hooks. finishLayout lays them out, sets the box from the system configuration and
 * empties the screen. The first show starts the panel's automatic reading, every close writes the
 * box back, and finish either accepts or clears the panel after an operation.
 */
#include "gui/members/member_maintenance_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "gui/widgets/member_lookup_panel.h"

// The edit is parented to parent, which deletes it with itself.
QLineEdit* maintenanceLineEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

// The service gets the database connection, the clock and the logged-in user from the context.
MemberMaintenanceDialog::MemberMaintenanceDialog(AppContext& context, const Setup& setup,
                                                 QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser),
      m_autoCloseKey(setup.autoCloseKey)
{
    setObjectName(setup.objectName);
    setWindowTitle(setup.title);

    m_panel = new MemberLookupPanel(context, this);
    m_panel->setObjectName(QStringLiteral("memberLookupPanel"));
    m_action = new QPushButton(setup.action, this);
    m_action->setObjectName(setup.actionName);
    m_return = new QPushButton(QStringLiteral("返  回 (&E)"), this);
    m_return->setObjectName(QStringLiteral("returnPushButton"));
    // Enter belongs to the fields, never to a button.
    m_action->setAutoDefault(false);
    m_return->setAutoDefault(false);
    m_autoClose = new QCheckBox(QStringLiteral("自动关闭窗口"), this);
    m_autoClose->setObjectName(QStringLiteral("autoCloseCheckBox"));

    // Each lambda calls a virtual hook, so the subclass's override handles the panel's signal.
    connect(m_panel, &MemberLookupPanel::memberLoaded, this,
            [this](const MemberRecord& member) { memberLoaded(member); });
    connect(m_panel, &MemberLookupPanel::memberCleared, this, [this] { clearInputs(); });
    connect(m_panel, &MemberLookupPanel::memberNotFound, this, [this] { memberNotFound(); });
    connect(m_action, &QPushButton::clicked, this, [this] { runAction(); });
    connect(m_return, &QPushButton::clicked, this, &QDialog::reject);
}

void MemberMaintenanceDialog::finishLayout(QGroupBox* inputs)
{
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_autoClose);
    bottom->addStretch();
    bottom->addWidget(m_action);
    bottom->addWidget(m_return);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    if (inputs != nullptr) {
        layout->addWidget(inputs);
    }
    layout->addLayout(bottom);

    // The box is set from the stored setting each time a screen is built. Clearing the panel and
    // the inputs then means the screen opens empty.
    m_autoClose->setChecked(m_context.sysconfig().readBool(m_autoCloseKey, true));
    m_panel->clear();
    clearInputs();
}

void MemberMaintenanceDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The flag makes automatic reading start only on the first show, not each time the dialog is
    // shown again.
    if (!m_opened) {
        m_opened = true;
        m_panel->startAutoRead();
    }
}

void MemberMaintenanceDialog::done(int result)
{
    // accept and reject both go through done, so the box is saved however the screen closes.
    Sysconfig config = m_context.sysconfig();
    if (!config.writeBool(m_autoCloseKey, m_autoClose->isChecked())) {
        // The box only remembers a preference; closing goes on.
        qWarning("FormAutoClose could not be written");
    }
    QDialog::done(result);
}

void MemberMaintenanceDialog::openMember(const QString& number)
{
    // Fills the number field and runs the same query as a typed number would.
    m_panel->numberEdit()->setText(number);
    m_panel->query();
}

QString MemberMaintenanceDialog::memberNumber() const
{
    // The member's number is returned only while the panel reports a loaded member.
    return m_panel->isLoaded() ? m_panel->member()->number : QString();
}

void MemberMaintenanceDialog::focusNumber()
{
    m_panel->numberEdit()->setFocus();
    m_panel->numberEdit()->selectAll();
}

void MemberMaintenanceDialog::finish()
{
    // With the box ticked, the screen closes as accepted. Otherwise the panel is cleared for the
    // next member.
    if (m_autoClose->isChecked()) {
        accept();
        return;
    }
    m_panel->clear();
}
