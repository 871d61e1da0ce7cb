/*
 * Sells a package of uses to a member whose card is not the value-only type, and prices packages
 * for the screen. load() reads the member's card type, name, level, remaining count and points,
 * then the chosen package; check() runs only that, while recharge() runs it again inside the
 * transaction before writing the Prepaid row and moving Budget1 and, when points are earned,
 * Points1 through ColumnMove on the stored values. The figures after are read back before the
 * commit, and the receipt is filled only once the commit succeeds. PointsRule, built from the
 * config, decides the points that both quote() and recharge() use.
 */
#include "core/members/count_recharge_service.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/members/recharge_way_service.h"
#include "core/shell/points_mode.h"
#include "core/shell/sysconfig.h"
#include "core/store/column_move.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

// The one card type checkCardType refuses; any other text, an empty one included, passes.
const QString ValueOnlyCard = QStringLiteral("储值/折扣卡");

}  // namespace

// What load() hands recharge(): the member's figures before the recharge and the package read by
// its key.
struct CountRechargeService::Loaded {
    QString name;
    QString level;
    qint64 remaining = 0;
    qint64 points = 0;
    RechargeWay way;
};

// RecordYuan falls back to 1000 and RecordPoint to 1 when the config gives no value; earns follows
// the points mode's deposit setting.
CountRechargeService::PointsRule CountRechargeService::PointsRule::from(const Sysconfig& config)
{
    PointsRule rule;
    rule.earns = PointsMode::read(config).onDeposit();
    rule.recordYuan = config.readInteger(SysconfigKeys::Points::RecordYuan, 1000);
    rule.recordPoint = config.readInteger(SysconfigKeys::Points::RecordPoint, 1);
    return rule;
}

qint64 CountRechargeService::PointsRule::pointsFor(const Decimal& amount) const
{
    // A RecordYuan of 0 would divide by zero: such a setting earns nothing.
    if (!earns || recordYuan <= 0) {
        return 0;
    }
    // Example: amount 2500.50, RecordYuan 1000, RecordPoint 2: the whole quotient is 2, so 4
    // points.
    return Decimal::intDiv(amount, Decimal::fromInt(recordYuan)) * recordPoint;
}

CountRechargeService::CountRechargeService(QSqlDatabase db, const Clock& clock, QString loginUser,
                                           PointsRule points)
    : m_db(std::move(db)), m_clock(clock), m_loginUser(std::move(loginUser)), m_points(points)
{
}

Result<> CountRechargeService::checkCardType(const QString& cardType)
{
    if (cardType == ValueOnlyCard) {
        // The refusal focuses the member number field.
        return Refusal::refused(NoCountMessage, Field::MemberNo);
    }
    return {};
}

QString CountRechargeService::question(const QString& memberNo, qint64 times)
{
    // Example: member "A01" and 10 times give "您正在为 A01 会员进行充值 10 次消费, 确认吗?".
    return QStringLiteral("您正在为 %1 会员进行充值 %2 次消费, 确认吗?").arg(memberNo).arg(times);
}

QString CountRechargeService::receiptFailure(const QString& reason)
{
    return QStringLiteral("充值已成功, 但计次充值单据打印失败: %1").arg(reason);
}

Result<CountRechargeQuote> CountRechargeService::quote(qint64 wayId) const
{
    // Each quote reads the package afresh; a missing package or a failed read passes its refusal
    // on unchanged.
    const Result<RechargeWay> way = RechargeWayService(m_db).byId(wayId);
    if (!way) {
        return way.refusal();
    }
    return CountRechargeQuote{way->times, way->amount, m_points.pointsFor(way->amount)};
}

Result<CountRechargeService::Loaded> CountRechargeService::load(
    const CountRechargeInput& input) const
{
    // An empty number is refused before any query; the number is not normalised here, so it must
    // already be in its stored form.
    if (input.memberNo.isEmpty()) {
        return Refusal::refused(NoMemberMessage, Field::MemberNo);
    }
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("SELECT CardsType1, CName1, Levels, Budget1, Points1 FROM CustomerInfo "
                       "WHERE CardsName1 = ?"));
    query.addBindValue(input.memberNo);
    if (!query.exec()) {
        return Refusal::error(FailureMessage);
    }
    // No row: a NotFound refusal whose focus is set here on the member number field.
    if (!query.next()) {
        Refusal missing = Refusal::notFound(
            QStringLiteral("''%1'' 会员不存在,请核查后再输入!").arg(input.memberNo));
        missing.focus = int(Field::MemberNo);
        return missing;
    }
    // The card type is checked before any figure is copied, so a value-only card is refused
    // whatever package was chosen.
    if (const Result<> type = checkCardType(query.value(0).toString()); !type) {
        return type.refusal();
    }
    Loaded loaded;
    loaded.name = query.value(1).toString();
    loaded.level = query.value(2).toString();
    loaded.remaining = query.value(3).toLongLong();
    loaded.points = query.value(4).toLongLong();

    const Result<RechargeWay> way = RechargeWayService(m_db).byId(input.wayId);
    if (!way) {
        // No package chosen (none defined) fails as the screen always did.
        Refusal failed = way.isError() ? Refusal::error(FailureMessage)
                                       : Refusal::refused(FailureMessage, Field::Way);
        return failed;
    }
    loaded.way = *way;
    return loaded;
}

