#include "core/frontdesk/change_calculator.h"

#include "core/frontdesk/amount_text.h"

namespace {

QString& textOf(ChangeCalculator::Texts& texts, ChangeCalculator::Field field)
{
    switch (field) {
        case ChangeCalculator::Field::MemberCard:
            return texts.memberCard;
        case ChangeCalculator::Field::BankCard:
            return texts.bankCard;
        case ChangeCalculator::Field::Cash:
            break;
    }
    return texts.cash;
}

const QString PaymentWrong = QStringLiteral("支付金额不正确, 请重新输入!");
constexpr int MessageMs = 5000;

}  // namespace

ChangeCalculator::ChangeCalculator(QString due, bool combined, bool memberCardEnabled)
    : m_combined(combined), m_memberCardEnabled(memberCardEnabled)
{
    m_texts.due = std::move(due);
}

void ChangeCalculator::keyTyped(Field field)
{
    if (m_combined) {
        return;
    }
    // One means only: the other two fields are set, and their change events
    // run, before the typed key reaches its own field.
    for (const Field other : {Field::MemberCard, Field::BankCard, Field::Cash}) {
        if (other != field) {
            edited(other, QStringLiteral("0"));
        }
    }
}

void ChangeCalculator::edited(Field field, const QString& text)
{
    if (field == Field::MemberCard && !m_memberCardEnabled) {
        return;
    }
    QString& own = textOf(m_texts, field);
    if (own == text) {
        return;
    }
    own = text;

    const std::optional<Decimal> due = AmountText::complete(m_texts.due);
    if (field != Field::Cash && !own.isEmpty()) {
        // A card amount above the amount due is taken back at once.
        // Emptying it runs its change event, which does the rest.
        const std::optional<Decimal> amount = AmountText::complete(own);
        if (amount && due && *amount > *due) {
            edited(field, QString());
            return;
        }
    }

    if (m_combined) {
        if (m_texts.memberCard.isEmpty() || m_texts.bankCard.isEmpty() || m_texts.cash.isEmpty()) {
            return;
        }
        const std::optional<Decimal> member = AmountText::complete(m_texts.memberCard);
        const std::optional<Decimal> bank = AmountText::complete(m_texts.bankCard);
        const std::optional<Decimal> cash = AmountText::complete(m_texts.cash);
        if (member && bank && cash && due) {
            m_texts.change = (*bank + *member + *cash - *due).toString();
        }
        return;
    }
    if (field == Field::MemberCard) {
        m_texts.change = QStringLiteral("0");
        return;
    }
    if (m_texts.due.isEmpty() || own.isEmpty()) {
        return;
    }
    const std::optional<Decimal> amount = AmountText::complete(own);
    if (amount && due) {
        m_texts.change = (*amount - *due).toString();
    }
}

void ChangeCalculator::left(Field field)
{
    if (field == Field::MemberCard && !m_memberCardEnabled) {
        return;
    }
    if (textOf(m_texts, field).isEmpty()) {
        edited(field, QStringLiteral("0"));
    }
}

ChangeCalculator::Field ChangeCalculator::nextOnSpace(Field field) const
{
    switch (field) {
        case Field::MemberCard:
            return Field::Cash;
        case Field::Cash:
            return Field::BankCard;
        case Field::BankCard:
            break;
    }
    return m_memberCardEnabled ? Field::MemberCard : Field::Cash;
}

Result<PaymentSplit> checkPayment(const ChangeCalculator::Texts& texts,
                                  const std::optional<Decimal>& displayedBalance)
{
    using Field = ChangeCalculator::Field;
    const Refusal unreadable =
        Refusal::refused(QStringLiteral("出现错误, 操作中止!"), Refusal::NoField, MessageMs);
    // A payment field left empty (emptied by its rule, say) is what leaving
    // it would make it: 0. The amount due and the change must be numbers.
    const std::optional<Decimal> due = AmountText::read(texts.due);
    const std::optional<Decimal> member = AmountText::readOrZero(texts.memberCard);
    const std::optional<Decimal> bank = AmountText::readOrZero(texts.bankCard);
    const std::optional<Decimal> cash = AmountText::readOrZero(texts.cash);
    const std::optional<Decimal> change = AmountText::read(texts.change);
    if (!due || !member || !bank || !cash || !change) {
        return unreadable;
    }
    // Amounts the records cannot hold in fen.
    for (const Decimal& amount : {*due, *member, *bank, *cash}) {
        if (amount.scale() > 2) {
            return unreadable;
        }
    }
    if (*change < Decimal()) {
        return Refusal::refused(PaymentWrong, Field::Cash, MessageMs);
    }
    // A negative tender pays nothing.
    if (*member < Decimal() || *bank < Decimal() || *cash < Decimal()) {
        return Refusal::refused(PaymentWrong, Field::Cash, MessageMs);
    }
    const Decimal sum = *member + *bank + *cash;
    const Decimal kept = sum > *due ? *cash - *change : *cash;
    if (*due > sum) {
        return Refusal::refused(PaymentWrong, Field::Cash, MessageMs);
    }
    // The change comes out of the cash: cards paying more than is due would
    // hand out cash that never came in, and the records would not add up.
    if (kept < Decimal() || *member + *bank + kept != *due) {
        return Refusal::refused(PaymentWrong, Field::Cash, MessageMs);
    }
    if (displayedBalance && *member > *displayedBalance) {
        return Refusal::refused(QStringLiteral("会员卡余额不足, 请先充值后消费!"),
                                Field::MemberCard, MessageMs);
    }
    PaymentSplit split;
    split.memberCard = *member;
    split.bankCard = *bank;
    split.cashTendered = *cash;
    split.change = *change;
    split.cashKept = kept;
    split.memberCardText = texts.memberCard;
    split.bankCardText = texts.bankCard;
    split.cashText = texts.cash;
    return split;
}
