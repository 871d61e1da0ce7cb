#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"

// One PointCashback row, the history of every redemption. Written inside
// the redemption's transaction; the serial is the first free second from
// `at` on, bare 14 digits, which the shift totals sum by.
struct PointCashbackRecord {
    QString memberNumber;  // MemberTID
    QString behavior;      // "积分返现", "积分返次" or "积分兑换"
    QString howPoint;      // points spent
    QString cashBack;      // yuan or uses credited, or the gift's name
    QString operatorName;

    static QString cashBehavior() { return QStringLiteral("积分返现"); }
    static QString usesBehavior() { return QStringLiteral("积分返次"); }
    static QString giftBehavior() { return QStringLiteral("积分兑换"); }

    // The serial written; the store's reason when the insert fails.
    Result<QString> insert(QSqlDatabase db, const QDateTime& at) const;
};
