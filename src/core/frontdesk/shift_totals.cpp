/*
 * Computes the figures of this till's current shift and formats them for the handover screen, the
 * shift receipt and the CLI. ShiftTotals::window finds where the shift starts: from the newest
 * Including row of this till, or from the configured first start. figures then runs one SUM
 * statement per record table over the window's stamps and this till, and folds the eleven returned
 * values into a ShiftFigures. The prepared statements live in a Statements block that every copy
 * of a ShiftTotals shares, so the window query and each sum statement are prepared once per block.
 * ShiftFigures::lines, labelledLines and receipt only format figures already summed.
 */
#include "core/frontdesk/shift_totals.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/shell/points_mode.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/kept_query.h"
#include "core/store/money.h"

namespace {

// Used when StartTime is absent, and through defaultFirstStart when its text cannot be read;
// defaultFirstStart dereferences the parse of this text without a check, so it must stay readable
// by DateTexts::parseDateTime.
const QString DefaultFirstStartText = QStringLiteral("2013/12/01 00:00:01");

QDateTime firstStartFrom(const Sysconfig& config)
{
    const QString text =
        config.readString(SysconfigKeys::UserConfiguration::StartTime, DefaultFirstStartText);
    const std::optional<QDateTime> parsed = DateTexts::parseDateTime(text.trimmed());
    // An unreadable configured text falls back to the default instead of failing, so the first
    // shift always has a start.
    return parsed ? *parsed : ShiftTotals::defaultFirstStart();
}

// A shift row's EndTime is written as a date-and-time text; an older row
// may carry only its digits.
std::optional<QDateTime> endOfRow(const QString& text)
{
    // The full date-and-time form is tried first; only when it fails are the digits gathered, with
    // every separator dropped.
    if (const std::optional<QDateTime> parsed = DateTexts::parseDateTime(text.trimmed())) {
        return parsed;
    }
    QString digits;
    for (const QChar c : text) {
        if (c.isDigit()) {
            digits += c;
        }
    }
    const QDateTime stamped = QDateTime::fromString(digits, QStringLiteral("yyyyMMddHHmmss"));
    // Both tests are needed: there must be exactly 14 digits, and they must form a real moment.
    // For example, 12 digits or a month of 13 give nullopt, which window() turns into an error.
    if (digits.size() == 14 && stamped.isValid()) {
        return stamped;
    }
    return std::nullopt;
}

QString whole(qint64 value)
{
    return QString::number(value);
}

}  // namespace

// The statements are prepared on first use and kept while a copy of the
// totals lives: the screen, the handover and the CLI each ask once or twice,
// but preparing them costs as much as summing a busy day.
struct ShiftTotals::Statements {
    QSqlDatabase db;
    KeptQuery window;
    // Per table below; after the start, from the start.
    KeptQuery sums[2][5];

    // Returns the kept statement, preparing it on the first call; a null result means preparing
    // failed, and `error` then holds why.
    QSqlQuery* prepared(KeptQuery& slot, const QString& sql, QString& error)
    {
        return slot.on(db, sql, &error);
    }
};

QString ShiftWindow::startStamp() const
{
    return DateTexts::timeStamp(start);
}

QString ShiftWindow::endStamp() const
{
    return DateTexts::timeStamp(end);
}

QString ShiftWindow::startText() const
{
    return DateTexts::dateTimeText(start);
}

QString ShiftWindow::endText() const
{
    return DateTexts::dateTimeText(end);
}

QString ShiftWindow::periodText() const
{
    return startText() + QStringLiteral(" - ") + endText();
}

QList<QPair<QString, QString>> ShiftFigures::lines() const
{
    // 上缴现金 repeats the cash income, so the screen shows all cash income as the cash handed over.
    return {
        {QStringLiteral("班次时段"), window.periodText()},
        {QStringLiteral("消费总额"), consumptionTotal.toString()},
        {QStringLiteral("存款总额"), depositTotal.toString()},
        {QStringLiteral("计次充值总额"), countRechargeMoney.toString()},
        {QStringLiteral("计次消费"), whole(countsConsumed)},
        {QStringLiteral("计次充值"), whole(countsRecharged)},
        {QStringLiteral("赠送积分"), whole(pointsGiven)},
        {QStringLiteral("使用积分"), whole(pointsUsed)},
        {QStringLiteral("现金收入"), cashIncome.toString()},
        {QStringLiteral("银行卡收入"), bankCardIncome.toString()},
        {QStringLiteral("上缴现金"), cashIncome.toString()},
    };
}

