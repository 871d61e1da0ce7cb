#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/clock.h"
#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/points/points_rates.h"

// A points redemption written: the figures as now stored.
struct PointsRedemptionOutcome {
    QString message;  // "恭喜您, 会员 ''NO'' 的积分返现成功!"
    QString memberNumber;
    qint64 spent = 0;     // points taken
    qint64 credited = 0;  // yuan or uses added
    qint64 points = 0;    // Points1 after
    Decimal balance;      // Balance after (cash)
    qint64 counts = 0;    // Budget1 after (uses)
    QString serial;       // PointCashback.SerialNO
};

// Points turned into money on the stored-value balance ("会员积分返现") or
// into uses of a count card ("会员积分返次"), at the rates read when the
// screen opened. The value credited is worked out here from the points and
// the rate, whatever a screen previewed.
class PointsRedemptionService {
public:
    enum class Kind { Cash, Uses };
    enum class Field { MemberNumber, Points };

    // Digits typed into the points field.
    static constexpr int PointsLength = 12;

    PointsRedemptionService(QSqlDatabase db, const Clock& clock, QString operatorName, Kind kind,
                            const PointsRates& rates);

    Kind kind() const { return m_kind; }
    const PointsStep& step() const { return m_step; }
    // Start1 (cash) or Start3 (uses).
    bool enabled() const { return m_enabled; }
    // "*  100 积分返现 5 元。(使用积分数必须是 100 的倍数)"
    QString note() const;
    // The value shown while the points are typed: 0 for an empty text, for
    // anything that is no number, and while the rate is not set.
    qint64 preview(const QString& pointsText) const;

    // The checks in the screen's order against the stored member, writing
    // nothing: the value the redemption would credit.
    Result<qint64> check(const QString& memberNumber, const QString& pointsText) const;
    // The checks again under the write lock, then points, balance or count
    // and the PointCashback row in one transaction.
    Result<PointsRedemptionOutcome> redeem(const QString& memberNumber,
                                           const QString& pointsText) const;

    QString confirmTitle() const;
    QString confirmQuestion(const QString& memberNumber) const;
    QString behavior() const;

    static QString noMemberMessage();
    static QString zeroPointsMessage();
    static QString notNumberMessage();
    static QString shortMessage();
    QString notMultipleMessage() const;
    QString disabledMessage() const;

private:
    QString word() const;  // "返现" or "返次"
    Refusal failed(const QString& number, const QString& detail) const;

    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_operator;
    Kind m_kind;
    PointsStep m_step;
    bool m_enabled = false;
};
