/*
 * Takes a consumption of uses in one of two layouts, chosen by whether a member is given. The
 * member layout shows number, name and remaining uses read-only, with only the uses field
 * editable. The walk-in layout adds due, cash and bank card amounts, mirrored through m_payment
 * the way the change window mirrors its calculator. consume checks the request with the service,
 * asks for confirmation, consumes, stores the outcome, locks the buttons, offers the receipt and
 * accepts. A refusal is shown and focuses the named field.
 */
#include "gui/frontdesk/count_consumption_dialog.h"

#include <QEvent>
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
#include "gui/frontdesk/sale_aftercare.h"
#include "gui/widgets/input_filters.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"
#include "gui/widgets/typed_key.h"

namespace {

// Length limit for the uses field and the three walk-in amounts.
constexpr int FieldMaxLength = 10;

QLineEdit* lineEdit(const QString& objectName, QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    return edit;
}

QLineEdit* shownEdit(const QString& objectName, const QString& text, QWidget* parent)
{
    QLineEdit* edit = lineEdit(objectName, parent);
    edit->setText(text);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    return edit;
}

// Uses: digits and backspace only, and no "0" in front.
bool refusedForUses(const QLineEdit* edit, const QKeyEvent* key)
{
    if (key->key() == Qt::Key_Backspace) {
        return false;
    }
    const QString text = key->text();
    if (text.size() != 1 || text.front() < u'0' || text.front() > u'9') {
        return true;
    }
    if (text.front() != u'0') {
        return false;
    }
    const bool replacesAll = edit->hasSelectedText() && edit->selectedText() == edit->text();
    const bool inFront =
        edit->hasSelectedText() ? edit->selectionStart() == 0 : edit->cursorPosition() == 0;
    return edit->text().isEmpty() || replacesAll || inFront;
}

}  // namespace

CountConsumptionDialog::CountConsumptionDialog(AppContext& context,
                                               std::optional<MemberRecord> member, QWidget* parent)
    : QDialog(parent),
      m_context(context),
      m_member(std::move(member)),
      m_service(context.database().connection(), context.clock(), context.session.LoginUser)
{
    setObjectName(QStringLiteral("countConsumptionDialog"));
    setWindowTitle(QStringLiteral("消费次数"));

    auto* banner = new QLabel(QStringLiteral("消费次数"), this);
    banner->setObjectName(QStringLiteral("titleLabel"));
    banner->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold;"));

    m_usesEdit = lineEdit(QStringLiteral("usesEdit"), this);
    m_usesEdit->setMaxLength(FieldMaxLength);
    // Uses start at 1, the same value an emptied field gets back on leaving it.
    m_usesEdit->setText(QStringLiteral("1"));
    // Pasted text is held to digits too; the keys are judged in eventFilter.
    m_usesEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_usesEdit));
    m_usesEdit->installEventFilter(this);

    // memberGroup reads m_member, so it is built only when a member is present. walkInGroup
    // creates the three amount edits.
    QWidget* group = m_member ? memberGroup() : walkInGroup();

    m_consumeButton = new QPushButton(QStringLiteral("消 费"), this);
    m_consumeButton->setObjectName(QStringLiteral("consumeButton"));
    m_consumeButton->setDefault(true);
    m_cancelButton = new QPushButton(QStringLiteral("取 消"), this);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_cancelButton->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_consumeButton);
    buttons->addWidget(m_cancelButton);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(banner);
    layout->addWidget(group);
    layout->addLayout(buttons);

    connect(m_consumeButton, &QPushButton::clicked, this, &CountConsumptionDialog::consume);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    focusEdit(m_usesEdit);
}

QWidget* CountConsumptionDialog::memberGroup()
{
    auto* group = new QGroupBox(QStringLiteral("会员信息"), this);
    group->setObjectName(QStringLiteral("memberGroupBox"));
    auto* grid = new QGridLayout(group);
    // The remaining uses shown are the counts in the passed record, not re-read.
    const QList<std::pair<QString, QLineEdit*>> rows{
        {QStringLiteral("会员编号："),
         shownEdit(QStringLiteral("memberNumberEdit"), m_member->number, group)},
        {QStringLiteral("顾客姓名："),
         shownEdit(QStringLiteral("memberNameEdit"), m_member->name, group)},
        {QStringLiteral("消费余次："),
         shownEdit(QStringLiteral("remainingEdit"), QString::number(m_member->counts), group)},
        {QStringLiteral("消费次数："), m_usesEdit}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(rows[i].first, group), i, 0, Qt::AlignRight);
        grid->addWidget(rows[i].second, i, 1);
    }
    // "次" is placed once, beside the last row, the uses field.
    grid->addWidget(new QLabel(QStringLiteral("次"), group), rows.size() - 1, 2);
    return group;
}

