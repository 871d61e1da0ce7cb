/*
 * Exchanges member points for one piece of a gift. check runs the screen's refusals in order
 * without writing: enabled, member, gift chosen, gift found, price set, enough points, stock.
 * exchange opens a transaction and runs check again inside it. It then takes the points and one
 * piece of stock through ColumnMove, inserts a PointCashback row and rereads the gift and member,
 * so the outcome shows the stored figures. It commits only after all of that has succeeded.
 */
#include "core/points/gift_exchange_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/members/member_lookup.h"
#include "core/points/point_cashback_record.h"
#include "core/points/points_spending.h"
#include "core/store/column_move.h"
#include "core/store/database.h"

namespace {

using Field = GiftExchangeService::Field;

// Reads the columns in GiftColumns order.
Gift giftFrom(const QSqlQuery& query)
{
    Gift gift;
    gift.pid = query.value(0).toString();
    gift.name = query.value(1).toString();
    gift.quantity = query.value(2).toLongLong();
    // A null Points stays unset, which check refuses.
    if (!query.value(3).isNull()) {
        gift.points = query.value(3).toLongLong();
    }
    gift.explanation = query.value(4).toString();
    return gift;
}

// Wraps an unexpected failure for this member under the exchange's name.
Refusal failed(const QString& number, const QString& detail)
{
    return PointsSpending::failed(number, QStringLiteral("兑换礼品"), detail);
}

const QString GiftColumns = QStringLiteral("PID, PName, Quantity, Points, Explanation");

}  // namespace

// enabled is fixed at construction; a later change of the setting is not seen here.
GiftExchangeService::GiftExchangeService(QSqlDatabase db, const Clock& clock, QString operatorName,
                                         bool enabled)
    : m_db(std::move(db)), m_clock(clock), m_operator(std::move(operatorName)), m_enabled(enabled)
{
}

QString GiftExchangeService::confirmTitle()
{
    return QStringLiteral("积分兑换礼品");
}

QString GiftExchangeService::confirmQuestion(const QString& memberNumber)
{
    return QStringLiteral("您正在为会员 ''") + memberNumber +
           QStringLiteral("'' 进行积分兑换礼品，是否继续?");
}

QString GiftExchangeService::noMemberMessage()
{
    return QStringLiteral("对不起, 未查询到会员信息, 请核查后再操作!");
}

QString GiftExchangeService::noGiftMessage()
{
    return QStringLiteral("对不起, 请先选择要兑换的礼品!");
}

QString GiftExchangeService::giftPointsMessage()
{
    return QStringLiteral("对不起, 该礼品的使用积分未正确设置, 请先在礼品设置中更正!");
}

QString GiftExchangeService::shortMessage()
{
    return QStringLiteral("对不起, 会员积分数不足, 请重新输入!");
}

QString GiftExchangeService::outOfStockMessage()
{
    return QStringLiteral("对不起, 礼品数量不足!");
}

QString GiftExchangeService::disabledMessage()
{
    return QStringLiteral("对不起, 积分兑换礼品功能未启用!");
}

Result<QList<Gift>> GiftExchangeService::gifts() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Ordered by rowid, as GiftService::gifts is.
    if (!query.exec(QStringLiteral("SELECT ") + GiftColumns +
                    QStringLiteral(" FROM PointProSet ORDER BY rowid"))) {
        return Refusal::error(query.lastError().text());
    }
    QList<Gift> gifts;
    while (query.next()) {
        gifts.append(giftFrom(query));
    }
    return gifts;
}

Result<Gift> GiftExchangeService::gift(const QString& pid) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT ") + GiftColumns +
                  QStringLiteral(" FROM PointProSet WHERE PID = ?"));
    query.addBindValue(pid);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    // A missing PID row is a refusal on the gift field, not an error.
    if (!query.next()) {
        return Refusal::refused(noGiftMessage(), Field::Gift);
    }
    return giftFrom(query);
}

