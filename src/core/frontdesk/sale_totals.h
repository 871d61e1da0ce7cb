#pragma once

#include <QString>
#include <optional>

#include "core/common/decimal.h"
#include "core/frontdesk/sale_points_rule.h"

// The three totals of the settlement group and the rules that tie them
// together: "合计：" (sum), "优惠金额：" (favorable) and "实收金额：" (paid).
// Each edit fires its field's rule; a rule that sets another field to a new
// text fires that field's rule in turn (setting the text a field already has
// fires nothing), exactly as the screen's change events chain. Amounts are
// written in shortest decimal form. The screen mirrors texts() into its
// fields after every edit; no arithmetic lives in the screen.
class SaleTotals {
public:
    struct Texts {
        QString sum = QStringLiteral("0");
        QString favorable = QStringLiteral("0");
        QString paid = QStringLiteral("0");
    };

    // `discount`: the displayed member's discount (nullopt in non-member mode
    // or when the member shows none).
    SaleTotals(std::optional<Decimal> discount, SalePointsRule rule);

    void setDiscount(std::optional<Decimal> discount);

    // Rule 1: with a discount, paid = sum × discount rounded half-even to 1
    // decimal and favorable = sum − paid ("0" sum: both "0"); without one,
    // favorable "0" and paid = sum.
    void sumEdited(const QString& text);
    // Rule 2: paid = sum − favorable; a favorable above the sum empties both.
    void favorableEdited(const QString& text);
    // Rule 3: favorable = sum − paid; a paid above the sum empties both; then
    // the points are recomputed.
    void paidEdited(const QString& text);
    // After the basket is (re)loaded: the sum is set to the basket total.
    void basketLoaded(const Decimal& total);
    // Back to "0", "0", "0" and no points (clearing the panel).
    void reset();

    const Texts& texts() const { return m_texts; }
    // The sale's points (`Points`): 0 while paid is empty or unreadable.
    qint64 points() const { return m_points; }

private:
    std::optional<Decimal> m_discount;
    SalePointsRule m_rule;
    Texts m_texts;
    qint64 m_points = 0;
};
