/*
 * Checks and writes count consumption: a member using counts off a count card, or a walk-in paying
 * for uses in cash and by bank card. memberUseOf and walkInOf do the checks; checkMember and
 * checkWalkIn run them and write nothing, and the consume methods run them again before writing.
 * consumeMember checks inside its transaction, takes the uses from the stored count with
 * ColumnMove, takes a free "TCP" serial, inserts the ConsumerTimeRecord row and reads the count
 * left before committing. consumeWalkIn writes a ConsumerTimeRecord row and a ConsumerRecord money
 * row named "计次消费", which the sales list leaves out. WalkInPayment keeps the walk-in dialog's due,
 * cash and bank card texts in agreement while they are edited.
 */
#include "core/frontdesk/count_consumption_service.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/frontdesk/amount_text.h"
#include "core/frontdesk/front_desk_texts.h"
#include "core/frontdesk/serial_allocator.h"
#include "core/store/column_move.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = CountConsumptionService::Field;

// Each message here is shown for 5 seconds.
constexpr int MessageMs = 5000;
const QString WrongInputMessage = QStringLiteral("对不起! 输入错误!");
const QString ShortMessage = QStringLiteral("对不起! 余次不足, 请充值后再进行消费!");
const QString FailureMessage = QStringLiteral("对不起! 消费失败!");
const QString StoredValueCard = QStringLiteral("储值/折扣卡");

Refusal wrongInput(Field focus)
{
    return Refusal::refused(WrongInputMessage, focus, MessageMs);
}

// An error rather than a refusal, so the screen shows the generic failure message with the same
// timeout.
Refusal failure()
{
    Refusal refusal = Refusal::error(FailureMessage);
    refusal.timeoutMs = MessageMs;
    return refusal;
}

// "消费次数：": empty is 1; a whole number of at least 1.
Result<qint64> usesOf(const QString& text)
{
    // Blank means one use; otherwise the untrimmed text must read as a whole number of at least 1.
    // For example, "" gives 1, "3" gives 3, and "0" is refused.
    const QString typed = text.trimmed().isEmpty() ? QStringLiteral("1") : text;
    const std::optional<qint64> uses = AmountText::readWhole(typed);
    if (!uses || *uses < 1) {
        return wrongInput(Field::Uses);
    }
    return *uses;
}

// The checked walk-in figures, in yuan.
struct WalkIn {
    qint64 uses = 0;
    Decimal due, cash, bankCard;
};

// A payment field of the walk-in group: empty is 0; one decimal at most, as
// the field takes it, and no negative tender.
std::optional<Decimal> tenderOf(const QString& text)
{
    const std::optional<Decimal> amount = AmountText::readOrZero(text);
    // Refuses unreadable text, negative amounts, more than one decimal place (e.g. "2.55") and
    // amounts that do not convert to fen.
    if (!amount || amount->isNegative() || amount->scale() > 1 || !Money::toFen(*amount)) {
        return std::nullopt;
    }
    return amount;
}

Result<WalkIn> walkInOf(const WalkInConsumptionRequest& request)
{
    // Both blank: refused with no message and focus on the due field.
    if (request.due.trimmed().isEmpty() && request.uses.trimmed().isEmpty()) {
        return Refusal::refused(QString(), Field::Due);
    }
    // A blank due with uses given reads as 0 and is then refused by the zero-due message.
    const QString dueText = request.due.trimmed().isEmpty() ? QStringLiteral("0") : request.due;
    const std::optional<qint64> due = AmountText::readWhole(dueText);
    if (!due) {
        return wrongInput(Field::Due);
    }
    if (*due < 1) {
        return Refusal::refused(QStringLiteral("应收金额不能为0!"), Field::Due, MessageMs);
    }
    WalkIn walkIn;
    walkIn.due = Decimal::fromInt(*due);
    if (!Money::toFen(walkIn.due)) {
        return wrongInput(Field::Due);
    }
    const Result<qint64> uses = usesOf(request.uses);
    if (!uses) {
        return uses.refusal();
    }
    walkIn.uses = *uses;
    // Both tenders are read before either is refused, so a bad cash text is reported first.
    const std::optional<Decimal> cash = tenderOf(request.cash);
    const std::optional<Decimal> bankCard = tenderOf(request.bankCard);
    if (!cash) {
        return wrongInput(Field::Cash);
    }
    if (!bankCard) {
        return wrongInput(Field::BankCard);
    }
    // Must match exactly. For example, due 30 with cash 20 and bank card 10 passes, while cash 20
    // with bank card 5 is refused with focus on cash.
    if (*cash + *bankCard != walkIn.due) {
        return wrongInput(Field::Cash);
    }
    walkIn.cash = *cash;
    walkIn.bankCard = *bankCard;
    return walkIn;
}