QWidget* CountConsumptionDialog::walkInGroup()
{
    auto* group = new QGroupBox(QStringLiteral("顾客信息"), this);
    group->setObjectName(QStringLiteral("customerGroupBox"));
    m_dueEdit = lineEdit(QStringLiteral("dueEdit"), group);
    m_cashEdit = lineEdit(QStringLiteral("cashEdit"), group);
    m_bankCardEdit = lineEdit(QStringLiteral("bankCardEdit"), group);

    auto* grid = new QGridLayout(group);
    const QList<std::tuple<QString, QLineEdit*, QString>> rows{
        {QStringLiteral("消费次数："), m_usesEdit, QStringLiteral("次")},
        {QStringLiteral("应收金额："), m_dueEdit, QStringLiteral("元")},
        {QStringLiteral("现金支付："), m_cashEdit, QStringLiteral("元")},
        {QStringLiteral("银行卡支付："), m_bankCardEdit, QStringLiteral("元")}};
    for (int i = 0; i < rows.size(); ++i) {
        grid->addWidget(new QLabel(std::get<0>(rows[i]), group), i, 0, Qt::AlignRight);
        grid->addWidget(std::get<1>(rows[i]), i, 1);
        grid->addWidget(new QLabel(std::get<2>(rows[i]), group), i, 2);
    }

    const QList<std::pair<Payment, QLineEdit*>> payments{{Payment::Due, m_dueEdit},
                                                         {Payment::Cash, m_cashEdit},
                                                         {Payment::BankCard, m_bankCardEdit}};
    for (const auto& [payment, edit] : payments) {
        edit->setMaxLength(FieldMaxLength);
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        installAmountFilter(edit, 1, AmountFilter::Zero::TakesOnlyPoint);
        // After the amount filter, so that this sees the keys first.
        edit->installEventFilter(this);
        connect(edit, &QLineEdit::textChanged, this,
                [this, payment](const QString& text) { onPaymentEdited(payment, text); });
    }
    // Fills the amount fields from m_payment's starting texts.
    showPayment();
    return group;
}

bool CountConsumptionDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only these four edits are judged here. Everything else goes to QDialog.
    const bool ours = edit != nullptr && (edit == m_usesEdit || edit == m_dueEdit ||
                                          edit == m_cashEdit || edit == m_bankCardEdit);
    if (!ours) {
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        // Left empty: uses count as 1, amounts as 0.
        if (edit->text().isEmpty()) {
            // Leaving a field empty puts back a value, so consume always gets a number: uses
            // become "1", amounts "0".
            edit->setText(edit == m_usesEdit ? QStringLiteral("1") : QStringLiteral("0"));
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!isTypedKey(key)) {
        return false;
    }
    // Amount keys pass on to the amount filter. Uses keys are swallowed when refusedForUses says
    // so.
    return edit == m_usesEdit && refusedForUses(edit, key);
}

void CountConsumptionDialog::onPaymentEdited(Payment payment, const QString& text)
{
    // Guards against showPayment's own setText being forwarded as an edit.
    if (m_showing) {
        return;
    }
    switch (payment) {
        case Payment::Due:
            m_payment.dueEdited(text);
            break;
        case Payment::Cash:
            m_payment.cashEdited(text);
            break;
        case Payment::BankCard:
            m_payment.bankCardEdited(text);
            break;
    }
    showPayment();
}

void CountConsumptionDialog::showPayment()
{
    const WalkInPayment::Texts& texts = m_payment.texts();
    m_showing = true;
    // Only where the text differs, so the caret of the field typed in stays.
    const auto show = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) {
            edit->setText(text);
        }
    };
    show(m_dueEdit, texts.due);
    show(m_cashEdit, texts.cash);
    show(m_bankCardEdit, texts.bankCard);
    m_showing = false;
}

void CountConsumptionDialog::consume()
{
    if (m_outcome) {
        return;  // written already
    }
    const QString question = CountConsumptionService::confirmQuestion();
    const QString title = CountConsumptionService::confirmTitle();
    // Both branches below either return or overwrite this, so the placeholder is never shown.
    Result<CountConsumptionOutcome> outcome = Refusal::error(QString());
    if (m_member) {
        const MemberConsumptionRequest request{m_member->number, m_usesEdit->text()};
        // The check comes before the question, so invalid input is refused without asking.
        if (const Result<> checked = m_service.checkMember(request); !checked) {
            refuse(checked.refusal());
            return;
        }
        // Answering no leaves the dialog open with nothing written.
        if (!MessageBox::question(this, title, question)) {
            return;
        }
        outcome = m_service.consumeMember(request);
    } else {
        const WalkInConsumptionRequest request{m_usesEdit->text(), m_dueEdit->text(),
                                               m_cashEdit->text(), m_bankCardEdit->text()};
        if (const Result<> checked = m_service.checkWalkIn(request); !checked) {
            refuse(checked.refusal());
            return;
        }
        if (!MessageBox::question(this, title, question)) {
            return;
        }
        outcome = m_service.consumeWalkIn(request);
    }
    if (!outcome) {
        refuse(outcome.refusal());
        return;
    }
    // Stored and the buttons locked before the receipt dialogs, so a second consume returns at
    // once.
    m_outcome = std::move(outcome).value();
    m_consumeButton->setEnabled(false);
    m_cancelButton->setEnabled(false);
    offerCountReceiptAndMessage(this, m_context, *m_outcome);
    accept();
}

void CountConsumptionDialog::refuse(const Refusal& refusal)
{
    showRefusal(this, refusal);
    QLineEdit* edit = m_usesEdit;
    // A member has only the uses field editable, so focus stays there. A walk-in is sent to the
    // field the service names.
    if (refusal.hasFocus() && !m_member) {
        switch (refusal.focusAs<CountConsumptionService::Field>()) {
            case CountConsumptionService::Field::Uses:
                break;
            case CountConsumptionService::Field::Due:
                edit = m_dueEdit;
                break;
            case CountConsumptionService::Field::Cash:
                edit = m_cashEdit;
                break;
            case CountConsumptionService::Field::BankCard:
                edit = m_bankCardEdit;
                break;
        }
    }
    focusEdit(edit);
}

// Selecting all makes the next key replace the whole value.
void CountConsumptionDialog::focusEdit(QLineEdit* edit)
{
    edit->setFocus();
    edit->selectAll();
}
