/*
 * Takes a cash deposit for a member whose card is not a count card: it previews the bonus and
 * points a received amount earns, checks the member and amount, and writes them. preview() applies
 * the first DepositMethod, largest threshold first, that the whole amount reaches, then the points
 * rule; check() adds the member lookup and the lower bounds. deposit() opens a transaction,
 * repeats check(), adds the credited fen to Balance and the points to Points1 through ColumnMove
 * on the stored values, inserts the Deposit row and commits. The outcome's balance and points are
 * then read back.
 */
#include "core/members/deposit_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <limits>
#include <optional>

#include "core/common/date_texts.h"
#include "core/members/deposit_method_service.h"
#include "core/shell/points_mode.h"
#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"
#include "core/store/column_move.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = DepositService::Field;

const QString CountCard = QStringLiteral("对不起, 计次卡无存款功能!");
const QString NoMember = QStringLiteral("对不起, 未查询到会员信息, 请核查后再操作!");
const QString NoReceived = QStringLiteral("对不起, 您还未输入实收金额, 请输入!");
const QString ReceivedBelowOne = QStringLiteral("对不起, 实收金额不能小于1, 请重新输入!");
const QString NoCredited = QStringLiteral("对不起, 您还未输入存款金额, 请输入!");
const QString CreditedBelowOne = QStringLiteral("对不起, 存款金额不能小于1, 请重新输入!");
const QString NotWhole = QStringLiteral("对不起, 实收金额只能是整数, 请重新输入!");
const QString TooLarge = QStringLiteral("对不起, 实收金额太大, 请重新输入!");
const QString CountCardType = QStringLiteral("计次卡");
constexpr int FailureTimeoutMs = 10000;

// Typed spaces dropped, a to z as capitals, as the number field does.
QString memberNumberText(const QString& text)
{
    QString number = text;
    number.remove(QLatin1Char(' '));
    for (QChar& c : number) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return number;
}

// The failure names the member number, adds the detail on its own line when there is one, and
// stays shown for 10 seconds.
Refusal failed(const QString& number, const QString& detail)
{
    Refusal refusal = Refusal::error(QStringLiteral("对不起, 会员 ''") + number +
                                     QStringLiteral("'' 的存款失败!"));
    if (!detail.isEmpty()) {
        refusal.message += QStringLiteral("\n") + detail;
    }
    refusal.timeoutMs = FailureTimeoutMs;
    return refusal;
}

}  // namespace

// RecordYuan falls back to 1000 and RecordPoint to 1 when the config gives none.
DepositPointsRule DepositPointsRule::from(const Sysconfig& config)
{
    DepositPointsRule rule;
    rule.active = PointsMode::read(config).onDeposit();
    rule.recordYuan = config.readInteger(SysconfigKeys::Points::RecordYuan, 1000);
    rule.recordPoint = config.readInteger(SysconfigKeys::Points::RecordPoint, 1);
    return rule;
}

// The member part is the record as read before the deposit, so balance and points are the figures
// before; credited, points earned and received follow.
DepositReceipt DepositOutcome::receipt() const
{
    return {member.number,
            member.name,
            member.level,
            member.balance.toString(),
            amounts.credited.toString(),
            QString::number(member.points),
            QString::number(amounts.points),
            amounts.received.toString()};
}

DepositService::DepositService(QSqlDatabase db, const Clock& clock, QString operatorName,
                               DepositPointsRule rule)
    : m_db(std::move(db)), m_clock(clock), m_operator(std::move(operatorName)), m_rule(rule)
{
}

QString DepositService::confirmQuestion(const QString& memberNumber)
{
    return QStringLiteral("您正在为会员 ''") + memberNumber +
           QStringLiteral("'' 进行存款，是否继续?");
}

QString DepositService::confirmTitle()
{
    return QStringLiteral("存款确认");
}

QString DepositService::printQuestion()
{
    return QStringLiteral("是否打印存款单据?");
}

QString DepositService::printTitle()
{
    return QStringLiteral("打印");
}

QString DepositService::countCardMessage()
{
    return CountCard;
}

