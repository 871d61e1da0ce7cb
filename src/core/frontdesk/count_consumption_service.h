#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "core/common/clock.h"
#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/members/member_lookup.h"
#include "core/receipts/receipt_input.h"

// The walk-in group's payment fields ("应收金额：", "现金支付：",
// "银行卡支付：") and the rules between them; the screen mirrors texts().
class WalkInPayment {
public:
    struct Texts {
        QString due;
        QString cash = QStringLiteral("0");
        QString bankCard = QStringLiteral("0");
    };
    void dueEdited(const QString& text);       // copied into cash
    void cashEdited(const QString& text);      // bank card = due − cash; cash above due emptied
    void bankCardEdited(const QString& text);  // cash = due − bank card; bank above due emptied
    const Texts& texts() const { return m_texts; }

private:
    Texts m_texts;
};

struct MemberConsumptionRequest {
    QString memberNumber;
    QString uses;  // "消费次数：", empty counts as "1"
};

struct WalkInConsumptionRequest {
    QString uses;                 // empty counts as "1"
    QString due, cash, bankCard;  // empty counts as "0"
};

struct CountConsumptionOutcome {
    QString serial;  // 14 digits; records carry "TCP" + serial
    QDateTime at;
    MemberRecord member;  // before; empty number for a walk-in
    qint64 uses = 0;
    qint64 remainingAfter = 0;    // stored after (members)
    Decimal due, cash, bankCard;  // walk-in
    QString statusLine;

    MemberCountReceipt memberReceipt() const;
    WalkInCountReceipt walkInReceipt() const;
};

// Count consumption ("消费次数"): uses taken off a member's stored remaining
// count, or a walk-in customer's paid use. Each runs in one transaction (the
// count, the ConsumerTimeRecord row and, for a walk-in, the ConsumerRecord
// money row "计次消费"); a failure writes nothing and gives
// "对不起! 消费失败!". The count check ("对不起! 余次不足, 请充值后再进行消费!")
// is made against the stored count, under the write lock. Serials are
// unique as for sales.
class CountConsumptionService {
public:
    enum class Field { Uses, Due, Cash, BankCard };

    CountConsumptionService(QSqlDatabase db, const Clock& clock, QString operatorName);

    // Whether the dialog opens for a displayed card type: not for
    // "储值/折扣卡"; for any other type and for no member at all.
    static bool opensFor(const QString& cardType);

    // The checks before the question, in the dialog's order (messages timed
    // 5 s): uses not a whole number ≥ 1 "对不起! 输入错误!"; the count short.
    Result<> checkMember(const MemberConsumptionRequest& request) const;
    // Both due and uses empty: refused without message, focus Due; due not
    // whole "对不起! 输入错误!", below 1 "应收金额不能为0!"; due ≠ cash + bank
    // card (exact decimals, one decimal each) "对不起! 输入错误!".
    Result<> checkWalkIn(const WalkInConsumptionRequest& request) const;

    Result<CountConsumptionOutcome> consumeMember(const MemberConsumptionRequest& request) const;
    Result<CountConsumptionOutcome> consumeWalkIn(const WalkInConsumptionRequest& request) const;

    // "正在进行计次消费, 是否继续?" / "计次消费确认"
    static QString confirmQuestion();
    static QString confirmTitle();

private:
    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_operator;
};
