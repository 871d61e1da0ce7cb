#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "core/common/clock.h"
#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/receipts/receipt_input.h"
#include "core/members/member_lookup.h"

class Sysconfig;

// Points on deposits: RecordPoint points for every full RecordYuan of the
// money received, while [Points] Start and RecordMode are both on.
struct DepositPointsRule {
    bool active = false;
    qint64 recordYuan = 1000;
    qint64 recordPoint = 1;

    // A RecordYuan not above 0 earns no points (nothing to divide by).
    static DepositPointsRule from(const Sysconfig& config);
};

// What the deposit screen shows while the money received is typed.
struct DepositPreview {
    Decimal received;  // 实收金额
    Decimal bonus;
    Decimal credited;   // 存款金额 = received + bonus
    qint64 points = 0;  // 获得积分, from the money received only
};

// A deposit written: what the message, the receipt and the text message
// need. Figures after the deposit are read back from the store.
struct DepositOutcome {
    QString message;      // "恭喜您, 会员 ''NO'' 的存款成功!"
    MemberRecord member;  // as it was before the deposit
    DepositPreview amounts;
    Decimal balance;    // stored after the deposit
    qint64 points = 0;  // stored after the deposit
    QString serial;     // Deposit.SerialNO
    QDateTime at;

    DepositReceipt receipt() const;
};

// Deposits onto a member's stored-value balance ("会员存款").
class DepositService {
public:
    enum class Field { MemberNumber, Received };

    static constexpr int ReceivedLength = 10;

    DepositService(QSqlDatabase db, const Clock& clock, QString operatorName,
                   DepositPointsRule rule);

    // The member for the screen: refused with "对不起, 计次卡无存款功能!" for a
    // count card, NotFound with the lookup's message when there is none.
    Result<MemberRecord> member(const QString& number) const;

    // The bonus and points for a money-received text. "0" gives all zeros;
    // an empty text is refused without message (the screen keeps its
    // figures); a text that is not a whole number of yuan is refused.
    Result<DepositPreview> preview(const QString& received) const;

    // The checks in the screen's order, writing nothing: what the screen
    // runs before its question. Gives the amounts the deposit would write.
    Result<DepositPreview> check(const QString& memberNumber, const QString& received) const;

    // The checks in the screen's order, then balance, points and the Deposit
    // row in one transaction. The question before it is the screen's.
    Result<DepositOutcome> deposit(const QString& memberNumber, const QString& received) const;

    static QString confirmQuestion(const QString& memberNumber);
    static QString confirmTitle();
    static QString printQuestion();
    static QString printTitle();
    static QString countCardMessage();

private:
    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_operator;
    DepositPointsRule m_rule;
};