struct MemberUse {
    MemberRecord member;
    qint64 uses = 0;
};

// Checks run in a fixed order: the uses text, the member lookup, the card type, then the stored
// count. For example, 2 counts left against 3 uses is refused.
Result<MemberUse> memberUseOf(QSqlDatabase db, const MemberConsumptionRequest& request)
{
    const Result<qint64> uses = usesOf(request.uses);
    if (!uses) {
        return uses.refusal();
    }
    const Result<MemberRecord> member = MemberLookup(db).byNumber(request.memberNumber);
    if (!member) {
        // The lookup's own refusal is kept, given the 5-second timeout.
        Refusal refusal = member.refusal();
        refusal.timeoutMs = MessageMs;
        return refusal;
    }
    // The dialog never opens for such a card; a script must not get round it.
    if (!CountConsumptionService::opensFor(member->cardType)) {
        return Refusal::refused(QStringLiteral("储值/折扣卡无计次消费功能!"), Field::Uses,
                                MessageMs);
    }
    if (member->counts < *uses) {
        return Refusal::refused(ShortMessage, Field::Uses, MessageMs);
    }
    return MemberUse{*member, *uses};
}

}  // namespace

// WalkInPayment: each setter is the field's change event; a rule may set
// another field and run its rule in turn; the text a field already has runs
// nothing.

void WalkInPayment::dueEdited(const QString& text)
{
    if (text == m_texts.due) {
        return;
    }
    m_texts.due = text;
    // Cash follows the due. For example, due "30" sets cash to "30", and if a bank card text is
    // present it becomes due − cash, 0. The loop ends because an unchanged text returns at once.
    cashEdited(text);
}

void WalkInPayment::cashEdited(const QString& text)
{
    if (text == m_texts.cash) {
        return;
    }
    m_texts.cash = text;
    // The other tender is recomputed only when all three fields have text and both amounts read.
    if (!m_texts.due.isEmpty() && !m_texts.cash.isEmpty() && !m_texts.bankCard.isEmpty()) {
        const std::optional<Decimal> due = AmountText::complete(m_texts.due);
        const std::optional<Decimal> cash = AmountText::complete(m_texts.cash);
        if (due && cash) {
            bankCardEdited((*due - *cash).toString());
        }
    }
    const std::optional<Decimal> due = AmountText::complete(m_texts.due);
    const std::optional<Decimal> cash = AmountText::complete(m_texts.cash);
    // Cash above the due is emptied; for example, typing 45 against a due of 30 clears the cash
    // field.
    if (due && cash && *cash > *due) {
        cashEdited(QString());
    }
}

void WalkInPayment::bankCardEdited(const QString& text)
{
    if (text == m_texts.bankCard) {
        return;
    }
    m_texts.bankCard = text;
    if (!m_texts.due.isEmpty() && !m_texts.cash.isEmpty() && !m_texts.bankCard.isEmpty()) {
        const std::optional<Decimal> due = AmountText::complete(m_texts.due);
        const std::optional<Decimal> bankCard = AmountText::complete(m_texts.bankCard);
        if (due && bankCard) {
            cashEdited((*due - *bankCard).toString());
        }
    }
    const std::optional<Decimal> due = AmountText::complete(m_texts.due);
    const std::optional<Decimal> bankCard = AmountText::complete(m_texts.bankCard);
    // The same rule for the bank card: an amount above the due empties the field.
    if (due && bankCard && *bankCard > *due) {
        bankCardEdited(QString());
    }
}

