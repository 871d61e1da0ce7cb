/*
 * Manages the RechargeWay rows, each an amount, a count of uses given with it, and a display name.
 * list, byId and byName share the SelectWays text and map rows with wayFrom. add checks the two
 * typed numbers and composes Notes1 with displayName. It inserts in a transaction and returns the
 * new row from its input values. remove counts and deletes under one transaction and refuses to
 * delete the last row.
 */
#include "core/members/recharge_way_service.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>

#include "core/store/database.h"
#include "core/store/money.h"

namespace {

// Nine digits, as many as the panel's fields hold: the money fits in fen
// and the uses in a count with room to spare.
std::optional<qint64> wholeNumber(const QString& text)
{
    // Only 1 to 9 ASCII digits, with no sign or blanks. "007" passes and gives 7, while
    // "1234567890" is refused.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    return text.toLongLong();
}

RechargeWay wayFrom(const QSqlQuery& query)
{
    // The indices follow SelectWays: ID, Amounts1, Times1, Notes1.
    return {query.value(0).toLongLong(), Money::fromColumn(query.value(1)),
            query.value(2).toLongLong(), query.value(3).toString()};
}

const QString SelectWays = QStringLiteral("SELECT ID, Amounts1, Times1, Notes1 FROM RechargeWay");

}  // namespace

RechargeWayService::RechargeWayService(QSqlDatabase db) : m_db(std::move(db)) {}

Result<QList<RechargeWay>> RechargeWayService::list() const
{
    QSqlQuery query(m_db);
    // The rows are only read once in order, so forward-only suffices.
    query.setForwardOnly(true);
    if (!query.exec(SelectWays + QStringLiteral(" ORDER BY ID"))) {
        return Refusal::error(query.lastError().text());
    }
    QList<RechargeWay> ways;
    while (query.next()) {
        ways << wayFrom(query);
    }
    return ways;
}

Result<RechargeWay> RechargeWayService::byId(qint64 id) const
{
    QSqlQuery query(m_db);
    query.prepare(SelectWays + QStringLiteral(" WHERE ID = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        return Refusal::notFound();
    }
    return wayFrom(query);
}

Result<RechargeWay> RechargeWayService::byName(const QString& notes) const
{
    QSqlQuery query(m_db);
    // When several ways share a name, the one with the lowest ID is returned.
    query.prepare(SelectWays + QStringLiteral(" WHERE Notes1 = ? ORDER BY ID LIMIT 1"));
    query.addBindValue(notes);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        return Refusal::notFound(QStringLiteral("对不起, 没有名为 %1 的充值方式.").arg(notes));
    }
    return wayFrom(query);
}

QString RechargeWayService::displayName(qint64 amount, qint64 times, const QString& description)
{
    // The parsed numbers are used, so an amount typed as "0100" is named 100. A description is
    // appended in parentheses only when it is not empty.
    QString name = QStringLiteral("充值%1元赠送%2次消费").arg(amount).arg(times);
    if (!description.isEmpty()) {
        name += QLatin1Char('(') + description + QLatin1Char(')');
    }
    return name;
}

Result<RechargeWay> RechargeWayService::add(const RechargeWayInput& input)
{
    const QString amountText = input.amount.trimmed();
    const QString timesText = input.times.trimmed();
    if (amountText.isEmpty()) {
        return Refusal::refused(QStringLiteral("对不起, 请输入充值金额."), Field::Amount);
    }
    if (timesText.isEmpty()) {
        return Refusal::refused(QStringLiteral("对不起, 请输入赠送消费次数."), Field::Times);
    }
    const std::optional<qint64> amount = wholeNumber(amountText);
    if (!amount) {
        return Refusal::refused(QStringLiteral("对不起, 充值金额只能是整数."), Field::Amount);
    }
    const std::optional<qint64> times = wholeNumber(timesText);
    // An amount of 0 is accepted, but the count given must be at least 1.
    if (!times || *times == 0) {
        return Refusal::refused(QStringLiteral("对不起, 赠送消费次数只能是大于0的整数."),
                                Field::Times);
    }
    // A refusal from the money conversion is passed on unchanged.
    const Result<QVariant> fen = Money::toColumn(Decimal::fromInt(*amount));
    if (!fen) {
        return fen.refusal();
    }
    const QString notes = displayName(*amount, *times, input.description.trimmed());
    const QString failed = QStringLiteral("对不起, 添加失败.");
    // On its own, SQLite commits an INSERT ... RETURNING only when the
    // statement is finished, after its row was read, so a failed commit (a
    // full disk) would go unseen: it runs in a Transaction whose commit is
    // checked.
    Transaction transaction(m_db);
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("INSERT INTO RechargeWay (Amounts1, Times1, Notes1) VALUES (?, ?, ?) "
                       "RETURNING ID"));
    query.addBindValue(*fen);
    query.addBindValue(*times);
    query.addBindValue(notes);
    // A failed begin, exec or a missing returned row all give the same failure message.
    if (!transaction.isActive() || !query.exec() || !query.next()) {
        return Refusal::error(failed);
    }
    const qint64 id = query.value(0).toLongLong();
    // The statement is finished before committing, as the comment above requires.
    query.finish();
    if (!transaction.commit()) {
        return Refusal::error(failed);
    }
    // The result is built from the checked input and the returned ID, not read back from the
    // table.
    return RechargeWay{id, Decimal::fromInt(*amount), *times, notes};
}

Result<> RechargeWayService::remove(qint64 id)
{
    const QString failed = QStringLiteral("对不起, 删除失败.");
    // The count and the delete under one lock: two tills cannot each
    // delete one of the last two.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failed);
    }
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM RechargeWay")) || !query.next()) {
        return Refusal::error(failed);
    }
    const qint64 count = query.value(0).toLongLong();
    // No rows at all gives a refusal with no message.
    if (count == 0) {
        return Refusal::refused(QString());
    }
    if (count == 1) {
        // This refusal is untimed, so it stays until dismissed.
        return Refusal::refused(QStringLiteral("对不起, 最后一条存款方式不允许删除."),
                                Refusal::NoField, Refusal::Untimed);
    }
    query.prepare(QStringLiteral("DELETE FROM RechargeWay WHERE ID = ?"));
    query.addBindValue(id);
    if (!query.exec()) {
        return Refusal::error(failed);
    }
    // An unknown ID returns NotFound before commit, so nothing is committed.
    if (query.numRowsAffected() == 0) {
        return Refusal::notFound();
    }
    if (!transaction.commit()) {
        return Refusal::error(failed);
    }
    return {};
}
