/*
 * Keeps the PointProSet gift table. gifts and byPid read it. add validates the panel's input and
 * inserts inside a transaction after a duplicate check. remove deletes by PID inside a transaction
 * after counting the rows again.
 */
#include "core/points/gift_service.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

#include "core/store/database.h"

namespace {

const QString SelectGifts =
    QStringLiteral("SELECT PID, PName, Quantity, Points, Explanation FROM PointProSet");

const QString LastGiftMessage = QStringLiteral("对不起, 最后一条礼品信息不允许删除.");
const QString AddFailed = QStringLiteral("对不起, 添加失败.");
const QString RemoveFailed = QStringLiteral("对不起, 删除失败.");

// Accepts one to NumberLength digits and nothing else: "-5", "+5", "1.5", "" and ten digits all
// give none.
std::optional<qint64> wholeNumber(const QString& text)
{
    static const QRegularExpression digits(
        QStringLiteral("^[0-9]{1,%1}$").arg(GiftService::NumberLength));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    return text.toLongLong();
}

// Column order as in SelectGifts; a null Points stays unset.
Gift giftFrom(const QSqlQuery& query)
{
    Gift gift{query.value(0).toString(), query.value(1).toString(), query.value(2).toLongLong(),
              std::nullopt, query.value(4).toString()};
    if (!query.value(3).isNull()) {
        gift.points = query.value(3).toLongLong();
    }
    return gift;
}

// Fails with the query's error text when the count cannot run.
Result<qint64> giftCount(QSqlDatabase db)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM PointProSet")) || !query.next()) {
        return Refusal::error(query.lastError().text());
    }
    return query.value(0).toLongLong();
}

}  // namespace

GiftService::GiftService(QSqlDatabase db) : m_db(std::move(db)) {}

Result<QList<Gift>> GiftService::gifts() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(SelectGifts + QStringLiteral(" ORDER BY rowid"))) {
        return Refusal::error(query.lastError().text());
    }
    QList<Gift> gifts;
    while (query.next()) {
        gifts << giftFrom(query);
    }
    return gifts;
}

Result<Gift> GiftService::byPid(const QString& pid) const
{
    QSqlQuery query(m_db);
    query.prepare(SelectGifts + QStringLiteral(" WHERE PID = ?"));
    query.addBindValue(pid);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    // NotFound is kept apart from errors, so add can tell a free number from a failed lookup.
    if (!query.next()) {
        return Refusal::notFound();
    }
    return giftFrom(query);
}

// Drops every whitespace character wherever it stands and capitalises ASCII a-z only: " ab 1c"
// becomes "AB1C", and other letters stay as typed.
QString GiftService::normalizedPid(const QString& text)
{
    QString pid;
    for (const QChar c : text) {
        if (c.isSpace()) {
            continue;
        }
        pid += (c >= u'a' && c <= u'z') ? c.toUpper() : c;
    }
    return pid;
}

Result<Gift> GiftService::add(const GiftInput& input)
{
    const QString pid = normalizedPid(input.pid);
    // Blank or whitespace-only input is refused before any database work.
    if (pid.isEmpty()) {
        return Refusal::refused(QStringLiteral("对不起, 请先礼品编号."), Field::Pid);
    }
    // The check and the insert under one lock: two tills cannot both add
    // the same number (the column is unique as well).
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(AddFailed);
    }
    const Result<Gift> existing = byPid(pid);
    // A gift already stored under this number is a duplicate, refused on the PID field.
    if (existing) {
        return Refusal::refused(duplicateMessage(), Field::Pid);
    }
    // A lookup that failed for any other reason is reported as an add failure.
    if (!existing.isNotFound()) {
        return Refusal::error(AddFailed);
    }
    const QString name = input.name.trimmed();
    if (name.isEmpty()) {
        return Refusal::refused(QStringLiteral("对不起, 请先礼品名称."), Field::Name);
    }
    const std::optional<qint64> quantity = wholeNumber(input.quantity.trimmed());
    // Zero is refused, as is text that is not a number.
    if (!quantity || *quantity <= 0) {
        return Refusal::refused(QStringLiteral("对不起, 请先正确输入礼品数量."), Field::Quantity);
    }
    // A gift without its price in points would be given away for nothing.
    const std::optional<qint64> points = wholeNumber(input.points.trimmed());
    if (!points || *points <= 0) {
        return Refusal::refused(QStringLiteral("对不起, 请先正确输入使用积分."), Field::Points);
    }
    // Stores the normalised number and the trimmed name and explanation.
    const Gift gift{pid, name, *quantity, *points, input.explanation.trimmed()};
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("INSERT INTO PointProSet (PID, PName, Quantity, Points, "
                       "Explanation) VALUES (?, ?, ?, ?, ?)"));
    query.addBindValue(gift.pid);
    query.addBindValue(gift.name);
    query.addBindValue(gift.quantity);
    query.addBindValue(*gift.points);
    query.addBindValue(gift.explanation);
    // A failed commit is reported the same way as a failed insert.
    if (!query.exec() || !transaction.commit()) {
        return Refusal::error(AddFailed);
    }
    return gift;
}

// No transaction here; remove counts again before it deletes.
Result<> GiftService::checkRemovable() const
{
    const Result<qint64> count = giftCount(m_db);
    if (!count) {
        return count.refusal();
    }
    // With one gift stored, or none, the answer is the same refusal.
    if (*count < 2) {
        return Refusal::refused(LastGiftMessage);
    }
    return {};
}

Result<> GiftService::remove(const QString& pid)
{
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(RemoveFailed);
    }
    // Counted again inside the transaction, after the screen's check.
    const Result<qint64> count = giftCount(m_db);
    if (!count) {
        return Refusal::error(RemoveFailed);
    }
    if (*count < 2) {
        return Refusal::refused(LastGiftMessage);
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM PointProSet WHERE PID = ?"));
    query.addBindValue(pid);
    if (!query.exec()) {
        return Refusal::error(RemoveFailed);
    }
    // The count comes first, so with one gift stored even an unknown PID gets the last-gift
    // refusal; otherwise an unknown PID gives NotFound.
    if (query.numRowsAffected() == 0) {
        return Refusal::notFound();
    }
    if (!transaction.commit()) {
        return Refusal::error(RemoveFailed);
    }
    return {};
}