QList<QPair<QString, QString>> ShiftFigures::labelledLines() const
{
    const QString yuan = QStringLiteral(" 元");
    const QString times = QStringLiteral(" 次");
    const QString points = QStringLiteral(" 分");
    // One unit per entry of lines(), in the same order, and the period has none. Entries are
    // matched by index, so any reordering of lines() must be mirrored here.
    const QString units[] = {QString(), yuan,   yuan, yuan, times, times,
                             points,    points, yuan, yuan, yuan};
    QList<QPair<QString, QString>> labelled = lines();
    for (int i = 0; i < labelled.size(); ++i) {
        labelled[i].first += QStringLiteral("：");
        labelled[i].second += units[i];
    }
    return labelled;
}

ShiftHandoverReceipt ShiftFigures::receipt(const QString& serial, const QString& shiftName,
                                           const QString& operatorName, const QString& remark,
                                           bool printTicked) const
{
    ShiftHandoverReceipt receipt;
    receipt.serial = serial;
    receipt.shiftName = shiftName;
    receipt.start = window.startText();
    receipt.end = window.endText();
    receipt.consumptionTotal = consumptionTotal.toString();
    receipt.depositTotal = depositTotal.toString();
    receipt.countRechargeMoney = countRechargeMoney.toString();
    receipt.countsRecharged = whole(countsRecharged);
    receipt.countsConsumed = whole(countsConsumed);
    receipt.pointsGiven = whole(pointsGiven);
    receipt.pointsUsed = whole(pointsUsed);
    receipt.cashIncome = cashIncome.toString();
    receipt.bankCardIncome = bankCardIncome.toString();
    // The cash handed over is the cash income, as in lines().
    receipt.cashHandedOver = cashIncome.toString();
    receipt.operatorName = operatorName;
    receipt.remark = remark;
    receipt.printTicked = printTicked;
    return receipt;
}

// Both settings are read once here, so a later change to the config needs a new ShiftTotals.
ShiftTotals::ShiftTotals(QSqlDatabase db, const Sysconfig& config)
    : ShiftTotals(std::move(db), PointsMode::read(config).recordMode, firstStartFrom(config))
{
}

ShiftTotals::ShiftTotals(QSqlDatabase db, bool recordMode, QDateTime firstStart)
    : m_recordMode(recordMode),
      m_firstStart(std::move(firstStart)),
      m_statements(std::make_shared<Statements>())
{
    // Every copy of this ShiftTotals shares this block, so statements prepared through one copy
    // serve the others.
    m_statements->db = std::move(db);
}

QDateTime ShiftTotals::defaultFirstStart()
{
    return *DateTexts::parseDateTime(DefaultFirstStartText);
}

Result<ShiftWindow> ShiftTotals::window(const QDateTime& end) const
{
    QString error;
    QSqlQuery* query = m_statements->prepared(
        m_statements->window,
        QStringLiteral(
            "SELECT EndTime FROM Including WHERE TillName = ? ORDER BY SerialNo DESC LIMIT 1"),
        error);
    if (!query) {
        return Refusal::error(error);
    }
    // This till's last handover: the other tills' shifts are theirs.
    query->bindValue(0, Database::tillName(m_statements->db));
    if (!query->exec()) {
        const QString why = query->lastError().text();
        // finish() releases the kept statement's result set so the next call can run it again;
        // each exit path below does the same.
        query->finish();
        return Refusal::error(why);
    }
    ShiftWindow window;
    window.end = end;
    // With no shift row for this till yet, this is the first shift, which also counts records
    // stamped at the configured start itself.
    if (!query->next()) {
        query->finish();
        window.start = m_firstStart;
        window.startIncluded = true;
        return window;
    }
    const QString endText = query->value(0).toString();
    query->finish();
    const std::optional<QDateTime> previousEnd = endOfRow(endText);
    // An EndTime that neither form can read stops the totals with an error instead of guessing a
    // start.
    if (!previousEnd) {
        return Refusal::error(QStringLiteral("上一班次的结束时间无法识别: ") + endText);
    }
    window.start = *previousEnd;
    // The start is strict: a record stamped at the previous end's second already belongs to that
    // shift.
    window.startIncluded = false;
    return window;
}

Result<ShiftFigures> ShiftTotals::at(const QDateTime& end) const
{
    const Result<ShiftWindow> found = window(end);
    if (!found) {
        return found.refusal();
    }
    return figures(*found);
}

