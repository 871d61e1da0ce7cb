#pragma once

#include <QGroupBox>
#include <optional>

#include "core/frontdesk/sale_totals.h"

class QLineEdit;
class QPushButton;

// " 结 算 ": "合计：", "优惠金额：" and "实收金额：" tied together by
// SaleTotals, and the settle button. The fields only mirror the totals.
class FrontDeskSettlementGroup : public QGroupBox {
    Q_OBJECT

public:
    explicit FrontDeskSettlementGroup(SalePointsRule rule, QWidget* parent = nullptr);

    // Refresh: the points rule and whether the cashier may edit the totals.
    void applySettings(SalePointsRule rule, bool editable);
    // The displayed member's discount; nullopt without one.
    void setDiscount(std::optional<Decimal> discount);
    // A member was looked up: the total is priced afresh with their
    // discount, so a basket already there never keeps another one's price.
    void repriceTotal();
    void basketLoaded(const Decimal& total);
    void reset();
    // The totals a settlement takes: an empty one is set to "0".
    SaleTotals::Texts settlementTexts();

    const SaleTotals::Texts& texts() const { return m_totals.texts(); }
    QLineEdit* sumEdit() const { return m_sum; }
    QLineEdit* favorableEdit() const { return m_favorable; }
    QLineEdit* paidEdit() const { return m_paid; }

signals:
    void settleRequested();

private:
    enum class Edited { Sum, Favorable, Paid };
    void edited(Edited field, const QString& text);
    void mirror();

    SaleTotals m_totals;
    std::optional<Decimal> m_discount;
    QLineEdit* m_sum = nullptr;
    QLineEdit* m_favorable = nullptr;
    QLineEdit* m_paid = nullptr;
    bool m_mirroring = false;
};
