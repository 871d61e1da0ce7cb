/*
 * Runs the member deposit dialog: a lookup panel, a received-amount edit, and read-only credited
 * and points figures that DepositService::preview recomputes on each edit. runDeposit checks the
 * number and received text, asks for confirmation, deposits, then shows the message, prints the
 * receipt and sends the deposit SMS. Afterwards it either accepts the dialog or clears the panel,
 * whose memberCleared signal resets the amounts. An event filter on the received edit keeps a "0"
 * from being typed into an empty field.
 */
#include "gui/members/member_deposit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/shell/app_context.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/messaging/send_message_after_operation.h"
#include "gui/receipts/receipt_printing.h"
#include "gui/widgets/action_bar.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/named.h"
#include "gui/widgets/refusal_message.h"

namespace {

// Shown next to both the received and the credited amounts.
const QString AmountHint = QStringLiteral("提示: 只能有两位小数");

}  // namespace

MemberDeposit::MemberDeposit(AppContext& context, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser,
                DepositPointsRule::from(context.sysconfig()))
{
    setObjectName(QStringLiteral("memberDepositDialog"));
    setWindowTitle(QStringLiteral("会员存款"));

    m_panel = named(new MemberLookupPanel(context, this), QStringLiteral("memberLookupPanel"));

    auto* amounts =
        named(new QGroupBox(QStringLiteral(" 存款金额 "), this), QStringLiteral("amountGroupBox"));
    m_received =
        named(new QLineEdit(QStringLiteral("0"), amounts), QStringLiteral("receivedLineEdit"));
    // The length limit comes from the service, which checks the same text.
    m_received->setMaxLength(DepositService::ReceivedLength);
    installAmountFilter(m_received, 2);
    // Ours runs before the amount filter: a leading "0" is never typed.
    m_received->installEventFilter(this);
    m_credited =
        named(new QLineEdit(QStringLiteral("0"), amounts), QStringLiteral("creditedLineEdit"));
    m_credited->setReadOnly(true);
    m_points = named(new QLineEdit(QStringLiteral("0"), amounts), QStringLiteral("pointsLineEdit"));
    m_points->setReadOnly(true);
    auto* grid = new QGridLayout(amounts);
    grid->addWidget(new QLabel(QStringLiteral("实收金额："), amounts), 0, 0);
    grid->addWidget(m_received, 0, 1);
    grid->addWidget(new QLabel(AmountHint, amounts), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("存款金额："), amounts), 1, 0);
    grid->addWidget(m_credited, 1, 1);
    grid->addWidget(new QLabel(AmountHint, amounts), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("获得积分："), amounts), 2, 0);
    grid->addWidget(m_points, 2, 1);

    // The bar supplies the deposit button, the back button and the auto-close box in one layout.
    const ActionBar bar =
        makeActionBar(this, QStringLiteral("会员存款 (&S)"), QStringLiteral("depositPushButton"));
    m_deposit = bar.action;
    m_return = bar.back;
    m_autoClose = bar.autoClose;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_panel);
    layout->addWidget(amounts);
    layout->addLayout(bar.layout);

    connect(m_panel, &MemberLookupPanel::memberLoaded, this, &MemberDeposit::memberLoaded);
    connect(m_panel, &MemberLookupPanel::memberCleared, this, &MemberDeposit::resetAmounts);
    // textEdited fires only on typing, not on the setText calls of resetAmounts, so resetting does
    // not trigger a preview.
    connect(m_received, &QLineEdit::textEdited, this, &MemberDeposit::showPreview);
    connect(m_received, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_received->text();
        // An empty field, or the "0" left by resetAmounts, makes Return do nothing.
        if (!text.isEmpty() && text != QStringLiteral("0")) {
            runDeposit();
        }
    });
    connect(m_deposit, &QPushButton::clicked, this, &MemberDeposit::runDeposit);

    m_autoClose->setChecked(
        m_context.sysconfig().readBool(SysconfigKeys::FormAutoClose::MemberDeposit, true));
    m_panel->clear();
    // Called directly as well, so the figures start at "0" whatever the panel's clear emits.
    resetAmounts();
}

