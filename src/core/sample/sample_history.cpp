/*
 * Writes years of made-up history into a shop that already has members and products: sales with
 * their lines, deposits and withdrawals, count package recharges and count uses. generate
 * validates the options, then inside one transaction checks that the period holds no records yet,
 * loads the member and product lists, and runs the four fillers in turn. moveMembers then moves
 * every member's balance and count by what those records add up to, and the transaction commits.
 * Each kind of record has its own timeline and dice streams, so the same options over the same
 * shop give the same rows.
 */
#include "core/sample/sample_history.h"

#include <QDateTime>
#include <QList>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>
#include <initializer_list>
#include <iterator>

#include "core/common/date_texts.h"
#include "core/sample/bulk_insert.h"
#include "core/sample/sample_dice.h"
#include "core/store/database.h"

namespace {

// Separate streams, so that one kind of row never shifts another's.
enum class Stream : quint64 {
    // Each kind of record has one stream for its choices and one for its times. Adding a draw to
    // one stream leaves every other kind's rows as they were.
    Sales = 101,
    SaleTimes,
    Deposits,
    DepositTimes,
    Recharges,
    RechargeTimes,
    Uses,
    UseTimes
};

class Dice : public SampleDice {
public:
    // The seed is shifted 16 bits and xored with the stream number, multiplied by Golden and
    // mixed, so each seed and stream pair starts its own sequence.
    Dice(quint32 seed, Stream stream)
        : SampleDice(mix((quint64(seed) << 16 ^ quint64(stream)) * Golden))
    {
    }
};

using Timeline = SampleTimeline;
// 43,200 shop seconds per day, used to size the period in checkOptions.
constexpr qint64 OpenSeconds = SampleTimeline::OpenSeconds;

using bulk_insert::failed;
using bulk_insert::run;

// Count packages: amount in fen and uses.
const qint64 Packages[][2] = {{5000, 5}, {10000, 12}, {30000, 40}};

}  // namespace

// The member lists run parallel by row in CardsName1 order, and moneyCards and countCards hold
// indexes into them.
struct SampleHistory::Shop {
    QStringList numbers;
    QStringList names;
    QStringList types;
    QList<int> moneyCards;  // rows of cards that hold money
    QList<int> countCards;  // rows of cards that take counts

    // The product lists run parallel by row in ProCode order, so one index p reads all six.
    QStringList codes;
    QStringList productNames;
    QStringList barcodes;
    QStringList units;
    QList<qint64> prices;
    QList<qint64> memberPrices;
};

SampleHistory::SampleHistory(QSqlDatabase db, HistoryOptions options)
    : m_db(std::move(db)), m_options(options)
{
}

QDate SampleHistory::lastDay() const
{
    // The period is whole years, ending the day before the anniversary: 2020-01-01 over 3 years
    // ends on 2022-12-31.
    return m_options.firstDay.addYears(m_options.years).addDays(-1);
}

Result<> SampleHistory::checkOptions() const
{
    const HistoryOptions& o = m_options;
    if (!o.firstDay.isValid() || o.years < 1 || o.years > 50) {
        return Refusal::refused(QStringLiteral("示例历史的起始日期或年数无效。"));
    }
    // Any count above MaxRows or below zero refuses the whole run before anything is written.
    for (const qint64 count :
         {o.sales, o.saleLines, o.deposits, o.countRecharges, o.countConsumptions}) {
        if (count < 0 || count > MaxRows) {
            return Refusal::refused(
                QStringLiteral("示例历史的数量须在 0 到 %1 之间。").arg(MaxRows));
        }
    }
    // Every sale needs at least one line, so 10 sales need 10 or more lines, and lines without
    // sales are refused.
    if (o.saleLines < o.sales || (o.sales == 0 && o.saleLines > 0)) {
        return Refusal::refused(QStringLiteral("每笔消费至少一行明细。"));
    }
    // Seconds of the period must exceed the records of a kind, or serials
    // taken from the time would repeat.
    const qint64 seconds = o.firstDay.daysTo(lastDay()) * OpenSeconds;
    // The seconds are counted from daysTo(lastDay), one day short of what the timelines span, so
    // each timeline slot is at least one second wide. Each record of a kind then lands on its own
    // second: a single year gives 364 × 43,200 = 15,724,800.
    for (const qint64 count : {o.sales, o.deposits, o.countRecharges, o.countConsumptions}) {
        if (count > seconds) {
            return Refusal::refused(QStringLiteral("示例历史的时间段容不下这么多记录。"));
        }
    }
    return {};
}

