#pragma once

#include <QDialog>
#include <optional>

#include "core/frontdesk/count_consumption_service.h"

class AppContext;
class QLineEdit;
class QPushButton;

// "消费次数": the member group ("会员信息") when the front desk displays a
// member, the walk-in group ("顾客信息") otherwise. Ends Accepted once the
// consumption is written (receipt and message offered), Rejected when
// cancelled; a refusal or the answer No keeps it open.
class CountConsumptionDialog : public QDialog {
    Q_OBJECT

public:
    // `member`: the displayed member (its remaining count as displayed), or
    // nullopt for a walk-in customer.
    CountConsumptionDialog(AppContext& context, std::optional<MemberRecord> member,
                           QWidget* parent = nullptr);

    const std::optional<CountConsumptionOutcome>& outcome() const { return m_outcome; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Payment { Due, Cash, BankCard };

    QWidget* memberGroup();
    QWidget* walkInGroup();
    void onPaymentEdited(Payment payment, const QString& text);
    void showPayment();
    void consume();
    void refuse(const Refusal& refusal);
    void focusEdit(QLineEdit* edit);

    AppContext& m_context;
    std::optional<MemberRecord> m_member;
    std::optional<CountConsumptionOutcome> m_outcome;
    CountConsumptionService m_service;
    WalkInPayment m_payment;
    bool m_showing = false;  // mirroring m_payment: not an edit to forward

    QLineEdit* m_usesEdit = nullptr;
    QLineEdit* m_dueEdit = nullptr;
    QLineEdit* m_cashEdit = nullptr;
    QLineEdit* m_bankCardEdit = nullptr;
    QPushButton* m_consumeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};
