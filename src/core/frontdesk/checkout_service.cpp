/*
 * Records one sale inside a single transaction. It validates the request's amount texts and
 * member, takes a serial number, takes the card payment off the member's stored balance and adds
 * points. It then writes one ConsumerRecord row and one ConsumerRecordList row per line, empties
 * the till's basket when the lines came from it, and reads back the member's new balance and
 * points. check() runs the same validation without writing, and settle() runs it again inside the
 * transaction. Prepared statements live in a shared Statements object, so later sales reuse them.
 * Every failure returns before commit().
 */
#include "core/frontdesk/checkout_service.h"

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

using Field = CheckoutService::Field;

constexpr int MessageMs = 5000;
// A card type that cannot pay from a stored balance; it is matched by exact text.
const QString CountCardType = QStringLiteral("计次卡");
const QString ShortfallMessage = QStringLiteral("会员卡余额不足, 请先充值后消费!");
const QString PaymentWrongMessage = QStringLiteral("支付金额不正确, 请重新输入!");
const QString WrongInputMessage = QStringLiteral("输入错误!");
const QString TotalsDisagreeMessage =
    QStringLiteral("合计金额、优惠金额与实收金额不符, 请重新输入!");

// What a request comes to once its texts are read and its member is known.
struct Checked {
    std::optional<MemberRecord> member;
    Decimal sum, favorable, paid;
    QString paidText;
    Decimal charged;  // what leaves the member's balance
};

// The text kept for the receipt and the status line: trimmed, with "0" for an empty field so no
// amount shows blank.
QString orZero(const QString& text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? QStringLiteral("0") : trimmed;
}

// An amount of the totals: a number the records can hold (two decimals at
// most) and not below 0.
std::optional<Decimal> totalOf(const QString& text)
{
    // An empty text counts as 0. "12.345" is refused by scale and "-1" by sign. Money::toFen also
    // refuses any amount it cannot express in fen.
    const std::optional<Decimal> amount = AmountText::readOrZero(text);
    if (!amount || amount->isNegative() || amount->scale() > 2 || !Money::toFen(*amount)) {
        return std::nullopt;
    }
    return amount;
}

Result<Checked> checked(const MemberLookup& members, const SaleRequest& request)
{
    Checked result;
    // The member comes first, so a failed lookup or a count card is reported before any amount is
    // read.
    if (!request.memberNumber.isEmpty()) {
        const Result<MemberRecord> member = members.byNumber(request.memberNumber);
        if (!member) {
            Refusal refusal = member.refusal();
            refusal.timeoutMs = MessageMs;
            return refusal;
        }
        if (member->cardType == CountCardType) {
            return Refusal::refused(CheckoutService::countCardMessage(), Refusal::NoField,
                                    MessageMs);
        }
        result.member = *member;
    }
    const std::optional<Decimal> sum = totalOf(request.sum);
    const std::optional<Decimal> favorable = totalOf(request.favorable);
    const std::optional<Decimal> paid = totalOf(request.paid);
    if (!sum || !favorable || !paid) {
        // Focuses the first unreadable field, in the order sum, favorable, paid.
        const Field focus = !sum ? Field::Sum : !favorable ? Field::Favorable : Field::Paid;
        return Refusal::refused(WrongInputMessage, focus, MessageMs);
    }
    if (sum->isZero()) {
        // A zero sum is refused with no message, only focus on the sum field.
        return Refusal::refused(QString(), Field::Sum);
    }
    // The three agree as their rules leave them; a discount above the sum
    // empties both others, which would record a sale paid with nothing.
    if (*sum - *favorable != *paid) {
        return Refusal::refused(TotalsDisagreeMessage, Field::Favorable, MessageMs);
    }
    result.sum = *sum;
    result.favorable = *favorable;
    result.paid = *paid;
    result.paidText = orZero(request.paid);

    if (request.payment) {
        // Example with paid 90: member card 50, bank 0 and cash kept 40 pass. A member card amount
        // with no member is refused even when the parts add up.
        const PaymentSplit& split = *request.payment;
        // No member card without a member; the three together make the
        // amount paid, so the records add up.
        const bool negative = split.memberCard.isNegative() || split.bankCard.isNegative() ||
                              split.cashKept.isNegative();
        if (negative || (!result.member && !split.memberCard.isZero()) ||
            split.memberCard + split.bankCard + split.cashKept != *paid) {
            return Refusal::refused(PaymentWrongMessage, Field::Cash, MessageMs);
        }
        result.charged = split.memberCard;
    } else if (result.member && !request.changeWindow) {
        result.charged = *paid;
    }
    if (result.member && result.charged > result.member->balance) {
        // Focuses the field the amount was typed in: the member card field of the change window,
        // or the paid field.
        return Refusal::refused(ShortfallMessage, request.payment ? Field::MemberCard : Field::Paid,
                                MessageMs);
    }
    return result;
}

