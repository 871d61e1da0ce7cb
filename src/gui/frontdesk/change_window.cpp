/*
 * Takes the payment of one sale in a dialog whose five amount fields mirror a ChangeCalculator.
 * Keys, edits and focus changes in the three payment fields go to the calculator, and showTexts
 * writes its texts back into every field. pay checks those texts with checkPayment and settles a
 * copy of the request through CheckoutService. On success it stores the outcome, locks both
 * buttons, offers the receipt and message, announces any change and accepts. A refusal from either
 * step is shown, and focus goes to the field it names, else to cash.
 */
#include "gui/frontdesk/change_window.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/frontdesk/sale_points_rule.h"
#include "core/shell/app_context.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/frontdesk/sale_aftercare.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/typed_key.h"

namespace {

using Field = ChangeCalculator::Field;

// Length limit for each of the three payment fields.
constexpr int PaymentMaxLength = 12;

QLineEdit* amountEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

}  // namespace

ChangeWindow::ChangeWindow(AppContext& context, SaleRequest request,
                           std::optional<Decimal> displayedBalance, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_request(std::move(request)),
      m_displayedBalance(std::move(displayedBalance)),
      m_calculator(
          m_request.paid.isEmpty() ? QStringLiteral("0") : m_request.paid,
          context.sysconfig().readBool(SysconfigKeys::UserConfiguration::FederationMode, false),
          m_displayedBalance.has_value())
{
    setObjectName(QStringLiteral("changeWindowDialog"));
    setWindowTitle(QStringLiteral("找零窗口"));

    m_dueEdit = amountEdit(QStringLiteral("dueEdit"), this);
    // Due and change are written only by showTexts: read-only and kept out of the focus chain.
    m_dueEdit->setReadOnly(true);
    m_dueEdit->setFocusPolicy(Qt::NoFocus);
    m_memberCardEdit = amountEdit(QStringLiteral("memberCardEdit"), this);
    m_bankCardEdit = amountEdit(QStringLiteral("bankCardEdit"), this);
    m_cashEdit = amountEdit(QStringLiteral("cashEdit"), this);
    m_changeEdit = amountEdit(QStringLiteral("changeEdit"), this);
    m_changeEdit->setReadOnly(true);
    m_changeEdit->setFocusPolicy(Qt::NoFocus);

    auto* fields = new QGridLayout;
    const QList<std::pair<QString, QLineEdit*>> rows{
        {QStringLiteral("应收金额："), m_dueEdit},
        {QStringLiteral("会员卡支付："), m_memberCardEdit},
        {QStringLiteral("银行卡支付："), m_bankCardEdit},
        {QStringLiteral("现金支付："), m_cashEdit},
        {QStringLiteral("现金找零："), m_changeEdit}};
    for (int i = 0; i < rows.size(); ++i) {
        auto* label = new QLabel(rows[i].first, this);
        label->setBuddy(rows[i].second);
        fields->addWidget(label, i, 0, Qt::AlignRight);
        fields->addWidget(rows[i].second, i, 1);
        fields->addWidget(new QLabel(QStringLiteral("元"), this), i, 2);
    }

    m_payButton = new QPushButton(QStringLiteral("支  付"), this);
    m_payButton->setObjectName(QStringLiteral("payButton"));
    // Enter pays. Return is not auto-default, so Enter while it has focus doesn't cancel.
    m_payButton->setDefault(true);
    m_returnButton = new QPushButton(QStringLiteral("返  回"), this);
    m_returnButton->setObjectName(QStringLiteral("returnButton"));
    m_returnButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_payButton);
    buttons->addWidget(m_returnButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);

    // The same set-up for all three payment fields: length limit, amount filter, this dialog's
    // filter, and forwarding of each edit to the calculator with the field it came from.
    for (const Field field : {Field::MemberCard, Field::BankCard, Field::Cash}) {
        QLineEdit* edit = paymentEdit(field);
        edit->setMaxLength(PaymentMaxLength);
        installAmountFilter(edit, 1, AmountFilter::Zero::TakesOnlyPoint);
        // Installed after the amount filter, so it sees space and the other
        // keys first.
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this,
                [this, field](const QString& text) { onEdited(field, text); });
    }
    // The calculator decides whether the member card field is usable (no balance, no member card
    // payment).
    m_memberCardEdit->setEnabled(m_calculator.memberCardEnabled());

    connect(m_payButton, &QPushButton::clicked, this, &ChangeWindow::pay);
    connect(m_returnButton, &QPushButton::clicked, this, &QDialog::reject);

    showTexts();
    move(20, 20);
    // focusPayment falls back to cash when the asked-for field is disabled.
    focusPayment(Field::Cash);
}

// Cash and any other value end at m_cashEdit, so a valid edit is always returned.
QLineEdit* ChangeWindow::paymentEdit(Field field) const
{
    switch (field) {
        case Field::MemberCard:
            return m_memberCardEdit;
        case Field::BankCard:
            return m_bankCardEdit;
        case Field::Cash:
            break;
    }
    return m_cashEdit;
}