Result<ShiftFigures> ShiftTotals::figures(const ShiftWindow& window) const
{
    // One range scan on the stamp index of each table, of this till's rows
    // only; the points of both modes come from the same scans. Plain
    // statements, one per table: a single statement joining the five sums as
    // derived tables costs twice as much (each is materialised).
    struct Sum {
        QString table;
        QString column;
        QString sums;
    };
    static const Sum Sums[5] = {
        {QStringLiteral("ConsumerRecord"), QStringLiteral("AddDatetime"),
         QStringLiteral("SUM(CashPay), SUM(MCardPay), SUM(CreditCardPay), SUM(Points)")},
        {QStringLiteral("Deposit"), QStringLiteral("SerialNO"),
         QStringLiteral("SUM(Cash), SUM(Points)")},
        {QStringLiteral("Prepaid"), QStringLiteral("SerialNO1"),
         QStringLiteral("SUM(Amounts1), SUM(Times1), SUM(Points1)")},
        {QStringLiteral("ConsumerTimeRecord"), QStringLiteral("AddDateTime"),
         QStringLiteral("SUM(CTimes)")},
        {QStringLiteral("PointCashback"), QStringLiteral("SerialNO"),
         QStringLiteral("SUM(CAST(HowPoint AS BIGINT))")},
    };
    // Picks the set of kept statements. Index 1 uses >= for the first shift and 0 uses > for later
    // ones, so each comparison gets its own prepared statement and neither is prepared again.
    const int variant = window.startIncluded ? 1 : 0;
    const QString from = window.startIncluded ? QStringLiteral(" >= ?") : QStringLiteral(" > ?");
    // Records are compared by their 14-digit stamp texts, which sort in the same order as the
    // moments they stand for.
    const QString start = window.startStamp();
    const QString end = window.endStamp();
    const QString till = Database::tillName(m_statements->db);

    // Every value of the five rows, in the order above.
    QVariantList values;
    // All five tables must succeed: the first one that fails returns its error, and no figures are
    // returned.
    for (int i = 0; i < 5; ++i) {
        const Sum& sum = Sums[i];
        const QString sql = QStringLiteral("SELECT ") + sum.sums + QStringLiteral(" FROM ") +
                            sum.table + QStringLiteral(" WHERE ") + sum.column + from +
                            QStringLiteral(" AND ") + sum.column +
                            QStringLiteral(" <= ? AND TillName = ?");
        QString error;
        QSqlQuery* query = m_statements->prepared(m_statements->sums[variant][i], sql, error);
        if (!query) {
            return Refusal::error(error);
        }
        query->bindValue(0, start);
        query->bindValue(1, end);
        query->bindValue(2, till);
        // A SUM without GROUP BY yields one row even over no records, so a missing row counts as a
        // failure.
        if (!query->exec() || !query->next()) {
            const QString why = query->lastError().text();
            query->finish();
            return Refusal::error(why);
        }
        // Each table adds one value per SUM( in its list, so 4 for ConsumerRecord and 1 for
        // PointCashback, whose CAST sits inside one SUM. The indices below rely on this: 0–3
        // sales, 4–5 deposits, 6–8 count recharges, 9 counts consumed, 10 points used.
        const int columns = int(sum.sums.count(QStringLiteral("SUM(")));
        for (int c = 0; c < columns; ++c) {
            values << query->value(c);
        }
        query->finish();
    }
    // toLongLong gives 0 for a NULL sum, so a table with no records in the window counts as zero.
    const auto whole = [&](int at) { return values.at(at).toLongLong(); };

    ShiftFigures figures;
    figures.window = window;
    figures.cashPay = Money::fromColumn(values.at(0));
    figures.memberCardPay = Money::fromColumn(values.at(1));
    figures.bankCardPay = Money::fromColumn(values.at(2));
    figures.consumptionTotal = figures.cashPay + figures.memberCardPay + figures.bankCardPay;
    figures.depositTotal = Money::fromColumn(values.at(4));
    figures.countRechargeMoney = Money::fromColumn(values.at(6));
    figures.countsRecharged = whole(7);
    figures.countsConsumed = whole(9);
    // Record mode counts the points of deposits (5) and count recharges (8), otherwise those of
    // sales (3). For example, 20 deposit points and 30 recharge points give 50 in record mode,
    // whatever the sales carried.
    figures.pointsGiven = m_recordMode ? whole(5) + whole(8) : whole(3);
    figures.pointsUsed = whole(10);
    // For example, 100 in cash sales, 50 of count recharges and 200 of deposits give a cash income
    // of 350.
    figures.cashIncome = figures.cashPay + figures.countRechargeMoney + figures.depositTotal;
    figures.bankCardIncome = figures.bankCardPay;
    return figures;
}
