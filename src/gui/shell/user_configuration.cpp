/*
 * Shows six front-desk switches as check boxes, loads them from UserConfigurationService and
 * writes them back through it. collect gathers the boxes into one UserConfigurationSettings. That
 * value is used both for saving and for the rule check that runs when the change-window box
 * toggles. save stores all six and closes on success only when auto-close is ticked. done, which
 * every way of closing passes through, stores the auto-close box on its own. A refusal is shown,
 * and the cursor moves to the federation-mode box when the refusal names that field.
 */
#include "gui/shell/user_configuration.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/user_configuration_service.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

UserConfiguration::UserConfiguration(AppContext& context, QWidget* parent)
    : QDialog(parent), m_context(context)
{
    setObjectName(QStringLiteral("userConfigurationDialog"));
    setWindowTitle(QStringLiteral("用户参数配置"));

    auto* title = new QLabel(QStringLiteral("用户参数配置"), this);
    title->setObjectName(QStringLiteral("titleLabel"));
    title->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));

    const auto box = [this](const QString& text, const QString& name) {
        auto* check = new QCheckBox(text, this);
        check->setObjectName(name);
        return check;
    };
    m_showWindows = box(QStringLiteral("显示找零窗口"), QStringLiteral("showWindowsCheckBox"));
    m_checkoutCounter =
        box(QStringLiteral("登录后直接显示收银台"), QStringLiteral("checkoutCounterCheckBox"));
    m_inventoryOverrun =
        box(QStringLiteral("库存为零亦允许顾客消费"), QStringLiteral("inventoryOverrunCheckBox"));
    m_spendingAmount =
        box(QStringLiteral("允许收银员编辑消费金额"), QStringLiteral("spendingAmountCheckBox"));
    m_federationMode =
        box(QStringLiteral("启用联合收费模式"), QStringLiteral("federationModeCheckBox"));
    m_autoClose = box(QStringLiteral("自动关闭窗口"), QStringLiteral("autoCloseCheckBox"));

    auto* save = new QPushButton(QStringLiteral("保  存(&S)"), this);
    save->setObjectName(QStringLiteral("savePushButton"));
    auto* back = new QPushButton(QStringLiteral("返  回(&E)"), this);
    back->setObjectName(QStringLiteral("returnPushButton"));
    save->setAutoDefault(false);
    back->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title);
    // The auto-close box is left out of this column and placed on the bottom row beside the
    // buttons.
    for (QCheckBox* check : {m_showWindows, m_checkoutCounter, m_inventoryOverrun, m_spendingAmount,
                             m_federationMode}) {
        layout->addWidget(check);
    }
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_autoClose);
    bottom->addStretch();
    bottom->addWidget(save);
    bottom->addWidget(back);
    layout->addLayout(bottom);

    // Runs the service's rules on the current state of all boxes and copies back only the
    // federation-mode result, so ticking or unticking the change window can change federation mode
    // too.
    connect(m_showWindows, &QCheckBox::toggled, this, [this] {
        m_federationMode->setChecked(UserConfigurationService::withRules(collect()).federationMode);
    });
    connect(save, &QPushButton::clicked, this, &UserConfiguration::save);
    connect(back, &QPushButton::clicked, this, &QDialog::reject);

    const UserConfigurationSettings s = UserConfigurationService(m_context).load();
    // If loading toggles this box, the rule handler fires while the later boxes still hold their
    // old state; the federation box is set four lines down and overwrites that result, so the
    // stored value wins.
    m_showWindows->setChecked(s.showWindows);
    m_checkoutCounter->setChecked(s.checkoutCounter);
    m_inventoryOverrun->setChecked(s.inventoryOverrun);
    m_spendingAmount->setChecked(s.spendingAmount);
    m_federationMode->setChecked(s.federationMode);
    m_autoClose->setChecked(s.autoClose);
}

UserConfigurationSettings UserConfiguration::collect() const
{
    UserConfigurationSettings s;
    s.showWindows = m_showWindows->isChecked();
    s.checkoutCounter = m_checkoutCounter->isChecked();
    s.inventoryOverrun = m_inventoryOverrun->isChecked();
    s.spendingAmount = m_spendingAmount->isChecked();
    s.federationMode = m_federationMode->isChecked();
    s.autoClose = m_autoClose->isChecked();
    return s;
}

void UserConfiguration::save()
{
    if (const auto saved = UserConfigurationService(m_context).save(collect()); !saved) {
        refuse(saved.refusal());
        return;
    }
    MessageBox::information(this, QStringLiteral("保存成功!"));
    // accept goes through done, so a save with auto-close ticked also writes the auto-close
    // setting a second time.
    if (m_autoClose->isChecked()) {
        accept();
    }
}

void UserConfiguration::refuse(const Refusal& refusal)
{
    showRefusal(this, refusal);
    if (refusal.hasFocus() && refusal.focusAs<UserConfigurationService::Field>() ==
                                  UserConfigurationService::Field::FederationMode) {
        m_federationMode->setFocus();
    }
}

// accept, reject, Esc and closing the window all end here, so the auto-close choice is stored even
// when the other settings were never saved; a failure is shown but does not stop the dialog from
// closing.
void UserConfiguration::done(int result)
{
    if (const auto saved =
            UserConfigurationService(m_context).saveAutoClose(m_autoClose->isChecked());
        !saved) {
        showRefusal(this, saved.refusal());
    }
    QDialog::done(result);
}
