/*
 * Pays money out of a member's balance. A lookup panel finds the member, the amount box takes the
 * sum, and a password row appears only for members who have a password. Enter in the amount box,
 * Enter in a filled password box, or the action button runs runWithdrawal, which builds the input,
 * has WithdrawalService check it, asks for confirmation and then withdraws. After each attempt the
 * screen either closes or clears for the next member, depending on the auto-close box; the box's
 * state is written to the system configuration whenever the dialog ends.
 */
#include "gui/members/member_withdrawal.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/widgets/action_bar.h"
#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// The longest amount and password texts the boxes accept.
constexpr int AmountLength = 12;
constexpr int PasswordLength = 18;

}  // namespace

MemberWithdrawal::MemberWithdrawal(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser)
{
    setObjectName(QStringLiteral("memberWithdrawalDialog"));
    setWindowTitle(QStringLiteral("会员提现"));

    m_panel = named(new MemberLookupPanel(context, this), QStringLiteral("memberLookupPanel"));
    m_panel->setPortraitShown(true);

    auto* group =
        named(new QGroupBox(QStringLiteral(" 提现金额 "), this), QStringLiteral("amountGroupBox"));
    // The amount starts as "0", but the panel clear and the memberCleared call at the end of the
    // constructor empty it.
    m_amount = named(new QLineEdit(QStringLiteral("0"), group), QStringLiteral("amountLineEdit"));
    m_amount->setMaxLength(AmountLength);
    // Pasted text too: digits and points only.
    m_amount->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), m_amount));
    // Key presses in the amount box go through eventFilter first. Enter is handled there, and
    // every key other than a digit or the point is dropped.
    m_amount->installEventFilter(this);
    m_passwordLabel = named(new QLabel(QStringLiteral("请输入用户密码："), group),
                            QStringLiteral("passwordLabel"));
    m_password = named(new QLineEdit(group), QStringLiteral("passwordLineEdit"));
    m_password->setMaxLength(PasswordLength);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("请输入提现金额："), group), 0, 0);
    grid->addWidget(m_amount, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("* 提现金额必须小于卡片余额!"), group), 0, 2);
    grid->addWidget(m_passwordLabel, 1, 0);
    grid->addWidget(m_password, 1, 1);

    const ActionBar bar =
        makeActionBar(this, QStringLiteral("会员提现 (&T)"), QStringLiteral("withdrawPushButton"));
    m_withdraw = bar.action;
    m_return = bar.back;
    m_autoClose = bar.autoClose;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addWidget(group);
    layout->addLayout(bar.layout);

    connect(m_panel, &MemberLookupPanel::memberLoaded, this, &MemberWithdrawal::memberLoaded);
    connect(m_panel, &MemberLookupPanel::memberCleared, this, &MemberWithdrawal::memberCleared);
    connect(m_password, &QLineEdit::returnPressed, this, [this] {
        if (!m_password->text().isEmpty()) {
            runWithdrawal();
        }
    });
    connect(m_withdraw, &QPushButton::clicked, this, &MemberWithdrawal::runWithdrawal);

    m_autoClose->setChecked(
        m_context.sysconfig().readBool(SysconfigKeys::FormAutoClose::Withdrawal, true));
    // Starting from a cleared panel hides the password row and empties the amount before the
    // dialog is first shown.
    m_panel->clear();
    memberCleared();
}

void MemberWithdrawal::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Auto reading starts on the first show only; any later show does not start it again.
    if (!m_opened) {
        m_opened = true;
        m_panel->startAutoRead();
    }
}

bool MemberWithdrawal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_amount && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter runs the withdrawal directly and is consumed, so the amount box never
                // receives it.
                runWithdrawal();
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                // Tab and Backtab are passed on so focus can still leave the box.
                return QDialog::eventFilter(watched, event);
            default:
                break;
        }
        // Only digits and the point are typed; backspace is dropped as well.
        const QString text = key->text();
        // A key passes only when its text is a single digit or point. Backspace's text is one
        // non-digit character and arrow keys carry no text, so both are dropped. Text pasted from
        // the context menu bypasses this filter and meets only the validator.
        const bool typed = text.size() == 1 && (text.at(0).isDigit() || text.at(0) == u'.');
        return !typed;
    }
    return QDialog::eventFilter(watched, event);
}

void MemberWithdrawal::done(int result)
{
    Sysconfig config = m_context.sysconfig();
    if (!config.writeBool(SysconfigKeys::FormAutoClose::Withdrawal, m_autoClose->isChecked())) {
        // The box only remembers a preference; closing goes on.
        qWarning("FormAutoClose/Withdrawal could not be written");
    }
    QDialog::done(result);
}

void MemberWithdrawal::memberLoaded(const MemberRecord& member)
{
    // The password row follows the loaded member: it is shown and empty when the member has a
    // password, and hidden otherwise.
    setPasswordShown(member.hasPassword());
    m_amount->setFocus();
    m_amount->selectAll();
}

void MemberWithdrawal::memberCleared()
{
    m_amount->clear();
    setPasswordShown(false);
}

void MemberWithdrawal::setPasswordShown(bool shown)
{
    // Every show or hide also empties the password, so one member's entry never carries over to
    // the next.
    m_password->clear();
    m_passwordLabel->setVisible(shown);
    m_password->setVisible(shown);
}

void MemberWithdrawal::showRefusalAt(const Refusal& refusal)
{
    if (!refusal.message.isEmpty()) {
        showRefusal(this, refusal);
    }
    if (!refusal.hasFocus()) {
        return;
    }
    // The caret defaults to the panel's number edit, and the MemberNo case keeps it there.
    QLineEdit* field = m_panel->numberEdit();
    switch (refusal.focusAs<WithdrawalService::Field>()) {
        case WithdrawalService::Field::Amount:
            field = m_amount;
            // Only a shortfall empties the amount. Other amount refusals leave it selected for
            // correction.
            if (refusal.message == WithdrawalService::ShortfallMessage) {
                m_amount->clear();
            }
            break;
        case WithdrawalService::Field::Password:
            field = m_password;
            m_password->clear();
            break;
        case WithdrawalService::Field::MemberNo:
            break;
    }
    field->setFocus();
    field->selectAll();
}

void MemberWithdrawal::runWithdrawal()
{
    WithdrawalInput input;
    input.memberNo = m_panel->isLoaded() ? m_panel->member()->number : QString();
    input.amount = m_amount->text();
    // isVisibleTo(this) tests the row's own visibility rather than whether the dialog is on
    // screen. A hidden row sends an empty password.
    input.password = m_password->isVisibleTo(this) ? m_password->text() : QString();
    const Result<> checked = m_service.check(input);
    if (!checked) {
        showRefusalAt(checked.refusal());
        return;
    }
    if (!MessageBox::question(this, QStringLiteral("提现确认"),
                              WithdrawalService::question(input.memberNo))) {
        return;
    }
    const Result<WithdrawalOutcome> outcome = m_service.withdraw(input);
    if (outcome) {
        MessageBox::information(this, outcome->message);
    } else {
        showRefusal(this, outcome.refusal());
    }
    finish();
}

void MemberWithdrawal::finish()
{
    // When the box is checked, the dialog is accepted and closes; when unchecked, the panel is
    // cleared for the next member.
    if (m_autoClose->isChecked()) {
        accept();
        return;
    }
    m_panel->clear();
}
