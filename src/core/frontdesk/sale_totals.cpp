#include "core/frontdesk/sale_totals.h"

#include "core/frontdesk/amount_text.h"

// Each setter is the field's change event: it stores the text and runs the
// field's rule, which may set the other fields and so run theirs. A text
// that is not a complete number ("5.", "") leaves the rules that need it
// undone: a field caught in the middle of typing must neither be rewritten
// nor empty the others.

SaleTotals::SaleTotals(std::optional<Decimal> discount, SalePointsRule rule)
    : m_discount(std::move(discount)), m_rule(rule)
{
}

void SaleTotals::setDiscount(std::optional<Decimal> discount)
{
    m_discount = std::move(discount);
}

void SaleTotals::sumEdited(const QString& text)
{
    if (text == m_texts.sum) {
        return;
    }
    m_texts.sum = text;
    if (m_discount && !m_texts.sum.isEmpty()) {
        const std::optional<Decimal> sum = AmountText::complete(m_texts.sum);
        if (!sum) {
            return;
        }
        if (m_texts.sum == QStringLiteral("0")) {
            favorableEdited(QStringLiteral("0"));
            paidEdited(QStringLiteral("0"));
            return;
        }
        // Rounded to the jiao, but never above the sum: a sum in fen (446.97
        // at a factor of 1) would otherwise round up past itself, and the
        // rule below would empty both fields of an ordinary sale.
        const Decimal exact = *sum * *m_discount;
        Decimal paid = exact.rounded(1);
        if (exact <= *sum && paid > *sum) {
            paid = *sum;
        }
        paidEdited(paid.toString());
        favorableEdited((*sum - paid).toString());
        return;
    }
    favorableEdited(QStringLiteral("0"));
    paidEdited(m_texts.sum);
}

void SaleTotals::favorableEdited(const QString& text)
{
    if (text == m_texts.favorable) {
        return;
    }
    m_texts.favorable = text;
    if (!m_texts.sum.isEmpty() && !m_texts.favorable.isEmpty()) {
        const std::optional<Decimal> sum = AmountText::complete(m_texts.sum);
        const std::optional<Decimal> favorable = AmountText::complete(m_texts.favorable);
        if (sum && favorable) {
            paidEdited((*sum - *favorable).toString());
        }
    }
    // Read again: the rule above may have set either field.
    const std::optional<Decimal> sum = AmountText::complete(m_texts.sum);
    const std::optional<Decimal> favorable = AmountText::complete(m_texts.favorable);
    if (sum && favorable && *favorable > *sum) {
        favorableEdited(QString());
        paidEdited(QString());
    }
}

void SaleTotals::paidEdited(const QString& text)
{
    if (text == m_texts.paid) {
        return;
    }
    m_texts.paid = text;
    if (!m_texts.sum.isEmpty() && !m_texts.paid.isEmpty()) {
        const std::optional<Decimal> sum = AmountText::complete(m_texts.sum);
        const std::optional<Decimal> paid = AmountText::complete(m_texts.paid);
        if (sum && paid) {
            favorableEdited((*sum - *paid).toString());
        }
    }
    const std::optional<Decimal> sum = AmountText::complete(m_texts.sum);
    std::optional<Decimal> paid = AmountText::complete(m_texts.paid);
    if (sum && paid && *paid > *sum) {
        favorableEdited(QString());
        paidEdited(QString());
        paid = AmountText::complete(m_texts.paid);
    }
    m_points = paid ? m_rule.pointsFor(*paid) : 0;
}

void SaleTotals::basketLoaded(const Decimal& total)
{
    sumEdited(total.toString());
}

void SaleTotals::reset()
{
    m_texts = Texts();
    m_points = 0;
}