Result<> CountRechargeService::check(const CountRechargeInput& input) const
{
    // Only the verdict is kept; the loaded figures are thrown away, and recharge() loads them
    // again.
    const Result<Loaded> loaded = load(input);
    if (!loaded) {
        return loaded.refusal();
    }
    return {};
}

Result<CountRechargeOutcome> CountRechargeService::recharge(const CountRechargeInput& input)
{
    // Every return from here until commit() leaves the transaction uncommitted, so nothing written
    // before it is committed.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(FailureMessage);
    }
    // Read under the write lock, so the figures before are the ones moved.
    const Result<Loaded> loaded = load(input);
    if (!loaded) {
        return loaded.refusal();
    }
    const RechargeWay& way = loaded->way;
    // Points come from the stored package's amount, by the same rule quote() uses.
    const qint64 points = m_points.pointsFor(way.amount);
    // The amount is turned into its column form before any write, so a failure here refuses with
    // nothing inserted.
    const Result<QVariant> amountFen = Money::toColumn(way.amount);
    if (!amountFen) {
        return Refusal::error(FailureMessage);
    }

    const QDateTime now = m_clock.now();
    // The serial and both date columns come from the same clock reading.
    const QString serial = DateTexts::timeStamp(now);
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO Prepaid (SerialNO1, MemberNo1, RechargeWay1, Times1, Amounts1, Points1, "
        "Operator, QueryDate, datetimes1, TillName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(serial);
    insert.addBindValue(input.memberNo);
    insert.addBindValue(way.notes);
    insert.addBindValue(way.times);
    insert.addBindValue(*amountFen);
    insert.addBindValue(points);
    insert.addBindValue(m_loginUser);
    insert.addBindValue(DateTexts::dateText(now.date()));
    insert.addBindValue(DateTexts::dateTimeText(now));
    insert.addBindValue(Database::tillName(m_db));
    if (!insert.exec()) {
        return Refusal::error(FailureMessage);
    }
    const QString table = QStringLiteral("CustomerInfo");
    const QString key = QStringLiteral("CardsName1");
    // Budget1 holds the remaining count; it is moved by the package's times on the stored value
    // rather than set to a figure computed here.
    if (!ColumnMove(m_db, table, QStringLiteral("Budget1"), key).add(input.memberNo, way.times)) {
        return Refusal::error(FailureMessage);
    }
    // With no points earned the Points1 move is skipped entirely.
    if (points != 0 &&
        !ColumnMove(m_db, table, QStringLiteral("Points1"), key).add(input.memberNo, points)) {
        return Refusal::error(FailureMessage);
    }
    // Read back inside the transaction, so remaining and points show what the moves left in the
    // table.
    QSqlQuery after(m_db);
    after.prepare(QStringLiteral("SELECT Budget1, Points1 FROM CustomerInfo WHERE CardsName1 = ?"));
    after.addBindValue(input.memberNo);
    if (!after.exec() || !after.next()) {
        return Refusal::error(FailureMessage);
    }
    CountRechargeOutcome outcome;
    outcome.message = SuccessMessage;
    outcome.serial = serial;
    outcome.wayName = way.notes;
    outcome.times = way.times;
    outcome.amount = way.amount;
    outcome.pointsEarned = points;
    outcome.remainingBefore = loaded->remaining;
    outcome.remaining = after.value(0).toLongLong();
    outcome.pointsBefore = loaded->points;
    outcome.points = after.value(1).toLongLong();
    // The figures are read before the commit, but a failed commit still refuses the whole
    // recharge.
    if (!transaction.commit()) {
        return Refusal::error(FailureMessage);
    }
    // The receipt is built only after a successful commit, from the count and points before, the
    // package's times, the points earned and the amount as text.
    outcome.receipt = {input.memberNo,
                       loaded->name,
                       loaded->level,
                       QString::number(outcome.remainingBefore),
                       QString::number(outcome.times),
                       QString::number(outcome.pointsBefore),
                       QString::number(outcome.pointsEarned),
                       outcome.amount.toString()};
    return outcome;
}
