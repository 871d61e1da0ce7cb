#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"
#include "core/points/gift_exchange_service.h"

// The entry panel, as typed.
struct GiftInput {
    QString pid;
    QString name;
    QString quantity;
    QString points;
    QString explanation;
};

// The gift table: listed in stored order, added whole, deleted one at a
// time but never the last one. A gift is not edited; stock moves only by
// exchanges.
class GiftService {
public:
    enum class Field { Pid, Name, Quantity, Points };

    // Nine digits: a whole number well inside the column's range.
    static constexpr int NumberLength = 9;

    static QString addedMessage() { return QStringLiteral("恭喜, 操作成功."); }
    static QString deleteTitle() { return QStringLiteral("删除确认"); }
    static QString deleteQuestion() { return QStringLiteral("您正在删除一条礼品信息，是否继续?"); }
    static QString duplicateMessage()
    {
        return QStringLiteral("对不起, 礼品编号有重复,请重新输入.");
    }

    explicit GiftService(QSqlDatabase db);

    // Every gift in stored order.
    Result<QList<Gift>> gifts() const;
    // NotFound when no gift has this number.
    Result<Gift> byPid(const QString& pid) const;

    // The gift number as kept: blanks dropped, a-z in capitals.
    static QString normalizedPid(const QString& text);

    // Refusals in the panel's order (number, duplicate, name, quantity,
    // points); the value is the stored gift.
    Result<Gift> add(const GiftInput& input);
    // Refused (no question) while fewer than two gifts are stored.
    Result<> checkRemovable() const;
    // The count is checked again under the write lock.
    Result<> remove(const QString& pid);

private:
    QSqlDatabase m_db;
};
