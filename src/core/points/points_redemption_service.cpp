/*
 * Redeems a member's points either for money on the stored-value balance or for uses of a count
 * card. The constructor fixes the kind and copies the matching step and switch from PointsRates,
 * so rates changed afterwards are not seen. check() validates in the screen's order and works out
 * the value to credit. redeem() opens a transaction first and runs check() again inside it. It
 * then takes the points, credits Balance in fen or Budget1 in uses, inserts the PointCashback row,
 * reads the stored figures back and commits. The message and note builders produce the texts the
 * screens show.
 */
#include "core/points/points_redemption_service.h"

#include <QSqlQuery>
#include <QVariant>
#include <optional>

#include "core/members/member_lookup.h"
#include "core/points/point_cashback_record.h"
#include "core/points/points_spending.h"
#include "core/store/column_move.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = PointsRedemptionService::Field;

// Digits only, at most PointsLength of them; nullopt for anything else.
std::optional<qint64> pointsValue(const QString& text)
{
    // Twelve digits at most keeps toLongLong inside qint64.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > PointsRedemptionService::PointsLength) {
        return std::nullopt;
    }
    for (const QChar c : trimmed) {
        if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
    }
    return trimmed.toLongLong();
}

}  // namespace

PointsRedemptionService::PointsRedemptionService(QSqlDatabase db, const Clock& clock,
                                                 QString operatorName, Kind kind,
                                                 const PointsRates& rates)
    : m_db(std::move(db)),
      m_clock(clock),
      m_operator(std::move(operatorName)),
      m_kind(kind),
      m_step(kind == Kind::Cash ? rates.cash : rates.uses),
      m_enabled(kind == Kind::Cash ? rates.cashOn : rates.usesOn)
{
}

QString PointsRedemptionService::word() const
{
    return m_kind == Kind::Cash ? QStringLiteral("返现") : QStringLiteral("返次");
}

QString PointsRedemptionService::behavior() const
{
    return m_kind == Kind::Cash ? PointCashbackRecord::cashBehavior()
                                : PointCashbackRecord::usesBehavior();
}

QString PointsRedemptionService::note() const
{
    const QString middle =
        m_kind == Kind::Cash ? QStringLiteral(" 积分返现 ") : QStringLiteral(" 积分返 ");
    const QString unit =
        m_kind == Kind::Cash ? QStringLiteral(" 元。") : QStringLiteral(" 次消费。");
    // The raw key texts are used untrimmed. With pointsText "100" and valueText "5", the cash note
    // reads as the header's example.
    return QStringLiteral("*  ") + m_step.pointsText + middle + m_step.valueText + unit +
           QStringLiteral("(使用积分数必须是 ") + m_step.pointsText + QStringLiteral(" 的倍数)");
}

qint64 PointsRedemptionService::preview(const QString& pointsText) const
{
    const std::optional<qint64> spent = pointsValue(pointsText);
    // "abc" and "" give 0. With a 100-points-to-5 step, "250" gives 10 even though 250 would be
    // refused as not a multiple.
    return spent ? m_step.preview(*spent) : 0;
}

QString PointsRedemptionService::confirmTitle() const
{
    return m_kind == Kind::Cash ? QStringLiteral("积分返现") : QStringLiteral("积分返次");
}

QString PointsRedemptionService::confirmQuestion(const QString& memberNumber) const
{
    // The two questions differ in their comma, as the screens always had them.
    return QStringLiteral("您正在为会员 ''") + memberNumber +
           (m_kind == Kind::Cash ? QStringLiteral("'' 进行积分返现，是否继续?")
                                 : QStringLiteral("'' 进行积分返次, 是否继续?"));
}

QString PointsRedemptionService::noMemberMessage()
{
    return QStringLiteral("对不起, 未查询到会员信息, 请核查后再操作!");
}

QString PointsRedemptionService::zeroPointsMessage()
{
    return QStringLiteral("对不起, 您输入的使用积分数为0或为空, 请重新输入!");
}

QString PointsRedemptionService::notNumberMessage()
{
    return QStringLiteral("对不起, 请先正确输入使用积分.");
}

QString PointsRedemptionService::shortMessage()
{
    return QStringLiteral("对不起, 会员积分数不足, 请重新输入!");
}

QString PointsRedemptionService::notMultipleMessage() const
{
    // Unlike note(), the message trims the points text.
    return QStringLiteral("对不起, 使用积分数非 ") + m_step.pointsText.trimmed() +
           QStringLiteral(" 的倍数, 请重新输入!");
}

QString PointsRedemptionService::disabledMessage() const
{
    return m_kind == Kind::Cash ? QStringLiteral("对不起, 积分返现功能未启用!")
                                : QStringLiteral("对不起, 积分返次功能未启用!");
}

Refusal PointsRedemptionService::failed(const QString& number, const QString& detail) const
{
    return PointsSpending::failed(number, word(), detail);
}