// A statement prepared once and kept by the service.
QSqlQuery& prepared(QSqlQuery& query, QSqlDatabase db, const char* sql)
{
    // An empty lastQuery means the statement is not prepared yet. A failed prepare resets it to an
    // empty query, so the next call prepares again, and exec on the empty query fails and becomes
    // the generic failure.
    if (query.lastQuery().isEmpty()) {
        query = QSqlQuery(db);
        query.setForwardOnly(true);
        if (!query.prepare(QString::fromUtf8(sql))) {
            query = QSqlQuery();
        }
    }
    return query;
}

}  // namespace

// Held through a shared_ptr, so const methods can still bind and run these statements. The two
// ColumnMove objects change CustomerInfo's Balance and Points1, keyed by CardsName1.
struct CheckoutService::Statements {
    explicit Statements(const QSqlDatabase& db)
        : members(db),
          serials(db, QStringLiteral("ConsumerRecord"), QStringLiteral("CP")),
          balance(db, QStringLiteral("CustomerInfo"), QStringLiteral("Balance"),
                  QStringLiteral("CardsName1")),
          points(db, QStringLiteral("CustomerInfo"), QStringLiteral("Points1"),
                 QStringLiteral("CardsName1"))
    {
    }

    MemberLookup members;
    SerialAllocator serials;
    ColumnMove balance;
    ColumnMove points;
    QSqlQuery record;
    QSqlQuery line;
    QSqlQuery after;
};

SaleReceipt SaleOutcome::receipt() const
{
    SaleReceipt receipt;
    receipt.memberNo = member.number;
    receipt.serial = serial;
    // These are the points of the member record looked up before this sale's points were added,
    // not pointsAfter.
    receipt.points = QString::number(member.points);
    receipt.amountDue = paidText;
    if (payment) {
        receipt.settlement = SaleReceipt::Settlement::ChangeWindow;
        receipt.cashTendered = payment->cashText;
        receipt.bankCard = payment->bankCardText;
        receipt.memberCard = payment->memberCardText;
    } else {
        // A direct settlement leaves the tender fields of the receipt empty.
        receipt.settlement = SaleReceipt::Settlement::Direct;
    }
    for (const BasketLine& line : lines) {
        receipt.lines.append({line.barcode, line.name, QString::number(line.quantity),
                              line.unitPrice.toString(), line.amount().toString()});
    }
    return receipt;
}

CheckoutService::CheckoutService(QSqlDatabase db, const Clock& clock, QString operatorName,
                                 SalePointsRule rule)
    : m_db(std::move(db)),
      m_clock(clock),
      m_operator(std::move(operatorName)),
      m_rule(rule),
      m_statements(std::make_shared<Statements>(m_db))
{
}

Result<> CheckoutService::check(const SaleRequest& request) const
{
    // The same validation settle() runs, outside any transaction. Only the refusal is passed on.
    const Result<Checked> result = checked(m_statements->members, request);
    if (!result) {
        return result.refusal();
    }
    return {};
}

