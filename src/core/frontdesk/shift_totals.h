#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/receipts/receipt_input.h"

class Sysconfig;

// The stretch of time one shift covers. Records are picked by their 14-digit
// stamps: after the previous shift's end (strictly, so a record stamped at
// that very second is counted in the previous shift only) up to and
// including the end. The first shift ever starts at the configured start,
// that second included.
struct ShiftWindow {
    QDateTime start;
    QDateTime end;
    bool startIncluded = true;  // only when no shift was handed over yet

    QString startStamp() const;  // yyyyMMddHHmmss
    QString endStamp() const;
    QString startText() const;  // yyyy/MM/dd HH:mm:ss
    QString endText() const;
    // "班次时段：": start + " - " + end
    QString periodText() const;
};

// Every figure the handover screen, the shift row, the shift receipt and
// `shift totals` show, summed in SQL over the stored fen and counts.
struct ShiftFigures {
    ShiftWindow window;
    Decimal consumptionTotal;    // 消费总额 = the three parts below
    Decimal cashPay;             // of which paid in cash
    Decimal memberCardPay;       // of which paid by member card
    Decimal bankCardPay;         // of which paid by bank card
    Decimal depositTotal;        // 存款总额
    Decimal countRechargeMoney;  // 计次充值总额
    qint64 countsConsumed = 0;   // 计次消费
    qint64 countsRecharged = 0;  // 计次充值
    qint64 pointsGiven = 0;      // 赠送积分
    qint64 pointsUsed = 0;       // 使用积分
    Decimal cashIncome;          // 现金收入 = sales cash + count recharges + deposits
    Decimal bankCardIncome;      // 银行卡收入 = sales bank card

    // (name, value) in the screen's order, values as shortest texts without
    // units: 班次时段, 消费总额, 存款总额, 计次充值总额, 计次消费, 计次充值,
    // 赠送积分, 使用积分, 现金收入, 银行卡收入, 上缴现金. The CLI prints
    // these as they are.
    QList<QPair<QString, QString>> lines() const;
    // The same as the screen labels them: ("消费总额：", "135.5 元"), ...
    QList<QPair<QString, QString>> labelledLines() const;

    ShiftHandoverReceipt receipt(const QString& serial, const QString& shiftName,
                                 const QString& operatorName, const QString& remark,
                                 bool printTicked) const;
};

// The totals of this till's shift that ends at a given moment: its records
// and its handovers only (TillName, Database::tillName). Points given follow
// PointsMode::read(config).recordMode, the same reading the till and the
// deposits use: on, the points of deposits and count recharges; off (and
// absent), the points of sales.
class ShiftTotals {
public:
    // Reads [Points] RecordMode and [UserConfiguration] StartTime now.
    ShiftTotals(QSqlDatabase db, const Sysconfig& config);
    ShiftTotals(QSqlDatabase db, bool recordMode, QDateTime firstStart);

    // "2013/12/01 00:00:01": where the first shift starts when
    // [UserConfiguration] StartTime is absent or unreadable.
    static QDateTime defaultFirstStart();

    // From the EndTime of this till's newest shift row (rows by SerialNo,
    // newest first), or the configured first start, to `end`.
    Result<ShiftWindow> window(const QDateTime& end) const;
    // window(end), then figures(window).
    Result<ShiftFigures> at(const QDateTime& end) const;
    Result<ShiftFigures> figures(const ShiftWindow& window) const;

    bool recordMode() const { return m_recordMode; }

private:
    struct Statements;

    bool m_recordMode = false;
    QDateTime m_firstStart;
    std::shared_ptr<Statements> m_statements;
};