Result<qint64> PointsRedemptionService::check(const QString& memberNumber,
                                              const QString& pointsText) const
{
    // The order is: switch, stored member, empty or "0", digits, zero value, shortage, rate,
    // multiple, value. Every refusal after the member check carries Field::Points so the screen
    // focuses that field.
    if (!m_enabled) {
        return Refusal::refused(disabledMessage());
    }
    const Result<MemberRecord> member = PointsSpending::member(
        m_db, PointsSpending::memberNumber(memberNumber), noMemberMessage(), Field::MemberNumber);
    if (!member) {
        return member.refusal();
    }
    const QString text = pointsText.trimmed();
    // Only the literal "0" is caught here; "000" passes pointsValue as 0 and is caught just below.
    if (text.isEmpty() || text == QStringLiteral("0")) {
        return Refusal::refused(zeroPointsMessage(), Field::Points);
    }
    const std::optional<qint64> spent = pointsValue(text);
    if (!spent) {
        return Refusal::refused(notNumberMessage(), Field::Points);
    }
    if (*spent == 0) {
        return Refusal::refused(zeroPointsMessage(), Field::Points);
    }
    // The shortage is checked before the rate, so a member with too few points sees the shortage
    // message even while no rate is set.
    if (member->points < *spent) {
        return Refusal::refused(shortMessage(), Field::Points);
    }
    // No rate, nothing to divide by: refused before the multiple check.
    if (!m_step.usable()) {
        return Refusal::refused(m_kind == Kind::Cash ? PointsRates::cashStepUnusableMessage()
                                                     : PointsRates::usesStepUnusableMessage(),
                                Field::Points);
    }
    if (!m_step.isMultiple(*spent)) {
        return Refusal::refused(notMultipleMessage(), Field::Points);
    }
    const std::optional<qint64> value = m_step.valueFor(*spent);
    // A cash value must also convert to fen. A value that valueFor cannot compute, or that
    // Money::toFen rejects, is refused with the not-a-number message.
    if (!value || (m_kind == Kind::Cash && !Money::toFen(Decimal::fromInt(*value)))) {
        return Refusal::refused(notNumberMessage(), Field::Points);
    }
    return *value;
}

Result<PointsRedemptionOutcome> PointsRedemptionService::redeem(const QString& memberNumber,
                                                                const QString& pointsText) const
{
    // The number is normalised once and used for every write and the read-back.
    const QString number = PointsSpending::memberNumber(memberNumber);
    // The time is taken before the transaction opens; the record derives its serial from it.
    const QDateTime at = m_clock.now();
    // The checks run under the write lock, so the member they passed is the
    // member the redemption is written for.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(number, transaction.errorString());
    }
    // check() reads the member again inside the transaction, which ties its result to the rows
    // written below.
    const Result<qint64> value = check(memberNumber, pointsText);
    if (!value) {
        return value.refusal();
    }
    // check() has already accepted this text through pointsValue, so the fallback is not reached.
    const qint64 spent = pointsValue(pointsText).value_or(0);

    const QString table = QStringLiteral("CustomerInfo");
    const QString key = QStringLiteral("CardsName1");
    // take() is given the shortage refusal to return when the points fall short. A refused result
    // is passed on as it stands; any other failure is wrapped into the failure message with its
    // detail.
    const Result<> points =
        ColumnMove(m_db, table, QStringLiteral("Points1"), key)
            .take(number, spent, Refusal::refused(shortMessage(), Field::Points));
    if (!points) {
        return points.refusal().isRefused() ? points.refusal()
                                            : failed(number, points.refusal().message);
    }
    Result<> credited = Result<>::success();
    if (m_kind == Kind::Cash) {
        // The conversion succeeded in check(), but its fen value is needed here for the credit.
        const Result<qint64> fen = Money::toFen(Decimal::fromInt(*value));
        if (!fen) {
            return Refusal::refused(notNumberMessage(), Field::Points);
        }
        // Balance moves in fen; Budget1 below moves in whole uses.
        credited = ColumnMove(m_db, table, QStringLiteral("Balance"), key).add(number, *fen);
    } else {
        credited = ColumnMove(m_db, table, QStringLiteral("Budget1"), key).add(number, *value);
    }
    if (!credited) {
        return failed(number, credited.refusal().message);
    }
    // Points and value are stored as decimal text; for cash the value is whole yuan, not fen.
    const PointCashbackRecord record{number, behavior(), QString::number(spent),
                                     QString::number(*value), m_operator};
    const Result<QString> serial = record.insert(m_db, at);
    if (!serial) {
        return failed(number, serial.refusal().message);
    }

    PointsRedemptionOutcome outcome;
    // The figures are read back inside the transaction, so the outcome shows what this redemption
    // wrote.
    QSqlQuery stored(m_db);
    stored.prepare(
        QStringLiteral("SELECT Points1, Balance, Budget1 FROM CustomerInfo WHERE CardsName1 = ?"));
    stored.addBindValue(number);
    if (!stored.exec() || !stored.next()) {
        return failed(number, QString());
    }
    outcome.points = stored.value(0).toLongLong();
    outcome.balance = Money::fromColumn(stored.value(1));
    outcome.counts = stored.value(2).toLongLong();
    stored.finish();
    // The success message and outcome are built only after the commit succeeds.
    if (!transaction.commit()) {
        return failed(number, transaction.errorString());
    }
    outcome.message = QStringLiteral("恭喜您, 会员 ''") + number + QStringLiteral("'' 的积分") +
                      word() + QStringLiteral("成功!");
    outcome.memberNumber = number;
    outcome.spent = spent;
    outcome.credited = *value;
    outcome.serial = *serial;
    return outcome;
}