Result<Gift> GiftExchangeService::check(const QString& memberNumber, const QString& pid) const
{
    // A disabled feature is refused before the member is looked up.
    if (!m_enabled) {
        return Refusal::refused(disabledMessage());
    }
    const Result<MemberRecord> member = PointsSpending::member(
        m_db, PointsSpending::memberNumber(memberNumber), noMemberMessage(), Field::MemberNumber);
    if (!member) {
        return member.refusal();
    }
    // An empty PID is refused without a query.
    if (pid.isEmpty()) {
        return Refusal::refused(noGiftMessage(), Field::Gift);
    }
    const Result<Gift> found = gift(pid);
    if (!found) {
        return found.refusal();
    }
    // A gift whose points were left empty or negative is no price to take.
    if (!found->points || *found->points < 0) {
        return Refusal::refused(giftPointsMessage(), Field::Gift);
    }
    // Equal points pass: 100 points for a 100-point gift leaves 0.
    if (member->points < *found->points) {
        return Refusal::refused(shortMessage(), Field::Gift);
    }
    // A null Quantity reads 0 and so counts as out of stock.
    if (found->quantity <= 0) {
        return Refusal::refused(outOfStockMessage(), Field::Gift);
    }
    return found;
}

Result<GiftExchangeOutcome> GiftExchangeService::exchange(const QString& memberNumber,
                                                          const QString& pid) const
{
    const QString number = PointsSpending::memberNumber(memberNumber);
    // The time is read once, before the transaction, and used for the record.
    const QDateTime at = m_clock.now();
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(number, transaction.errorString());
    }
    // Checked again inside the transaction, so a change made by another till since the screen's
    // check is seen.
    const Result<Gift> checked = check(memberNumber, pid);
    if (!checked) {
        return checked.refusal();
    }
    // check has made sure points is set, so the fallback 0 is never used.
    const qint64 price = checked->points.value_or(0);
    // Takes price from Points1 of the CustomerInfo row whose CardsName1 is the number, with
    // shortMessage as its refusal.
    const Result<> points = ColumnMove(m_db, QStringLiteral("CustomerInfo"),
                                       QStringLiteral("Points1"), QStringLiteral("CardsName1"))
                                .take(number, price, Refusal::refused(shortMessage(), Field::Gift));
    if (!points) {
        // A refusal goes back as it is and keeps its field; any other failure is wrapped by
        // failed.
        return points.refusal().isRefused() ? points.refusal()
                                            : failed(number, points.refusal().message);
    }
    // One piece, taken from the stock as stored, never from a figure shown.
    const Result<> stock =
        ColumnMove(m_db, QStringLiteral("PointProSet"), QStringLiteral("Quantity"),
                   QStringLiteral("PID"))
            .take(checked->pid, 1, Refusal::refused(outOfStockMessage(), Field::Gift));
    if (!stock) {
        return stock.refusal().isRefused() ? stock.refusal()
                                           : failed(number, stock.refusal().message);
    }
    // The price goes in as decimal text, 100 as "100", together with the gift's name.
    const PointCashbackRecord record{number, PointCashbackRecord::giftBehavior(),
                                     QString::number(price), checked->name, m_operator};
    const Result<QString> serial = record.insert(m_db, at);
    if (!serial) {
        return failed(number, serial.refusal().message);
    }
    // Read inside the transaction, so the outcome carries the stock and points just written.
    const Result<Gift> after = gift(checked->pid);
    const Result<MemberRecord> member = MemberLookup(m_db).byNumber(number);
    if (!after || !member) {
        return failed(number, QString());
    }
    // The commit comes last, and every earlier return skips it.
    if (!transaction.commit()) {
        return failed(number, transaction.errorString());
    }
    GiftExchangeOutcome outcome;
    outcome.message =
        QStringLiteral("恭喜您, 会员 ''") + number + QStringLiteral("'' 的积分兑换礼品成功!");
    outcome.memberNumber = number;
    outcome.gift = *after;
    outcome.points = member->points;
    outcome.serial = *serial;
    return outcome;
}