Result<MemberRecord> DepositService::member(const QString& number) const
{
    // The number is normalised first; lookup refusals pass on unchanged, and a count card is
    // refused on the member number field.
    Result<MemberRecord> found = MemberLookup(m_db).byNumber(memberNumberText(number));
    if (!found) {
        return found.refusal();
    }
    if (found->cardType == CountCardType) {
        return Refusal::refused(CountCard, Field::MemberNumber);
    }
    return found;
}

Result<DepositPreview> DepositService::preview(const QString& receivedText) const
{
    const QString text = receivedText.trimmed();
    if (text.isEmpty()) {
        // Empty text is refused with no message, only the focus.
        return Refusal::refused(QString(), Field::Received);
    }
    // The length is tested before parsing, so an over-long text is refused as too large even when
    // it is no number.
    if (text.size() > ReceivedLength) {
        return Refusal::refused(TooLarge, Field::Received);
    }
    // Whole yuan only: the old screens read the amount as an integer and
    // refused anything else.
    const std::optional<Decimal> received = Decimal::parse(text);
    // A negative value is refused with the same whole-number message.
    if (!received || received->scale() > 0 || received->isNegative()) {
        return Refusal::refused(NotWhole, Field::Received);
    }
    DepositPreview preview;
    preview.received = *received;
    preview.credited = *received;
    // Zero returns with credited equal to received, no bonus and no points, without reading the
    // methods.
    if (received->isZero()) {
        return preview;
    }
    const Result<QList<DepositMethod>> methods = DepositMethodService(m_db).methods();
    if (!methods) {
        return methods.refusal();
    }
    const qint64 whole = received->truncatedToInt();
    // Methods arrive largest threshold first, so the first one reached wins. Example: thresholds
    // 1000 with bonus 100 and 500 with bonus 40, received 2300: 1000 is reached, bonus 2 × 100 =
    // 200, credited 2500.
    for (const DepositMethod& method : *methods) {
        // A threshold of 0 cannot come from the panel; it gives no bonus
        // rather than a division by zero.
        if (method.threshold <= 0 || method.threshold > whole) {
            continue;
        }
        const std::optional<Decimal> bonus = Decimal::checkedMul(
            Decimal::fromInt(whole / method.threshold), Decimal::fromInt(method.bonus));
        const std::optional<Decimal> credited =
            bonus ? Decimal::checkedAdd(*received, *bonus) : std::nullopt;
        // An overflowing product or sum, or a credited amount that cannot be held in fen, is
        // refused as too large.
        if (!credited || !Money::toFen(*credited)) {
            return Refusal::refused(TooLarge, Field::Received);
        }
        preview.bonus = *bonus;
        preview.credited = *credited;
        break;
    }
    // Example: received 2300, RecordYuan 1000, RecordPoint 1: 2300 / 1000 is 2 whole, so 2 points;
    // more than the qint32 maximum is refused as too large.
    if (m_rule.active && m_rule.recordYuan > 0) {
        const std::optional<Decimal> points = Decimal::checkedMul(
            Decimal::fromInt(whole / m_rule.recordYuan), Decimal::fromInt(m_rule.recordPoint));
        if (!points || *points > Decimal::fromInt(std::numeric_limits<qint32>::max())) {
            return Refusal::refused(TooLarge, Field::Received);
        }
        preview.points = points->truncatedToInt();
    }
    return preview;
}

Result<DepositPreview> DepositService::check(const QString& memberNumber,
                                             const QString& receivedText) const
{
    const QString number = memberNumberText(memberNumber);
    if (number.isEmpty()) {
        return Refusal::refused(NoMember, Field::MemberNumber);
    }
    Result<MemberRecord> found = MemberLookup(m_db).byNumber(number);
    if (!found) {
        // Store errors pass on; a member that is simply not found becomes NoMember on the number
        // field.
        if (found.isError()) {
            return found.refusal();
        }
        return Refusal::refused(NoMember, Field::MemberNumber);
    }
    if (found->cardType == CountCardType) {
        return Refusal::refused(CountCard, Field::MemberNumber);
    }
    const QString text = receivedText.trimmed();
    // Unlike preview(), an empty received text here carries its message.
    if (text.isEmpty()) {
        return Refusal::refused(NoReceived, Field::Received);
    }
    const Result<DepositPreview> amounts = preview(text);
    if (!amounts) {
        return amounts.refusal();
    }
    // Negatives and fractions are already refused, so below 1 here means 0.
    if (amounts->received < Decimal::fromInt(1)) {
        return Refusal::refused(ReceivedBelowOne, Field::Received);
    }
    if (amounts->credited < Decimal::fromInt(1)) {
        return Refusal::refused(CreditedBelowOne, Field::Received);
    }
    return amounts;
}

