#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include "core/common/clock.h"
#include "core/common/result.h"

struct RenewalOutcome {
    QString message;
    int months = 0;
    QDate previous;    // the stored valid-until date counted from
    QDate validUntil;  // stored after the renewal
};

// The operations on one existing member: cancel the card, change its
// number, renew it, set or clear its password. Each checks the stored
// member (never the figures a screen showed) and writes in one transaction
// with its history row, so a failure leaves member and records as they were.
class MemberMaintenanceService {
public:
    enum class Field { MemberNo, NewNumber, Months, Password };

    static constexpr int NumberLength = 18;
    static constexpr int MonthsLength = 3;
    static constexpr int PasswordLength = 18;
    // The number change's boxes stay 5 s, its failure 10 s.
    static constexpr int MessageTimeoutMs = 5000;

    static inline const QString NoMemberMessage =
        QStringLiteral("对不起, 未查询到会员信息, 请核查后再操作!");

    // Cancel ("会员销卡").
    static inline const QString CancelCaption = QStringLiteral("销卡确认");
    static inline const QString BalanceLeftMessage =
        QStringLiteral("对不起, 卡片余额不为 0 , 不允许进行销卡!");
    static inline const QString CountsLeftMessage =
        QStringLiteral("对不起, 卡片余次不为 0 , 不允许进行销卡!");
    static inline const QString CancelledMessage = QStringLiteral("恭喜您, 会员销卡成功!");
    static inline const QString CancelFailedMessage = QStringLiteral("对不起, 会员销卡失败!");
    static inline const QString CancelBehavior = QStringLiteral("销卡");

    // Number change ("会员编号变更"); its boxes are plain ones.
    static inline const QString NumberChangeCaption = QStringLiteral("会员编号更改确认");
    static inline const QString NoOriginalMessage =
        QStringLiteral("对不起, 未查询到原会员信息, 请核查后再操作!");
    static inline const QString NoNewNumberMessage =
        QStringLiteral("对不起, 当前未输入新会员卡号, 请输入后再操作!");
    static inline const QString NewNumberTakenMessage =
        QStringLiteral("对不起, 当前输入新会员卡号已经存在, 请核对后再输入!");
    static inline const QString BadNewNumberMessage =
        QStringLiteral("对不起, 新会员卡号最多 18 个字符, 且不能含有控制字符!");
    static constexpr int NumberChangeFailedTimeoutMs = 10000;

    // Renewal ("会员有效期续期").
    static inline const QString RenewalCaption = QStringLiteral("续期确认");
    static inline const QString NoMonthsMessage = QStringLiteral("对不起, 请先输入续期月数!");
    static inline const QString BadMonthsMessage =
        QStringLiteral("对不起, 续期月数只能是 1 到 999 之间的整数!");
    static inline const QString BadValidUntilMessage =
        QStringLiteral("对不起, 会员的有效期不是有效的日期, 无法续期, 请先在会员信息变更中更正!");
    static constexpr int FailureTimeoutMs = 10000;

    // Password ("会员密码修改/清除").
    static inline const QString PasswordCaption = QStringLiteral("密码修改确认");
    static inline const QString MismatchMessage =
        QStringLiteral("对不起, 您输入的二次密码不相同, 请重新输入!");
    static inline const QString BlankPasswordMessage =
        QStringLiteral("对不起, 密码不能只由空格组成, 请重新输入!");

    MemberMaintenanceService(QSqlDatabase db, const Clock& clock, QString loginUser);

    // A typed member number as stored: blanks dropped, a-z as A-Z.
    static QString normalizedNumber(const QString& text);

    static QString cancelQuestion(const QString& memberNo);
    // No member, a stored balance or count that is not 0: refused.
    Result<> checkCancel(const QString& memberNo) const;
    // The checks again, then the row deleted and the "销卡" row added;
    // gives the success message.
    Result<QString> cancel(const QString& memberNo);

    static QString numberChangeQuestion(const QString& oldNo, const QString& newNo);
    static QString numberChangedMessage(const QString& newNo);
    static QString numberChangeFailedMessage(const QString& oldNo);
    // Refusals time out after 5 s as the screen's plain boxes do.
    Result<> checkNumberChange(const QString& oldNo, const QString& newNo) const;
    // The member, its sales, count consumptions, deposits and count
    // recharges move to the new number and the ChangingCardRecord row is
    // added. Points records and the history lists keep the old number.
    Result<QString> changeNumber(const QString& oldNo, const QString& newNo);

    static QString renewalQuestion(const QString& memberNo);
    static QString renewedMessage(const QString& memberNo);
    static QString renewalFailedMessage(const QString& memberNo);
    // The months as typed: 1 to 999. 0 is refused without a message.
    static Result<int> monthsOf(const QString& text);
    // Calendar months on; a day the target month lacks becomes its last.
    static QDate renewedDate(QDate from, int months);
    Result<> checkRenewal(const QString& memberNo, const QString& monthsText) const;
    // Counts from the stored valid-until date, also when it lies in the past.
    Result<RenewalOutcome> renew(const QString& memberNo, const QString& monthsText);

    static QString passwordQuestion(const QString& memberNo);
    static QString passwordChangedMessage(const QString& memberNo);
    static QString passwordFailedMessage(const QString& memberNo);
    // An empty first entry clears the password whatever the second holds.
    Result<> checkPassword(const QString& memberNo, const QString& password,
                           const QString& confirmation) const;
    Result<QString> changePassword(const QString& memberNo, const QString& password,
                                   const QString& confirmation);

private:
    struct Stored;
    Result<Stored> stored(const QString& memberNo, const QString& noMemberMessage,
                          Field focus) const;
    Result<Stored> cancellable(const QString& memberNo) const;
    Result<QString> newNumberChecked(const QString& oldNo, const QString& newNo) const;
    Result<RenewalOutcome> renewalChecked(const QString& memberNo, const QString& monthsText) const;
    Result<QString> cipherChecked(const QString& memberNo, const QString& password,
                                  const QString& confirmation) const;

    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_loginUser;
};