Result<SampleHistory::Shop> SampleHistory::loadShop() const
{
    Shop shop;
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT CardsName1, CName1, CardsType1 FROM CustomerInfo ORDER BY CardsName1"))) {
        return failed(QStringLiteral("CustomerInfo"), query);
    }
    const QString money = QStringLiteral("储值");
    const QString counts = QStringLiteral("计次");
    while (query.next()) {
        // The row index is taken before appending, so it matches the record's position in numbers,
        // names and types.
        const int row = int(shop.numbers.size());
        shop.numbers << query.value(0).toString();
        shop.names << query.value(1).toString();
        const QString type = query.value(2).toString();
        shop.types << type;
        // A combined card type holds both words and goes into both lists.
        if (type.contains(money)) {
            shop.moneyCards << row;
        }
        if (type.contains(counts)) {
            shop.countCards << row;
        }
    }
    if (!query.exec(QStringLiteral("SELECT ProCode, ProName, Barcode, MeasurementUnit, Price, "
                                   "MemberPrice FROM ProductInfo ORDER BY ProCode"))) {
        return failed(QStringLiteral("ProductInfo"), query);
    }
    while (query.next()) {
        shop.codes << query.value(0).toString();
        shop.productNames << query.value(1).toString();
        shop.barcodes << query.value(2).toString();
        shop.units << query.value(3).toString();
        shop.prices << query.value(4).toLongLong();
        shop.memberPrices << query.value(5).toLongLong();
    }
    // The fillers pick members and products by random index into these lists, so each one must
    // have at least one entry.
    if (shop.moneyCards.isEmpty() || shop.countCards.isEmpty() || shop.codes.isEmpty()) {
        return Refusal::refused(
            QStringLiteral("示例历史需要已有会员（储值卡与计次卡）和商品的数据库。"));
    }
    return shop;
}

Result<HistoryCounts> SampleHistory::generate() const
{
    // Options are checked before the transaction opens, so a bad request touches nothing.
    if (Result<> checked = checkOptions(); !checked) {
        return checked.refusal();
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(transaction.errorString());
    }
    // moveMembers sums every record dated in the period, so any record already there would be
    // counted again. Any such record refuses the run, which also keeps a second run over the same
    // period from doubling the history.
    QSqlQuery probe(m_db);
    probe.prepare(QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM ConsumerRecord WHERE QueryDate BETWEEN ? AND ?) "
        "OR EXISTS (SELECT 1 FROM Deposit WHERE querydate BETWEEN ? AND ?) "
        "OR EXISTS (SELECT 1 FROM Prepaid WHERE QueryDate BETWEEN ? AND ?) "
        "OR EXISTS (SELECT 1 FROM ConsumerTimeRecord WHERE QueryDate BETWEEN ? AND ?)"));
    const QString first = DateTexts::dateText(m_options.firstDay);
    const QString last = DateTexts::dateText(lastDay());
    if (!run(probe, {first, last, first, last, first, last, first, last}) || !probe.next()) {
        return failed(QStringLiteral("ConsumerRecord"), probe);
    }
    if (probe.value(0).toBool()) {
        return Refusal::refused(QStringLiteral("该时间段内已有记录: 示例历史不重复生成。"));
    }
    // Frees the probe's result before the same transaction runs further queries.
    probe.finish();
    const Result<Shop> shop = loadShop();
    if (!shop) {
        return shop.refusal();
    }
    HistoryCounts counts;
    // All four fillers must finish before moveMembers, which reads what they wrote.
    const Result<qint64> lines = fillSales(*shop);
    if (!lines) {
        return lines.refusal();
    }
    const Result<qint64> withdrawals = fillDeposits(*shop);
    if (!withdrawals) {
        return withdrawals.refusal();
    }
    if (Result<> recharges = fillCountRecharges(*shop); !recharges) {
        return recharges.refusal();
    }
    const Result<qint64> walkIns = fillCountConsumptions(*shop);
    if (!walkIns) {
        return walkIns.refusal();
    }
    if (Result<> moved = moveMembers(); !moved) {
        return moved.refusal();
    }
    if (!transaction.commit()) {
        return Refusal::error(transaction.errorString());
    }
    // Each filler's loop writes exactly the asked number of head rows, so these counts come from
    // the options. Only the line, withdrawal and walk-in counts are counted as the rows are
    // written.
    counts.sales = m_options.sales;
    counts.saleLines = *lines;
    counts.deposits = m_options.deposits;
    counts.withdrawals = *withdrawals;
    counts.countRecharges = m_options.countRecharges;
    counts.countConsumptions = m_options.countConsumptions;
    counts.walkInCountRecords = *walkIns;
    return counts;
}

