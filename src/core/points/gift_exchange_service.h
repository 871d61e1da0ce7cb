#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "core/common/clock.h"
#include "core/common/result.h"

// One gift of PointProSet.
struct Gift {
    QString pid;                   // PID
    QString name;                  // PName
    qint64 quantity = 0;           // Quantity, the stock; null reads 0
    std::optional<qint64> points;  // Points for one piece; none when not set
    QString explanation;           // Explanation
};

// An exchange written: the figures as now stored.
struct GiftExchangeOutcome {
    QString message;  // "恭喜您, 会员 ''NO'' 的积分兑换礼品成功!"
    QString memberNumber;
    Gift gift;          // with the stock after the exchange
    qint64 points = 0;  // Points1 after
    QString serial;     // PointCashback.SerialNO
};

// One piece of a gift for its points ("会员积分兑换礼品").
class GiftExchangeService {
public:
    enum class Field { MemberNumber, Gift };

    // `enabled`: [Points] Start2 as read when the screen opened.
    GiftExchangeService(QSqlDatabase db, const Clock& clock, QString operatorName, bool enabled);

    bool enabled() const { return m_enabled; }
    // Every gift in the table's order.
    Result<QList<Gift>> gifts() const;

    // The checks in the screen's order against the stored member and gift,
    // writing nothing: the gift as stored.
    Result<Gift> check(const QString& memberNumber, const QString& pid) const;
    // The checks again under the write lock, then the points, one piece of
    // stock and the PointCashback row in one transaction.
    Result<GiftExchangeOutcome> exchange(const QString& memberNumber, const QString& pid) const;

    static QString confirmTitle();
    static QString confirmQuestion(const QString& memberNumber);
    static QString noMemberMessage();
    static QString noGiftMessage();
    static QString giftPointsMessage();
    static QString shortMessage();
    static QString outOfStockMessage();
    static QString disabledMessage();

private:
    Result<Gift> gift(const QString& pid) const;

    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_operator;
    bool m_enabled = false;
};