// Due, change and any other object give nullopt, and their events go to QDialog.
std::optional<Field> ChangeWindow::fieldOf(const QObject* watched) const
{
    for (const Field field : {Field::MemberCard, Field::BankCard, Field::Cash}) {
        if (watched == paymentEdit(field)) {
            return field;
        }
    }
    return std::nullopt;
}

bool ChangeWindow::eventFilter(QObject* watched, QEvent* event)
{
    const std::optional<Field> field = fieldOf(watched);
    if (!field) {
        return QDialog::eventFilter(watched, event);
    }
    // The calculator may rewrite the texts once a field is left. Returning false lets the edit
    // still handle losing focus.
    if (event->type() == QEvent::FocusOut) {
        m_calculator.left(*field);
        showTexts();
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    // Space is eaten, so it never enters the text, and focus moves to the field the calculator
    // picks.
    if (key->key() == Qt::Key_Space) {
        focusPayment(m_calculator.nextOnSpace(*field));
        return true;
    }
    if (!isTypedKey(key)) {
        return false;
    }
    // The calculator hears of the key before the text changes. The change itself then arrives
    // through textChanged and onEdited.
    m_calculator.keyTyped(*field);
    showTexts();
    // The amount filter judges the key itself.
    return false;
}

void ChangeWindow::onEdited(Field field, const QString& text)
{
    // setText inside showTexts emits textChanged. Without this guard the calculator would take its
    // own texts back as an operator edit.
    if (m_showing) {
        return;
    }
    m_calculator.edited(field, text);
    showTexts();
}

void ChangeWindow::showTexts()
{
    const ChangeCalculator::Texts& texts = m_calculator.texts();
    m_showing = true;
    // setText only where the text differs, so the caret of the field being
    // typed in stays where it is.
    const auto show = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) {
            edit->setText(text);
        }
    };
    show(m_dueEdit, texts.due);
    show(m_memberCardEdit, texts.memberCard);
    show(m_bankCardEdit, texts.bankCard);
    show(m_cashEdit, texts.cash);
    show(m_changeEdit, texts.change);
    m_showing = false;
}

void ChangeWindow::focusPayment(Field field)
{
    QLineEdit* edit = paymentEdit(field);
    // A disabled member card field sends focus to cash instead.
    if (!edit->isEnabled()) {
        edit = m_cashEdit;
    }
    edit->setFocus();
    // Selecting all makes the next key replace the amount.
    edit->selectAll();
}

void ChangeWindow::pay()
{
    if (m_outcome) {
        return;  // written already; never a second payment of the same basket
    }
    // Refusals from this check carry a ChangeCalculator::Field as focus, hence false below.
    const Result<PaymentSplit> split = checkPayment(m_calculator.texts(), m_displayedBalance);
    if (!split) {
        refuse(split.refusal(), false);
        return;
    }
    // Settling a copy leaves m_request as given, so a retry after a refusal starts from the same
    // basket.
    SaleRequest request = m_request;
    request.payment = *split;
    const CheckoutService checkout(m_context.database().connection(), m_context.clock(),
                                   m_context.session.LoginUser,
                                   SalePointsRule::from(m_context.sysconfig()));
    Result<SaleOutcome> outcome = checkout.settle(request);
    if (!outcome) {
        refuse(outcome.refusal(), true);
        return;
    }
    // Stored and both buttons locked before the receipt dialogs open, so nothing during them can
    // pay again or cancel.
    m_outcome = std::move(outcome).value();
    m_payButton->setEnabled(false);
    m_returnButton->setEnabled(false);

    offerSaleReceiptAndMessage(this, m_context, *m_outcome);
    // The change notice appears only for a positive change.
    if (m_outcome->change > Decimal()) {
        MessageBox::notice(this, CheckoutService::changeTitle(),
                           CheckoutService::changeMessage(m_outcome->change));
    }
    // Accepted whatever the receipt or message step did, because the sale is already written.
    accept();
}

void ChangeWindow::refuse(const Refusal& refusal, bool fromCheckout)
{
    showRefusal(this, refusal);
    // Cash is the default when the refusal names no field or names a checkout field without an
    // edit here.
    Field focus = Field::Cash;
    if (refusal.hasFocus()) {
        // Refusals from checkPayment carry a ChangeCalculator::Field. Checkout refusals carry a
        // CheckoutService::Field, of which only MemberCard and BankCard are mapped.
        if (!fromCheckout) {
            focus = refusal.focusAs<Field>();
        } else if (refusal.focusAs<CheckoutService::Field>() ==
                   CheckoutService::Field::MemberCard) {
            focus = Field::MemberCard;
        } else if (refusal.focusAs<CheckoutService::Field>() == CheckoutService::Field::BankCard) {
            focus = Field::BankCard;
        }
    }
    focusPayment(focus);
}