// Three in five sales go to a card that holds money at member prices, paid
// by card (one in five partly in cash) earning a point a yuan; the rest are
// walk-in sales at the shelf price, in cash or by bank card. One in five
// sales has its fen waived.
Result<qint64> SampleHistory::fillSales(const Shop& shop) const
{
    const qint64 sales = m_options.sales;
    QSqlQuery head(m_db);
    head.prepare(QStringLiteral(
        "INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, FavorableMoney, "
        "PaidMoney, Points, CashPay, MCardPay, CreditCardPay, Cashier, QueryDate, AddDatetime, "
        "TillName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'admin', ?, ?, ?)"));
    QSqlQuery line(m_db);
    line.prepare(QStringLiteral(
        "INSERT INTO ConsumerRecordList (SerialNO, ProCode, ProName, Barcode, MeasurementUnit, "
        "Qs, UnitPrice, QueryDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // The period is inclusive: one year of 2023 gives 365 days.
    const int days = int(m_options.firstDay.daysTo(lastDay())) + 1;
    Timeline timeline(m_options.firstDay, days, sales, Dice(m_options.seed, Stream::SaleTimes));
    Dice dice(m_options.seed, Stream::Sales);
    const qint64 products = shop.codes.size();
    const QString walkIn = QStringLiteral("非会员制");
    const QString none = QStringLiteral("-");
    const QString till = Database::tillName(m_db);
    qint64 lines = 0;
    for (qint64 s = 0; s < sales; ++s) {
        const QDateTime at = timeline.at(s);
        const QString stamp = DateTexts::timeStamp(at);
        const QString serial = QStringLiteral("CP") + stamp;
        const QString day = DateTexts::dateText(at.date());
        // The first draw is always made, and the card pick only for members, so the order of draws
        // stays fixed per sale.
        const int who =
            dice.below(5) < 3 ? shop.moneyCards.at(dice.below(shop.moneyCards.size())) : -1;
        // The lines spread evenly: this sale's share of the total.
        const qint64 count =
            (s + 1) * m_options.saleLines / sales - s * m_options.saleLines / sales;
        // With 25 lines over 10 sales the shares run 2, 3, 2, 3, … and total exactly 25; each sale
        // gets at least one because there are at least as many lines as sales. The products then
        // walk from a random start by a fixed step of 1 up to a fifth of the catalogue, wrapping
        // at its end.
        const qint64 start = dice.below(products);
        const qint64 step = 1 + dice.below(qMax<qint64>(1, products / 5));
        qint64 sum = 0;
        for (qint64 j = 0; j < count; ++j) {
            const int p = int((start + j * step) % products);
            const qint64 quantity = 1 + dice.below(3);
            const qint64 price = who >= 0 ? shop.memberPrices.at(p) : shop.prices.at(p);
            sum += quantity * price;
            if (!run(line, {serial, shop.codes.at(p), shop.productNames.at(p), shop.barcodes.at(p),
                            shop.units.at(p), quantity, price, day})) {
                return failed(QStringLiteral("ConsumerRecordList"), line);
            }
        }
        lines += count;
        // The amount waived is the sub-yuan part: a sum of 12,345 fen is paid as 12,300, with 45
        // written as FavorableMoney.
        const qint64 paid = dice.oneIn(5) ? sum - sum % 100 : sum;
        qint64 cash = 0;
        qint64 card = 0;
        qint64 bank = 0;
        if (who >= 0) {
            // The cash part is half the amount paid, rounded down to whole yuan: paid 12,300 gives
            // cash 6,100 and card 6,200. Points are one per whole yuan paid, here 123.
            cash = dice.oneIn(5) ? paid / 200 * 100 : 0;
            card = paid - cash;
        } else if (dice.oneIn(4)) {
            bank = paid;
        } else {
            cash = paid;
        }
        // The head is written after its lines because SumMoney is their total, and it shares the
        // serial the lines carry.
        if (!run(head, {serial, who >= 0 ? shop.numbers.at(who) : none,
                        who >= 0 ? shop.names.at(who) : walkIn, sum, sum - paid, paid,
                        who >= 0 ? paid / 100 : 0, cash, card, bank, day, stamp, till})) {
            return failed(QStringLiteral("ConsumerRecord"), head);
        }
    }
    return lines;
}

// Deposits of 100 to 2,000 yuan (no bonus, no points), and one in ten a
// withdrawal of 10 to 500 yuan written as the withdrawal screen does.
Result<qint64> SampleHistory::fillDeposits(const Shop& shop) const
{
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, querydate, "
        "adddatetime, TillName) VALUES (?, ?, ?, ?, 0, 'admin', ?, ?, ?)"));
    const int days = int(m_options.firstDay.daysTo(lastDay())) + 1;
    Timeline timeline(m_options.firstDay, days, m_options.deposits,
                      Dice(m_options.seed, Stream::DepositTimes));
    Dice dice(m_options.seed, Stream::Deposits);
    const QString till = Database::tillName(m_db);
    qint64 withdrawals = 0;
    for (qint64 d = 0; d < m_options.deposits; ++d) {
        const QDateTime at = timeline.at(d);
        const int who = shop.moneyCards.at(dice.below(shop.moneyCards.size()));
        qint64 cash = 0;
        qint64 credited = 0;
        // A withdrawal stores its negative amount in Cash and leaves AmountCash at 0. moveMembers
        // reads Cash when it is negative and AmountCash otherwise. For example, a draw of 4 gives
        // −5,000 fen.
        if (dice.oneIn(10)) {
            cash = -1000 * (1 + dice.below(50));
            ++withdrawals;
        } else {
            // Deposits are 10,000 to 200,000 fen in 10,000 steps, credited in full.
            cash = 10000 * (1 + dice.below(20));
            credited = cash;
        }
        // The serial is the bare timestamp, unique within Deposit because checkOptions gives each
        // deposit its own second.
        if (!run(insert, {DateTexts::timeStamp(at), shop.numbers.at(who), cash, credited,
                          DateTexts::dateText(at.date()), DateTexts::dateTimeText(at), till})) {
            return failed(QStringLiteral("Deposit"), insert);
        }
    }
    return withdrawals;
}

