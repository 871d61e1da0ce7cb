#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "core/common/decimal.h"
#include "core/common/result.h"

// One count recharge package: the money it costs and the uses it adds.
struct RechargeWay {
    qint64 id = 0;
    Decimal amount;  // yuan, whole
    qint64 times = 0;
    QString notes;  // the display name, built when the package was added
};

// The package entry panel, as typed.
struct RechargeWayInput {
    QString amount;
    QString times;
    QString description;
};

// The packages of the count recharge: kept in stored order, added with
// their composed display name, never all deleted once one exists.
class RechargeWayService {
public:
    enum class Field { Amount, Times, Description };

    static inline const QString AddedMessage = QStringLiteral("恭喜, 操作成功.");
    static inline const QString DeleteQuestion =
        QStringLiteral("您正在删除一条会员计次充值方式，是否继续?");

    explicit RechargeWayService(QSqlDatabase db);

    // Every package in stored order.
    Result<QList<RechargeWay>> list() const;
    // NotFound when no package has the key.
    Result<RechargeWay> byId(qint64 id) const;
    // The first package (in stored order) of that display name; NotFound.
    Result<RechargeWay> byName(const QString& notes) const;

    // "充值50元赠送1次消费", with "(description)" when one is given.
    static QString displayName(qint64 amount, qint64 times, const QString& description);

    // Refusals in the panel's order; the value is the stored package. The
    // count recharge needs whole numbers, so other texts are refused here.
    Result<RechargeWay> add(const RechargeWayInput& input);
    // The last package stays: refused (untimed) while it is the only one; a
    // refusal without message when there is none at all.
    Result<> remove(qint64 id);

private:
    QSqlDatabase m_db;
};
