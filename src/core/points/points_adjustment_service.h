#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"

// "会员积分修改/清零": sets a member's points to a whole number (0 clears
// them). An adjustment is no redemption and leaves no history row.
class PointsAdjustmentService {
public:
    enum class Field { Number, Points };

    // The new points field holds at most twelve digits.
    static constexpr int PointsLength = 12;
    // Failure messages stay up longer than the others.
    static constexpr int FailureTimeoutMs = 10000;

    static QString noMemberMessage()
    {
        return QStringLiteral("对不起, 未查询到会员信息, 请核查后再操作!");
    }
    static QString confirmTitle() { return QStringLiteral("修改确认"); }
    static QString confirmQuestion(const QString& number);
    static QString successMessage(const QString& number);
    static QString failureMessage(const QString& number);

    explicit PointsAdjustmentService(QSqlDatabase db);

    // The checks before the question. `number` is the loaded member's (empty
    // when none). A points text that is empty, not a whole number or too
    // long is refused without a message, focus on the points: the screen
    // empties the field. The value is the new points.
    Result<qint64> check(const QString& number, const QString& pointsText) const;

    // The checks again, then Points1 = the new points for the stored member.
    // Any failure is the failure message and changes nothing.
    Result<qint64> adjust(const QString& number, const QString& pointsText);

private:
    QSqlDatabase m_db;
};