Result<> SampleHistory::fillCountRecharges(const Shop& shop) const
{
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO Prepaid (SerialNO1, MemberNo1, RechargeWay1, Times1, Amounts1, Points1, "
        "Operator, QueryDate, datetimes1, TillName) VALUES (?, ?, ?, ?, ?, 0, 'admin', ?, ?, ?)"));
    // One note per package, in the same order as Packages: {5000, 5} reads "充值50元赠送5次消费".
    QStringList notes;
    for (const auto& package : Packages) {
        notes << QStringLiteral("充值%1元赠送%2次消费").arg(package[0] / 100).arg(package[1]);
    }
    const int days = int(m_options.firstDay.daysTo(lastDay())) + 1;
    Timeline timeline(m_options.firstDay, days, m_options.countRecharges,
                      Dice(m_options.seed, Stream::RechargeTimes));
    Dice dice(m_options.seed, Stream::Recharges);
    const QString till = Database::tillName(m_db);
    for (qint64 r = 0; r < m_options.countRecharges; ++r) {
        const QDateTime at = timeline.at(r);
        const int who = shop.countCards.at(dice.below(shop.countCards.size()));
        // Times1 takes the package's uses and Amounts1 its price in fen.
        const int package = int(dice.below(std::size(Packages)));
        if (!run(insert, {DateTexts::timeStamp(at), shop.numbers.at(who), notes.at(package),
                          Packages[package][1], Packages[package][0],
                          DateTexts::dateText(at.date()), DateTexts::dateTimeText(at), till})) {
            return failed(QStringLiteral("Prepaid"), insert);
        }
    }
    return {};
}

