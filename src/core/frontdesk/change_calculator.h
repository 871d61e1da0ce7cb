#pragma once

#include <QString>
#include <optional>

#include "core/common/decimal.h"
#include "core/common/result.h"

// The fields of the change window ("找零窗口") and the rules between them.
// The screen forwards every key and every text change and mirrors texts()
// back into its fields; no arithmetic lives in the screen.
class ChangeCalculator {
public:
    enum class Field { MemberCard, BankCard, Cash };

    struct Texts {
        QString due;  // 应收金额, read-only
        QString memberCard = QStringLiteral("0");
        QString bankCard = QStringLiteral("0");
        QString cash = QStringLiteral("0");
        QString change = QStringLiteral("0");  // 现金找零
    };

    // `combined`: [UserConfiguration] FederationMode, read when the window
    // opens. `memberCardEnabled`: a member is displayed.
    ChangeCalculator(QString due, bool combined, bool memberCardEnabled);

    // A key other than space typed into `field`: without combined mode the
    // other two payment fields become "0".
    void keyTyped(Field field);
    // The text of `field` changed: the emptying rules and the change.
    void edited(Field field, const QString& text);
    // Leaving a field that is empty sets it to "0".
    void left(Field field);
    // Where space moves the focus from `field`.
    Field nextOnSpace(Field field) const;

    const Texts& texts() const { return m_texts; }
    bool combined() const { return m_combined; }
    bool memberCardEnabled() const { return m_memberCardEnabled; }

private:
    Texts m_texts;
    bool m_combined = false;
    bool m_memberCardEnabled = false;
};

// A payment as the change window (or the CLI) hands it to the checkout.
struct PaymentSplit {
    Decimal memberCard;
    Decimal bankCard;
    Decimal cashTendered;
    Decimal change;
    Decimal cashKept;  // CashPay: cash tendered, less the change when the three exceed the due
    // The three fields as typed, for the receipt.
    QString memberCardText, bankCardText, cashText;
};

// "支  付"'s checks, in the window's order, writing nothing: an amount that
// cannot be read: "出现错误, 操作中止!"; change below 0, or a sum of the three
// below the due: "支付金额不正确, 请重新输入!"; a member card amount above
// `displayedBalance` (when given): "会员卡余额不足, 请先充值后消费!". Refusals
// are timed 5 s. The checkout checks the stored balance again under its lock.
Result<PaymentSplit> checkPayment(const ChangeCalculator::Texts& texts,
                                  const std::optional<Decimal>& displayedBalance);