// CountConsumptionOutcome

MemberCountReceipt CountConsumptionOutcome::memberReceipt() const
{
    return {member.number, serial, QString::number(member.counts), QString::number(uses)};
}

WalkInCountReceipt CountConsumptionOutcome::walkInReceipt() const
{
    // The amounts print through Decimal::toString.
    return {serial, QString::number(uses), due.toString(), cash.toString(), bankCard.toString()};
}

// CountConsumptionService

CountConsumptionService::CountConsumptionService(QSqlDatabase db, const Clock& clock,
                                                 QString operatorName)
    : m_db(std::move(db)), m_clock(clock), m_operator(std::move(operatorName))
{
}

// Every card type except the stored-value/discount card opens the count dialog.
bool CountConsumptionService::opensFor(const QString& cardType)
{
    return cardType != StoredValueCard;
}

QString CountConsumptionService::confirmQuestion()
{
    return QStringLiteral("正在进行计次消费, 是否继续?");
}

QString CountConsumptionService::confirmTitle()
{
    return QStringLiteral("计次消费确认");
}

Result<> CountConsumptionService::checkMember(const MemberConsumptionRequest& request) const
{
    const Result<MemberUse> use = memberUseOf(m_db, request);
    if (!use) {
        return use.refusal();
    }
    return {};
}

Result<> CountConsumptionService::checkWalkIn(const WalkInConsumptionRequest& request) const
{
    const Result<WalkIn> walkIn = walkInOf(request);
    if (!walkIn) {
        return walkIn.refusal();
    }
    return {};
}