// Two in three uses by count cards; the rest walk-in uses paid in cash or
// partly by bank card, whole yuan, with their money record.
Result<qint64> SampleHistory::fillCountConsumptions(const Shop& shop) const
{
    QSqlQuery record(m_db);
    record.prepare(QStringLiteral(
        "INSERT INTO ConsumerTimeRecord (SerialNO, CardName1, MemberName, CardType, CTimes, "
        "Operator1, QueryDate, AddDateTime, TillName) VALUES (?, ?, ?, ?, ?, 'admin', ?, ?, ?)"));
    QSqlQuery money(m_db);
    money.prepare(QStringLiteral(
        "INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, FavorableMoney, "
        "PaidMoney, Points, CashPay, MCardPay, CreditCardPay, Cashier, QueryDate, AddDatetime, "
        "TillName) VALUES (?, '-', ?, 0, 0, ?, ?, ?, 0, ?, 'admin', ?, ?, ?)"));
    const int days = int(m_options.firstDay.daysTo(lastDay())) + 1;
    Timeline timeline(m_options.firstDay, days, m_options.countConsumptions,
                      Dice(m_options.seed, Stream::UseTimes));
    Dice dice(m_options.seed, Stream::Uses);
    const QString walkIn = QStringLiteral("非会员制");
    const QString counted = QStringLiteral("计次消费");
    const QString countCard = QStringLiteral("计次卡");
    const QString till = Database::tillName(m_db);
    qint64 walkIns = 0;
    for (qint64 c = 0; c < m_options.countConsumptions; ++c) {
        const QDateTime at = timeline.at(c);
        const QString stamp = DateTexts::timeStamp(at);
        const QString serial = QStringLiteral("TCP") + stamp;
        const QString day = DateTexts::dateText(at.date());
        const qint64 uses = 1 + dice.below(2);
        // Two draws in three go to a count card. These writes only the use record, and moveMembers
        // takes its uses off the card's count.
        if (dice.below(3) < 2) {
            const int who = shop.countCards.at(dice.below(shop.countCards.size()));
            if (!run(record, {serial, shop.numbers.at(who), shop.names.at(who), shop.types.at(who),
                              uses, day, stamp, till})) {
                return failed(QStringLiteral("ConsumerTimeRecord"), record);
            }
            continue;
        }
        // The price per use is 10, 15, 20, 25 or 30 yuan: 2 uses at a draw of 2 give 2 × 100 × 20
        // = 4,000 fen. With one chance in three, half of it rounded down to whole yuan, 2,000 fen,
        // goes to the bank card.
        const qint64 due = uses * 100 * (10 + 5 * dice.below(5));
        const qint64 bank = dice.oneIn(3) ? due / 200 * 100 : 0;
        // The card number "-" matches no member in moveMembers, so a walk-in use moves no count.
        if (!run(record,
                 {serial, QStringLiteral("-"), walkIn, countCard, uses, day, stamp, till})) {
            return failed(QStringLiteral("ConsumerTimeRecord"), record);
        }
        // Binds in order: serial, MemberName "计次消费", PaidMoney, Points, CashPay and CreditCardPay.
        // MCardPay stays 0, so the record leaves every balance alone. The "TCP" prefix keeps the
        // serial apart from the "CP" serials of sales.
        if (!run(money, {serial, counted, due, uses, due - bank, bank, day, stamp, till})) {
            return failed(QStringLiteral("ConsumerRecord"), money);
        }
        // Counts the walk-in uses, each of which wrote one use record and one money record.
        ++walkIns;
    }
    return walkIns;
}

// The members' balances and counts move by what the period's records moved,
// as the screens that wrote them would have: deposits and withdrawals, card
// payments, count packages and uses.
Result<> SampleHistory::moveMembers() const
{
    // A single statement over every member. Balance gains the deposits and the negative
    // withdrawals and loses the card payments. Budget1 gains the uses of recharged packages and
    // loses the uses spent. COALESCE leaves a member without records, or with a null column,
    // starting from its old value or 0.
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral(
        "UPDATE CustomerInfo SET Balance = COALESCE(Balance, 0) + COALESCE((SELECT SUM(CASE WHEN "
        "d.Cash < 0 THEN d.Cash ELSE d.AmountCash END) FROM Deposit d WHERE d.MemberNO = "
        "CustomerInfo.CardsName1 AND d.querydate BETWEEN ? AND ?), 0) - COALESCE((SELECT "
        "SUM(r.MCardPay) FROM ConsumerRecord r WHERE r.MemberCode = CustomerInfo.CardsName1 AND "
        "r.QueryDate BETWEEN ? AND ?), 0), Budget1 = COALESCE(Budget1, 0) + COALESCE((SELECT "
        "SUM(p.Times1) FROM Prepaid p WHERE p.MemberNo1 = CustomerInfo.CardsName1 AND "
        "p.QueryDate BETWEEN ? AND ?), 0) - COALESCE((SELECT SUM(t.CTimes) FROM "
        "ConsumerTimeRecord t WHERE t.CardName1 = CustomerInfo.CardsName1 AND t.QueryDate "
        "BETWEEN ? AND ?), 0)"));
    const QString first = DateTexts::dateText(m_options.firstDay);
    const QString last = DateTexts::dateText(lastDay());
    // Eight binds, one first and last date pair for each of the four subqueries. This runs inside
    // the generating transaction, after every filler.
    if (!run(update, {first, last, first, last, first, last, first, last})) {
        return failed(QStringLiteral("CustomerInfo"), update);
    }
    return {};
}
