#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <variant>

#include "core/receipts/receipt_kind.h"

// What each operation hands over for its receipt, after its records are
// committed. Amounts, counts and points are texts as shown on the screen;
// serials are the operation's moment as yyyyMMddHHmmss, without prefix.

// One basket row, printed before the basket is emptied.
struct SaleReceiptLine {
    QString Barcode;
    QString ProName;
    QString Qs;
    QString UnitPrice;
    QString SAM;  // line amount
};

struct SaleReceipt {
    enum class Settlement { ChangeWindow, Direct };

    QString memberNo;  // empty for a walk-in customer
    QString serial;
    QString points;     // the member's points as shown before the sale
    QString amountDue;  // 实收金额
    Settlement settlement = Settlement::Direct;
    // Change window only: the cash as typed (not what the record keeps after
    // change), the bank card and the member card amounts. A direct
    // settlement derives the payment from the amount and the customer.
    QString cashTendered;
    QString bankCard;
    QString memberCard;
    QList<SaleReceiptLine> lines;
};

struct MemberCountReceipt {
    QString memberNo;
    QString serial;
    QString remainingShown;  // remaining counts shown before the consumption
    QString uses;
};

struct WalkInCountReceipt {
    QString serial;
    QString uses;
    QString amountDue;
    QString cash;
    QString bankCard;
};

struct CardIssueReceipt {
    QString memberNo;
    QString name;
    QString cardType;
    QString level;
    bool passwordEntered = false;
    QDate activation;
    QDate validUntil;
    QString cardFee;  // as entered
};

struct DepositReceipt {
    QString memberNo;
    QString name;
    QString level;
    QString balanceShown;    // before the deposit
    QString amountCredited;  // 存款金额
    QString pointsBefore;
    QString pointsEarned;
    QString moneyReceived;  // 实收金额
};

struct CountRechargeReceipt {
    QString memberNo;
    QString name;
    QString level;
    QString remainingShown;  // remaining counts before the recharge
    QString countsRecharged;
    QString pointsBefore;
    QString pointsEarned;
    QString moneyReceived;
};

// The values as the handover screen shows them.
struct ShiftHandoverReceipt {
    QString serial;              // 班次流水号
    QString shiftName;           // 该班班次
    QString start;               // date-and-time text
    QString end;                 // date-and-time text
    QString consumptionTotal;    // 消费总额
    QString depositTotal;        // 存款总额
    QString countRechargeMoney;  // 计次充值总额
    QString countsRecharged;     // 计次充值
    QString countsConsumed;      // 计次消费
    QString pointsGiven;         // 赠送积分
    QString pointsUsed;          // 使用积分
    QString cashIncome;          // 现金收入
    QString bankCardIncome;      // 银行卡收入
    QString cashHandedOver;      // 上缴现金
    QString operatorName;        // 本班操作员
    QString remark;              // 用户备注
    bool printTicked = false;    // the screen's "打印票据" box
};

using ReceiptInput =
    std::variant<SaleReceipt, MemberCountReceipt, WalkInCountReceipt, CardIssueReceipt,
                 DepositReceipt, CountRechargeReceipt, ShiftHandoverReceipt>;

ReceiptKind receiptKindOf(const ReceiptInput& input);