namespace {

// SerialNO is stored as "TCP" + serial, while AddDateTime gets the bare serial, which the count
// list sorts by within a day. Returns false when the insert fails.
bool insertCountRecord(QSqlDatabase db, const QString& serial, const QString& number,
                       const QString& name, const QString& cardType, qint64 uses,
                       const QString& operatorName, const QString& today)
{
    QSqlQuery query(db);
    query.prepare(QStringLiteral(
        "INSERT INTO ConsumerTimeRecord (SerialNO, CardName1, MemberName, CardType, CTimes, "
        "Operator1, QueryDate, AddDateTime, TillName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(QString(QStringLiteral("TCP") + serial));
    query.addBindValue(number);
    query.addBindValue(name);
    query.addBindValue(cardType);
    query.addBindValue(uses);
    query.addBindValue(operatorName);
    query.addBindValue(today);
    query.addBindValue(serial);
    query.addBindValue(Database::tillName(db));
    return query.exec();
}

}  // namespace

Result<CountConsumptionOutcome> CountConsumptionService::consumeMember(
    const MemberConsumptionRequest& request) const
{
    // The transaction starts before the checks, so the member and count it reads are the ones the
    // writes follow.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failure();
    }
    const Result<MemberUse> use = memberUseOf(m_db, request);
    if (!use) {
        // Database errors become the generic failure; refusals keep their own message and focus.
        return use.isError() ? failure() : use.refusal();
    }
    const MemberRecord& member = use->member;
    // Takes the uses from Budget1 on the CustomerInfo row whose CardsName1 is the member number.
    // The refusal passed in is what comes back when the stored count cannot cover them.
    const Result<> taken =
        ColumnMove(m_db, QStringLiteral("CustomerInfo"), QStringLiteral("Budget1"),
                   QStringLiteral("CardsName1"))
            .take(member.number, use->uses, Refusal::refused(ShortMessage, Field::Uses, MessageMs));
    if (!taken) {
        return taken.isRefused() ? taken.refusal() : failure();
    }
    const QDateTime now = m_clock.now();
    const Result<QString> serial =
        takeFreeSerial(m_db, QStringLiteral("ConsumerTimeRecord"), QStringLiteral("TCP"), now);
    if (!serial) {
        return failure();
    }
    if (!insertCountRecord(m_db, *serial, member.number, member.name, member.cardType, use->uses,
                           m_operator, DateTexts::dateText(now.date()))) {
        return failure();
    }
    // Read inside the same transaction, so the count left is the one this consumption produced.
    QSqlQuery after(m_db);
    after.prepare(QStringLiteral("SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = ?"));
    after.addBindValue(member.number);
    if (!after.exec() || !after.next()) {
        return failure();
    }
    CountConsumptionOutcome outcome;
    outcome.serial = *serial;
    // The moment is parsed from the serial's digits rather than taken from `now`, so it matches
    // the serial written even when that is a later free second.
    outcome.at = QDateTime::fromString(*serial, QStringLiteral("yyyyMMddHHmmss"));
    outcome.member = member;
    outcome.uses = use->uses;
    outcome.remainingAfter = after.value(0).toLongLong();
    outcome.statusLine = FrontDeskTexts::countLine(now, member.name, true, use->uses);
    // The outcome is built before the commit; if the commit fails, it is dropped and the failure
    // returned.
    if (!transaction.commit()) {
        return failure();
    }
    return outcome;
}

Result<CountConsumptionOutcome> CountConsumptionService::consumeWalkIn(
    const WalkInConsumptionRequest& request) const
{
    // Checks run before the transaction, so bad input touches nothing.
    const Result<WalkIn> walkIn = walkInOf(request);
    if (!walkIn) {
        return walkIn.refusal();
    }
    const Result<qint64> dueFen = Money::toFen(walkIn->due);
    const Result<qint64> cashFen = Money::toFen(walkIn->cash);
    const Result<qint64> bankFen = Money::toFen(walkIn->bankCard);
    // walkInOf has already required each amount to convert to fen, so this refusal is only a
    // fallback.
    if (!dueFen || !cashFen || !bankFen) {
        return wrongInput(Field::Due);
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failure();
    }
    const QDateTime now = m_clock.now();
    const Result<QString> serial =
        takeFreeSerial(m_db, QStringLiteral("ConsumerTimeRecord"), QStringLiteral("TCP"), now);
    if (!serial) {
        return failure();
    }
    const QString today = DateTexts::dateText(now.date());
    // Walk-in rows carry "-" as the member number, which is the key the count list's exact match
    // uses to find them.
    if (!insertCountRecord(m_db, *serial, QStringLiteral("-"), QStringLiteral("非会员制"),
                           QStringLiteral("计次卡"), walkIn->uses, m_operator, today)) {
        return failure();
    }
    QSqlQuery money(m_db);
    // The money row keeps SumMoney, FavorableMoney and MCardPay at 0, stores the due in fen as
    // PaidMoney and the uses as Points. Its MemberName "计次消费" is what the sales list excludes.
    money.prepare(QStringLiteral(
        "INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, FavorableMoney, "
        "PaidMoney, Points, CashPay, MCardPay, CreditCardPay, Cashier, QueryDate, AddDatetime, "
        "TillName) VALUES (?, '-', ?, 0, 0, ?, ?, ?, 0, ?, ?, ?, ?, ?)"));
    money.addBindValue(QString(QStringLiteral("TCP") + *serial));
    money.addBindValue(QStringLiteral("计次消费"));
    money.addBindValue(*dueFen);
    money.addBindValue(walkIn->uses);
    money.addBindValue(*cashFen);
    money.addBindValue(*bankFen);
    money.addBindValue(m_operator);
    money.addBindValue(today);
    money.addBindValue(*serial);
    money.addBindValue(Database::tillName(m_db));
    if (!money.exec()) {
        return failure();
    }
    CountConsumptionOutcome outcome;
    outcome.serial = *serial;
    outcome.at = QDateTime::fromString(*serial, QStringLiteral("yyyyMMddHHmmss"));
    outcome.uses = walkIn->uses;
    outcome.due = walkIn->due;
    outcome.cash = walkIn->cash;
    outcome.bankCard = walkIn->bankCard;
    outcome.statusLine = FrontDeskTexts::countLine(now, QString(), false, walkIn->uses);
    if (!transaction.commit()) {
        return failure();
    }
    return outcome;
}
