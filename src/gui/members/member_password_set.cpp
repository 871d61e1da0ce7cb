/*
 * Sets or clears a member's password through the shared maintenance dialog, using a password box
 * and a confirmation box. The base class owns the member lookup and the action button; this class
 * fills in the hooks for a loaded member, for clearing and for running the action. runAction
 * checks the pair with the service, asks for confirmation, changes the password, reports the
 * outcome and calls finish().
 */
#include "gui/members/member_password_set.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Builds a masked edit capped at the service's password length. Both boxes are made here, so their
// limits always match.
QLineEdit* passwordEdit(const QString& objectName, QWidget* parent)
{
    QLineEdit* edit = maintenanceLineEdit(objectName, parent);
    edit->setMaxLength(MemberMaintenanceService::PasswordLength);
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    return edit;
}

}  // namespace

using Field = MemberMaintenanceService::Field;

MemberPasswordSet::MemberPasswordSet(AppContext& context, QWidget* parent)
    : MemberMaintenanceDialog(
          context,
          {QStringLiteral("会员密码修改/清除"), QStringLiteral("memberPasswordDialog"),
           QStringLiteral("修改密码 (&S)"), QStringLiteral("changePasswordPushButton"),
           SysconfigKeys::FormAutoClose::setpassword},
          parent)
{
    auto* group = new QGroupBox(QStringLiteral(" 密码修改 "), this);
    group->setObjectName(QStringLiteral("passwordGroupBox"));
    m_password = passwordEdit(QStringLiteral("passwordLineEdit"), group);
    m_confirmation = passwordEdit(QStringLiteral("confirmationLineEdit"), group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("请输入新密码："), group), 0, 0);
    grid->addWidget(m_password, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("* 留空则清除密码!"), group), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("请再次输入新密码："), group), 1, 0);
    grid->addWidget(m_confirmation, 1, 1);

    // Enter moves on only when the password box has text, and Enter in the confirmation needs both
    // boxes filled. Clearing a password with empty boxes therefore goes through the action button
    // only.
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (!m_password->text().isEmpty()) {
            m_confirmation->setFocus();
            m_confirmation->selectAll();
        }
    });
    connect(m_confirmation, &QLineEdit::returnPressed, this, [this] {
        if (!m_password->text().isEmpty() && !m_confirmation->text().isEmpty()) {
            runAction();
        }
    });
    finishLayout(group);
}

void MemberPasswordSet::memberLoaded(const MemberRecord& member)
{
    Q_UNUSED(member);
    m_password->setFocus();
}

void MemberPasswordSet::clearInputs()
{
    m_password->clear();
    m_confirmation->clear();
}

void MemberPasswordSet::runAction()
{
    const QString number = memberNumber();
    const Result<> checked =
        m_service.checkPassword(number, m_password->text(), m_confirmation->text());
    if (!checked) {
        const Refusal& refusal = checked.refusal();
        showRefusal(this, refusal);
        if (refusal.focusAs<Field>() == Field::MemberNo) {
            focusNumber();
        } else if (refusal.focusAs<Field>() == Field::Password) {
            // A refusal on the password empties both boxes, so the pair is typed again from the
            // start.
            clearInputs();
            m_password->setFocus();
        }
        return;
    }
    if (!MessageBox::question(this, MemberMaintenanceService::PasswordCaption,
                              MemberMaintenanceService::passwordQuestion(number))) {
        // Declining the confirmation returns without touching the boxes or the focus.
        return;
    }
    const Result<QString> done =
        m_service.changePassword(number, m_password->text(), m_confirmation->text());
    if (done) {
        MessageBox::information(this, *done);
    } else {
        showRefusal(this, done.refusal());
    }
    finish();
}