Result<DepositOutcome> DepositService::deposit(const QString& memberNumber,
                                               const QString& receivedText) const
{
    const QString number = memberNumberText(memberNumber);
    const QDateTime at = m_clock.now();
    // The serial and the stored dates come from one clock reading, taken before the transaction
    // opens.
    const QString serial = DateTexts::timeStamp(at);
    // The checks run under the write lock, so the member they passed is
    // the member the deposit is written for.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(number, transaction.errorString());
    }
    const Result<DepositPreview> amounts = check(memberNumber, receivedText);
    if (!amounts) {
        return amounts.refusal();
    }
    // Looked up again because check() keeps no record; this copy gives the outcome its figures
    // before the deposit.
    const Result<MemberRecord> found = MemberLookup(m_db).byNumber(number);
    if (!found) {
        return found.refusal();
    }
    // Rounded to two places, then credited in fen for the balance move and both amounts in column
    // form for the Deposit row; any conversion failure is refused as too large before anything is
    // written.
    const Result<qint64> creditedFen = Money::toFen(amounts->credited.rounded(2));
    const Result<QVariant> cash = Money::toColumn(amounts->received.rounded(2));
    const Result<QVariant> amountCash = Money::toColumn(amounts->credited.rounded(2));
    if (!creditedFen || !cash || !amountCash) {
        return Refusal::refused(TooLarge, Field::Received);
    }
    // Both moves add to what is stored, never to the figures on screen.
    const Result<> balance = ColumnMove(m_db, QStringLiteral("CustomerInfo"),
                                        QStringLiteral("Balance"), QStringLiteral("CardsName1"))
                                 .add(number, *creditedFen);
    if (!balance) {
        return failed(number, balance.refusal().message);
    }
    // With no points earned the Points1 move is skipped.
    if (amounts->points != 0) {
        const Result<> points = ColumnMove(m_db, QStringLiteral("CustomerInfo"),
                                           QStringLiteral("Points1"), QStringLiteral("CardsName1"))
                                    .add(number, amounts->points);
        if (!points) {
            return failed(number, points.refusal().message);
        }
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, "
        "querydate, adddatetime, TillName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(serial);
    query.addBindValue(number);
    query.addBindValue(*cash);
    query.addBindValue(*amountCash);
    query.addBindValue(amounts->points);
    query.addBindValue(m_operator);
    query.addBindValue(DateTexts::dateText(at.date()));
    query.addBindValue(DateTexts::dateTimeText(at));
    query.addBindValue(Database::tillName(m_db));
    // Each failure after the moves returns before commit(), so the moves are not committed without
    // their Deposit row.
    if (!query.exec()) {
        return failed(number, query.lastError().text());
    }
    if (!transaction.commit()) {
        return failed(number, transaction.errorString());
    }

    DepositOutcome outcome;
    // The message names the normalised number, not the text as typed.
    outcome.message = QStringLiteral("恭喜您, 会员 ''") + number + QStringLiteral("'' 的存款成功!");
    outcome.member = *found;
    outcome.amounts = *amounts;
    outcome.serial = serial;
    outcome.at = at;
    // The figures as now stored, for the message and the screen; a failed
    // read leaves the deposit standing and shows the figures it made.
    outcome.balance = found->balance + amounts->credited;
    outcome.points = found->points + amounts->points;
    QSqlQuery stored(m_db);
    stored.prepare(
        QStringLiteral("SELECT Balance, Points1 FROM CustomerInfo WHERE CardsName1 = ?"));
    stored.addBindValue(number);
    if (stored.exec() && stored.next()) {
        // Read after the commit, so these are the figures the moves left, not a sum made here.
        outcome.balance = Money::fromColumn(stored.value(0));
        outcome.points = stored.value(1).toLongLong();
    }
    return outcome;
}