// Only the first show starts automatic reading; the constructor has already cleared the panel.
void MemberDeposit::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        m_panel->startAutoRead();
    }
}

// Eats a "0" keystroke while the field is empty, e.g. empty then 0 gives nothing, 5 gives "5", and
// a following 0 gives "50".
bool MemberDeposit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_received && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QStringLiteral("0") && m_received->text().isEmpty()) {
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Every close passes here, so the box's state is stored whichever button closed the dialog.
void MemberDeposit::done(int result)
{
    Sysconfig config = m_context.sysconfig();
    if (!config.writeBool(SysconfigKeys::FormAutoClose::MemberDeposit, m_autoClose->isChecked())) {
        // The box only remembers a preference; closing goes on.
        qWarning("FormAutoClose/MemberDeposit could not be written");
    }
    QDialog::done(result);
}

void MemberDeposit::memberLoaded(const MemberRecord& member)
{
    // The panel loads any card; this screen takes no count cards.
    const Result<MemberRecord> usable = m_service.member(member.number);
    if (!usable) {
        showRefusal(this, usable.refusal());
        m_panel->clear();
        return;
    }
    m_received->setFocus();
    // Selecting the "0" lets the first keystroke replace it.
    m_received->selectAll();
}

void MemberDeposit::resetAmounts()
{
    m_received->setText(QStringLiteral("0"));
    m_credited->setText(QStringLiteral("0"));
    m_points->setText(QStringLiteral("0"));
}

// Each typed text is previewed; on any refusal the credited and points figures keep their last
// values.
void MemberDeposit::showPreview(const QString& text)
{
    const Result<DepositPreview> preview = m_service.preview(text);
    if (!preview) {
        // An empty text keeps the figures without a word.
        if (!preview.refusal().message.isEmpty()) {
            showRefusal(this, preview.refusal());
        }
        return;
    }
    m_credited->setText(preview->credited.toString());
    m_points->setText(QString::number(preview->points));
}

// Shows the refusal and, when it names a field, focuses and selects the received edit for Received
// or the panel's number edit for any other field.
void MemberDeposit::showRefusalAt(const Refusal& refusal)
{
    showRefusal(this, refusal);
    if (!refusal.hasFocus()) {
        return;
    }
    QLineEdit* field = refusal.focusAs<DepositService::Field>() == DepositService::Field::Received
                           ? m_received
                           : m_panel->numberEdit();
    field->setFocus();
    field->selectAll();
}

void MemberDeposit::runDeposit()
{
    // An empty number when no member is loaded; the check then refuses it.
    const QString number = m_panel->isLoaded() ? m_panel->member()->number : QString();
    const QString received = m_received->text();
    const Result<DepositPreview> checked = m_service.check(number, received);
    if (!checked) {
        if (checked.refusal().message == DepositService::countCardMessage()) {
            // The count card is cleared away; the checks then find no member.
            showRefusal(this, checked.refusal());
            m_panel->clear();
            // Runs again with the empty number of the cleared panel, so the refusal for a missing
            // member is shown and focused.
            runDeposit();
            return;
        }
        showRefusalAt(checked.refusal());
        return;
    }
    if (!MessageBox::question(this, DepositService::confirmTitle(),
                              DepositService::confirmQuestion(number))) {
        return;
    }
    // Deposited with the same number and received text that passed the check.
    const Result<DepositOutcome> outcome = m_service.deposit(number, received);
    if (!outcome) {
        showRefusalAt(outcome.refusal());
        return;
    }
    MessageBox::information(this, outcome->message);
    printReceiptAfterOperation(this, m_context, outcome->receipt());
    sendMessageAfterOperation(
        this, m_context, SmsKind::Deposit,
        SmsValues{outcome->member.phone, outcome->member.number, outcome->member.name,
                  outcome->amounts.credited.rounded(2).toString()});
    if (m_autoClose->isChecked()) {
        accept();
        return;
    }
    // Clearing emits memberCleared, which resets the amounts for the next member.
    m_panel->clear();
}
