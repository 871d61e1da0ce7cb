#pragma once

#include <QDialog>
#include <optional>

#include "core/frontdesk/change_calculator.h"
#include "core/frontdesk/checkout_service.h"

class AppContext;
class QLineEdit;
class QPushButton;

// "找零窗口": takes the payment of one settlement (member card, bank card,
// cash, or a mix in combined mode), settles through CheckoutService, then
// offers the receipt and the text message and announces the change. Ends
// Accepted once the sale is written (whatever the receipt or the gateway
// did), Rejected when cancelled (nothing written, the basket stays).
class ChangeWindow : public QDialog {
    Q_OBJECT

public:
    // `request`: the member number (empty for a walk-in), the three totals;
    // the lines are the till's basket. `displayedBalance`: "卡片余额：" of the
    // displayed member, nullopt for a walk-in (the member card field is
    // then disabled).
    ChangeWindow(AppContext& context, SaleRequest request, std::optional<Decimal> displayedBalance,
                 QWidget* parent = nullptr);

    // The sale written, after Accepted.
    const std::optional<SaleOutcome>& outcome() const { return m_outcome; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* paymentEdit(ChangeCalculator::Field field) const;
    std::optional<ChangeCalculator::Field> fieldOf(const QObject* watched) const;
    void onEdited(ChangeCalculator::Field field, const QString& text);
    void showTexts();
    void focusPayment(ChangeCalculator::Field field);
    void pay();
    void refuse(const Refusal& refusal, bool fromCheckout);

    AppContext& m_context;
    SaleRequest m_request;
    std::optional<Decimal> m_displayedBalance;
    std::optional<SaleOutcome> m_outcome;
    ChangeCalculator m_calculator;
    bool m_showing = false;  // mirroring the calculator: not an edit to forward

    QLineEdit* m_dueEdit;
    QLineEdit* m_memberCardEdit;
    QLineEdit* m_bankCardEdit;
    QLineEdit* m_cashEdit;
    QLineEdit* m_changeEdit;
    QPushButton* m_payButton;
    QPushButton* m_returnButton;
};