Result<SaleOutcome> CheckoutService::settle(const SaleRequest& request) const
{
    // The failure message depends on whether the change window paid.
    const QString failure =
        request.payment ? QStringLiteral("对不起, 支付失败!") : QStringLiteral("结算失败!");
    const Refusal failed = Refusal::error(failure);
    Refusal failedTimed = failed;
    failedTimed.timeoutMs = MessageMs;

    // Everything below runs in this transaction, and every early return happens before commit().
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failedTimed;
    }
    Statements& statements = *m_statements;
    // Validation runs again inside the transaction, so the member is read afresh. Database errors
    // become the generic timed failure, while refusals pass through as they are.
    const Result<Checked> check = checked(statements.members, request);
    if (!check) {
        return check.isError() ? failedTimed : check.refusal();
    }
    const Checked& sale = *check;

    QList<BasketLine> lines;
    // Lines supplied with the request are used as given, and the basket is left alone, both here
    // and at the clear below.
    if (request.lines) {
        lines = *request.lines;
    } else {
        const Result<QList<BasketLine>> basket = Basket(m_db).lines();
        if (!basket) {
            return failedTimed;
        }
        lines = *basket;
    }

    const QDateTime now = m_clock.now();
    const Result<QString> serial = statements.serials.take(now);
    if (!serial) {
        return failedTimed;
    }
    // The record stores the serial with the "CP" prefix and the bare serial as AddDatetime. The
    // outcome later parses the bare serial as yyyyMMddHHmmss.
    const QString serialNo = QStringLiteral("CP") + *serial;
    const QString today = DateTexts::dateText(now.date());
    // Points go only to members and are computed from the amount paid.
    const qint64 points = sale.member ? m_rule.pointsFor(sale.paid) : 0;

    Decimal cashPay, memberCardPay, bankCardPay;
    // Example: paid 90, cash tendered 100, change 10 gives a CashPay of 90, the cash kept. A
    // member without a split pays everything by card, and a non-member pays everything in cash.
    if (request.payment) {
        cashPay = request.payment->cashKept;
        memberCardPay = request.payment->memberCard;
        bankCardPay = request.payment->bankCard;
    } else if (sale.member) {
        memberCardPay = sale.paid;
    } else {
        cashPay = sale.paid;
    }
    const Result<qint64> sumFen = Money::toFen(sale.sum);
    const Result<qint64> favorableFen = Money::toFen(sale.favorable);
    const Result<qint64> paidFen = Money::toFen(sale.paid);
    const Result<qint64> cashFen = Money::toFen(cashPay);
    const Result<qint64> memberCardFen = Money::toFen(memberCardPay);
    const Result<qint64> bankCardFen = Money::toFen(bankCardPay);
    // Every amount is stored in fen. A failed conversion is refused as wrong input, with focus on
    // the paid field.
    if (!sumFen || !favorableFen || !paidFen || !cashFen || !memberCardFen || !bankCardFen) {
        return Refusal::refused(WrongInputMessage, Field::Paid, MessageMs);
    }

    if (sale.member) {
        const QString& number = sale.member->number;
        if (*memberCardFen > 0) {
            // take() receives the shortfall refusal, so the stored balance is checked again at the
            // moment it is taken, not only against the balance looked up earlier.
            const Result<> taken = statements.balance.take(
                number, *memberCardFen,
                Refusal::refused(ShortfallMessage,
                                 request.payment ? Field::MemberCard : Field::Paid, MessageMs));
            if (!taken) {
                return taken.isRefused() ? taken.refusal() : failedTimed;
            }
        }
        if (points != 0) {
            const Result<> added = statements.points.add(number, points);
            if (!added) {
                return failedTimed;
            }
        }
    }

    QSqlQuery& record = prepared(
        statements.record, m_db,
        "INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, FavorableMoney, "
        "PaidMoney, Points, CashPay, MCardPay, CreditCardPay, Cashier, QueryDate, AddDatetime, "
        "TillName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    record.addBindValue(serialNo);
    // The placeholders for a sale without a member.
    record.addBindValue(sale.member ? sale.member->number : QStringLiteral("-"));
    record.addBindValue(sale.member ? sale.member->name : QStringLiteral("非会员制"));
    record.addBindValue(*sumFen);
    record.addBindValue(*favorableFen);
    record.addBindValue(*paidFen);
    record.addBindValue(points);
    record.addBindValue(*cashFen);
    record.addBindValue(*memberCardFen);
    record.addBindValue(*bankCardFen);
    record.addBindValue(m_operator);
    record.addBindValue(today);
    record.addBindValue(*serial);
    record.addBindValue(Database::tillName(m_db));
    if (!record.exec()) {
        return failedTimed;
    }

    QSqlQuery& line = prepared(
        statements.line, m_db,
        "INSERT INTO ConsumerRecordList (SerialNO, ProCode, ProName, Barcode, MeasurementUnit, "
        "Qs, UnitPrice, QueryDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    for (const BasketLine& sold : lines) {
        // Each line's unit price is written in fen. All the lines share the record's prefixed
        // serial.
        const Result<qint64> priceFen = Money::toFen(sold.unitPrice);
        if (!priceFen) {
            return failedTimed;
        }
        line.addBindValue(serialNo);
        line.addBindValue(sold.code);
        line.addBindValue(sold.name);
        line.addBindValue(sold.barcode);
        line.addBindValue(sold.unit);
        line.addBindValue(sold.quantity);
        line.addBindValue(*priceFen);
        line.addBindValue(today);
        if (!line.exec()) {
            return failedTimed;
        }
    }
    // The basket is emptied only when the lines came from it, and in the same transaction as the
    // records.
    if (!request.lines && !Basket(m_db).clear()) {
        return failedTimed;
    }

    SaleOutcome outcome;
    outcome.serial = *serial;
    outcome.at = QDateTime::fromString(*serial, QStringLiteral("yyyyMMddHHmmss"));
    outcome.sum = sale.sum;
    outcome.favorable = sale.favorable;
    outcome.paid = sale.paid;
    outcome.paidText = sale.paidText;
    outcome.points = points;
    outcome.cashPay = cashPay;
    outcome.memberCardPay = memberCardPay;
    outcome.bankCardPay = bankCardPay;
    outcome.change = request.payment ? request.payment->change : Decimal();
    outcome.payment = request.payment;
    outcome.lines = lines;
    if (sale.member) {
        outcome.member = *sale.member;
        // Read back after the balance and points moves, so the outcome shows the stored values. A
        // member row that cannot be found fails the whole sale.
        QSqlQuery& after =
            prepared(statements.after, m_db,
                     "SELECT Balance, Points1 FROM CustomerInfo WHERE CardsName1 = ?");
        after.addBindValue(sale.member->number);
        if (!after.exec() || !after.next()) {
            after.finish();
            return failedTimed;
        }
        outcome.balanceAfter = Money::fromColumn(after.value(0));
        outcome.pointsAfter = after.value(1).toLongLong();
        after.finish();
    }
    // Built before commit(), from the member name and the paid text as typed.
    outcome.statusLine =
        FrontDeskTexts::saleLine(now, outcome.member.name, sale.member.has_value(), sale.paidText);
    if (!transaction.commit()) {
        return failedTimed;
    }
    return outcome;
}

QString CheckoutService::confirmQuestion()
{
    return QStringLiteral("正在进行结算, 是否继续?");
}

QString CheckoutService::confirmTitle()
{
    return QStringLiteral("结算确认");
}

QString CheckoutService::successMessage()
{
    return QStringLiteral("结算成功!");
}

QString CheckoutService::noMemberMessage()
{
    return QStringLiteral("当前为会员模式, 但未发现会员信息, 请先读取会员信息!");
}

QString CheckoutService::countCardMessage()
{
    return QStringLiteral("计次卡无储值消费功能!");
}

QString CheckoutService::changeMessage(const Decimal& change)
{
    // The amount is formatted by Decimal::toString, with no fixed number of decimals.
    return QStringLiteral("现金找零：") + change.toString() + QStringLiteral(" 元。");
}

QString CheckoutService::changeTitle()
{
    return QStringLiteral("现金找零");
}
