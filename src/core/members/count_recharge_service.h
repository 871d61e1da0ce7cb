#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/clock.h"
#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/receipts/receipt_input.h"

class Sysconfig;

// What the operator chose: the member and the package's key.
struct CountRechargeInput {
    QString memberNo;
    qint64 wayId = 0;
};

// A package as the screen shows it once chosen.
struct CountRechargeQuote {
    qint64 times = 0;
    Decimal amount;
    qint64 pointsEarned = 0;
};

// A recharge that is written. The receipt is the screen's next step, after
// this; its failure does not undo the recharge.
struct CountRechargeOutcome {
    QString message;  // "恭喜! 充值成功!"
    QString serial;
    QString wayName;
    qint64 times = 0;
    Decimal amount;
    qint64 pointsEarned = 0;
    qint64 remainingBefore = 0;
    qint64 remaining = 0;  // stored after the recharge
    qint64 pointsBefore = 0;
    qint64 points = 0;  // stored after the recharge
    CountRechargeReceipt receipt;
};

// The count recharge: a package of uses sold to a count-card member. The
// Prepaid row, the remaining count and the points are written in one
// transaction, each moved on its stored value.
class CountRechargeService {
public:
    enum class Field { MemberNo, Way };

    // [Points] as the recharge reads it.
    struct PointsRule {
        bool earns = false;  // Start and RecordMode
        qint64 recordYuan = 1000;
        qint64 recordPoint = 1;

        static PointsRule from(const Sysconfig& config);
        // Whole yuan divided by RecordYuan, times RecordPoint; 0 when
        // points are off or RecordYuan is not above 0.
        qint64 pointsFor(const Decimal& amount) const;
    };

    static inline const QString SuccessMessage = QStringLiteral("恭喜! 充值成功!");
    static inline const QString FailureMessage = QStringLiteral("对不起! 充值失败!");
    static inline const QString NoCountMessage = QStringLiteral("对不起, 储值/折扣卡无计次功能!");
    static inline const QString NoMemberMessage = QStringLiteral("对不起,当前无会员信息!");

    CountRechargeService(QSqlDatabase db, const Clock& clock, QString loginUser, PointsRule points);

    // The member query's card-type rule: "储值/折扣卡" takes no count
    // recharge (the screen then clears).
    static Result<> checkCardType(const QString& cardType);
    // The confirmation the screen asks before recharge() (caption "充值确认").
    static QString question(const QString& memberNo, qint64 times);

    // What the screen shows when the receipt of a written recharge fails:
    // the recharge stands, so never the recharge's failure message.
    static QString receiptFailure(const QString& reason);

    // The package change: its uses, its money and the points it earns.
    Result<CountRechargeQuote> quote(qint64 wayId) const;

    // The checks on the stored member and package, in order, writing
    // nothing: what the screen runs before its question.
    Result<> check(const CountRechargeInput& input) const;
    // The checks again, then the recharge in one transaction.
    Result<CountRechargeOutcome> recharge(const CountRechargeInput& input);

private:
    struct Loaded;
    Result<Loaded> load(const CountRechargeInput& input) const;

    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_loginUser;
    PointsRule m_points;
};
