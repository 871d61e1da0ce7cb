#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/clock.h"
#include "core/common/decimal.h"
#include "core/common/result.h"

// The withdrawal as the operator typed it.
struct WithdrawalInput {
    QString memberNo;
    QString amount;
    QString password;  // read only for a member who has one
};

struct WithdrawalOutcome {
    QString message;  // "恭喜您, 会员提现成功!"
    QString serial;
    Decimal amount;   // what left the balance and what the record holds
    Decimal balance;  // stored after the withdrawal
};

// Money paid out of a member's balance: the balance moved on its stored
// value with the guard in the statement, and the negative Deposit row of
// the same amount, in one transaction.
class WithdrawalService {
public:
    enum class Field { MemberNo, Amount, Password };

    static inline const QString SuccessMessage = QStringLiteral("恭喜您, 会员提现成功!");
    static inline const QString FailureMessage = QStringLiteral("对不起, 会员提现失败!");
    static inline const QString NoMemberMessage =
        QStringLiteral("对不起, 未查询到会员信息, 请核查后再操作!");
    static inline const QString ShortfallMessage =
        QStringLiteral("对不起, 提现余额不足,请核查后再操作!");
    static inline const QString WrongPasswordMessage =
        QStringLiteral("对不起, 密码验证错误,请核证后重新输入!");

    WithdrawalService(QSqlDatabase db, const Clock& clock, QString loginUser);

    // Whether the member has a password, so the screen shows its field.
    Result<bool> passwordRequired(const QString& memberNo) const;
    // The confirmation the screen asks before withdraw() (caption "提现确认").
    static QString question(const QString& memberNo);

    // The amount as the withdrawal reads it: digits with at most one point
    // and at most two decimals. A zero amount is a refusal without message
    // (the screen only focuses the field).
    static Result<Decimal> amountOf(const QString& text);

    // The checks in order on the stored member, writing nothing: what the
    // screen runs before its question. A shortfall empties the amount field,
    // a wrong password the password field.
    Result<> check(const WithdrawalInput& input) const;
    // The checks again, then the withdrawal in one transaction.
    Result<WithdrawalOutcome> withdraw(const WithdrawalInput& input);

private:
    Result<Decimal> checked(const WithdrawalInput& input) const;

    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_loginUser;
};
