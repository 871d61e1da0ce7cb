/*
 * Fills an empty database with a made-up shop: membership levels, deposit bonuses and count
 * packages, members, a product type tree, products, sales with their lines, count uses, deposits,
 * and finally opening deposits and count packages that bring each member's balance and counts to
 * the generated figures. Every row's values come from a Dice seeded by the seed, a stream and the
 * row number, so a row can be rebuilt anywhere (sales re-derive member names and product names
 * this way) without storing it. generate() checks the sizes, opens one transaction, refuses a
 * database that already holds members, products or sales, runs the fill steps in order, stops at
 * the first failure, commits, then gathers planner statistics. The order matters: fillOpenings
 * reads the deposits, card payments and count uses written before it.
 */
#include "core/sample/sample_data.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTime>
#include <QVariant>
#include <initializer_list>

#include "core/common/cn_py_index.h"
#include "core/common/date_texts.h"
#include "core/sample/bulk_insert.h"
#include "core/sample/sample_dice.h"
#include "core/store/database.h"
#include "core/store/money.h"
#include "core/store/sql_engine.h"

namespace {

// Discount is kept as text; fillSales parses it into a Decimal and falls back to 1 if parsing
// fails.
struct Level {
    const char* code;
    const char* name;
    const char* discount;
};

// A member's level is an index into this array, so the array's order decides which level each
// generated member gets.
const Level Levels[] = {{"L01", "普通会员", "1"},
                        {"L02", "银卡会员", "0.95"},
                        {"L03", "金卡会员", "0.9"},
                        {"L04", "钻石会员", "0.85"}};

// Deposit bonuses as threshold and bonus in yuan; count packages as amount
// in yuan and uses.
const qint64 Bonuses[][2] = {{100, 10}, {500, 80}, {1000, 200}};
// Each package becomes one RechargeWay row whose note text doubles as the key that keeps a second
// run from adding it again.
const qint64 Packages[][2] = {{50, 5}, {100, 12}, {300, 40}};

// A name is one surname character followed by one or two characters from Given.
const QString Surnames = QStringLiteral("张王李赵刘陈杨黄周吴徐孙马朱胡郭何林罗高");
const QString Given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华");
// Members take an address by row number modulo five.
const QString Addresses[] = {
    QStringLiteral("广州市天河区体育西路"), QStringLiteral("广州市越秀区北京路"),
    QStringLiteral("深圳市福田区深南大道"), QStringLiteral("佛山市禅城区祖庙路"),
    QStringLiteral("东莞市南城区鸿福路")};
// Ten mobile prefixes; the row number fills the other eight digits.
const char* const PhonePrefixes[] = {"139", "138", "137", "136", "135",
                                     "188", "187", "186", "158", "159"};

// Characters of level 1 of GB2312, so that every name has its letters.
const QString NameCharacters = QStringLiteral(
    "可口乐雪碧矿泉水绿茶红牛奶酸面包饼干薯片巧克力糖果瓜子花生米油盐酱醋鸡蛋火腿肠方便面"
    "啤酒白葡萄橙汁咖啡香皂洗发液牙膏刷毛巾纸杯电池灯泡袜子手套雨伞");
// Products take a unit by row number modulo five.
const QString Units[] = {QStringLiteral("瓶"), QStringLiteral("袋"), QStringLiteral("盒"),
                         QStringLiteral("个"), QStringLiteral("包")};
// The first 20 types hang from the root; every later type hangs from one of these 20.
constexpr int TopTypes = 20;

// Sales span at least this many years from firstSaleDay; lastSaleDay lengthens the span when the
// sales need more days.
constexpr int SaleYears = 3;

// Independent streams of dice, so that adding a kind of row never changes
// another kind's rows.
enum class Stream : quint64 {
    // Each value is mixed into its dice's seed, so new streams must be appended at the end:
    // renumbering existing ones changes every row they generate.
    Members = 1,
    Products,
    Sales,
    SaleTimes,
    Counts,
    CountTimes,
    Deposits,
    DepositTimes
};

// Seeded from the seed, the stream and the row number, so that a row's
// numbers follow from its number alone.
class Dice : public SampleDice {
public:
    // The stream is folded into the seed first and the row number added after, so row 0 of two
    // streams still gets different numbers; the default index 0 serves streams that run through a
    // whole table, such as sales and their times.
    Dice(quint32 seed, Stream stream, quint64 index = 0)
        : SampleDice(mix(mix((quint64(seed) << 8 ^ quint64(stream)) * Golden) + index * Golden))
    {
    }
    // Narrows the draw to int; every caller passes a row count or a small constant.
    int below(qint64 n) { return int(SampleDice::below(n)); }
};

using Timeline = SampleTimeline;
// Used by lastSaleDay as the number of sales one day can hold.
constexpr qint64 OpenSeconds = SampleTimeline::OpenSeconds;

// A QVariant typed as QString but holding no value, so the column is bound to a text-typed NULL.
QVariant nullText()
{
    return QVariant(QMetaType::fromType<QString>());
}

using bulk_insert::failed;
using bulk_insert::run;

// A money pick: any row but a pure count card (4k+1 gives way to 4k).
int moneyCard(Dice& dice, int members)
{
    // Needs members above zero; fillSales checks that before calling, and fillDeposits is given no
    // rows when there are no members.
    const int index = dice.below(members);
    return SampleData::holdsMoney(index) ? index : index - 1;
}

// A count pick: an odd row; -1 when there is none.
int countCard(Dice& dice, int members)
{
    // With fewer than two rows there is no odd row to pick.
    if (members < 2) {
        return -1;
    }
    const int index = dice.below(members);
    if (SampleData::holdsCounts(index)) {
        return index;
    }
    // An even pick moves up one row, or down one when it is the last row: with 4 members a pick of
    // 2 gives 3; with 3 members a pick of 2 gives 1.
    return index + 1 < members ? index + 1 : index - 1;
}

}  // namespace

// One member's generated values; balanceFen is in fen and counts are the remaining uses stored in
// Budget1.
struct SampleData::Member {
    QString name;
    int level = 0;
    bool male = true;
    QDate birthday;
    QDate activation;
    qint64 balanceFen = 0;
    qint64 counts = 0;
    qint64 points = 0;
};

SampleData::SampleData(QSqlDatabase db, SampleOptions options)
    : m_db(std::move(db)), m_options(options)
{
}

// Seven digits padded with zeros, so row 42 becomes M0000042; sales, uses and deposits refer to
// members by this number.
QString SampleData::memberNumber(int index)
{
    return QStringLiteral("M%1").arg(index, 7, 10, QLatin1Char('0'));
}

// Row 123 takes prefix 136 (123 % 10 = 3) and 12 padded to eight digits, giving 13600000012.
QString SampleData::phone(int index)
{
    return QLatin1StringView(PhonePrefixes[index % 10]) +
           QStringLiteral("%1").arg(index / 10, 8, 10, QLatin1Char('0'));
}

// Even rows get the first type, rows 4k+1 the second and rows 4k+3 the third.
QString SampleData::cardType(int index)
{
    if (index % 2 == 0) {
        return QStringLiteral("储值/折扣卡");
    }
    return index % 4 == 1 ? QStringLiteral("计次卡") : QStringLiteral("储值/折扣/计次卡");
}

QString SampleData::productCode(int index)
{
    return QStringLiteral("P%1").arg(index, 6, 10, QLatin1Char('0'));
}

// Row 2 gives 209458 padded to eleven digits, so the barcode is 69 followed by 00000209458.
QString SampleData::barcode(int index)
{
    // 104729 is prime and so shares no factor with 10^11: no two rows meet.
    return QStringLiteral("69%1").arg(qint64(index) * 104729 % 100'000'000'000, 11, 10,
                                      QLatin1Char('0'));
}

QString SampleData::typeName(int index)
{
    // Row 7 gives the suffix 007; products store this text as their type, so it must match the
    // names fillTypes writes.
    return QStringLiteral("类别%1").arg(index, 3, 10, QLatin1Char('0'));
}

int SampleData::typeCount() const
{
    // No products means no types, and fillProducts then never divides by the zero count.
    if (m_options.sizes.products <= 0) {
        return 0;
    }
    // An explicit count in the options wins over the size-based one.
    if (m_options.types > 0) {
        return m_options.types;
    }
    // One type per 250 products, kept between 1 and 200: 10,000 products give 40, 100 give 1,
    // 100,000 give 200.
    return qBound(1, m_options.sizes.products / 250, 200);
}

QString SampleData::productName(int index) const
{
    // Seeded by its own row, so every call returns the same name; sales call it again for each
    // line.
    Dice dice(m_options.seed, Stream::Products, quint64(index));
    QString name;
    // Two to five characters.
    const int length = 2 + dice.below(4);
    for (int c = 0; c < length; ++c) {
        name += NameCharacters.at(dice.below(NameCharacters.size()));
    }
    // Row 1234 ends in 234; the suffix makes equal character runs rarer but does not make names
    // unique.
    return name + QString::number(index % 1000);
}

QString SampleData::pinyinCode(int index) const
{
    // Computed from the same name as the PinyinCode fillProducts writes.
    return CnPYIndex(productName(index));
}

qint64 SampleData::costFen(int index)
{
    // Always 100 to 9,999 fen: row 2 gives 100 + 15838 % 9900 = 6038.
    return 100 + (qint64(index) * 7919) % 9900;
}

QString SampleData::unit(int index)
{
    return Units[index % std::size(Units)];
}

QDate SampleData::lastSaleDay() const
{
    // The number of days in three years from the first sale day, 1095 or 1096 depending on leap
    // days.
    const int days = int(firstSaleDay().daysTo(firstSaleDay().addYears(SaleYears)));
    // Rounds up, so 86,401 sales with an OpenSeconds of 86,400 need two days.
    const qint64 needed = (qint64(m_options.sizes.sales) + OpenSeconds - 1) / OpenSeconds;
    // Minus one because the first day counts, so 1096 days end on the 1095th day after the first.
    return firstSaleDay().addDays(qMax<qint64>(days, needed) - 1);
}

SampleData::Member SampleData::member(int index) const
{
    // The draws below happen in a fixed order; a new draw inserted early shifts every later value
    // of the same member, and the balance draw is skipped when the options fix the balance, which
    // also changes that row's counts and points.
    Dice dice(m_options.seed, Stream::Members, quint64(index));
    Member m;
    m.name = QString(Surnames.at(dice.below(Surnames.size()))) + Given.at(dice.below(Given.size()));
    if (!dice.oneIn(3)) {
        m.name += Given.at(dice.below(Given.size()));
    }
    m.level = dice.below(std::size(Levels));
    m.male = dice.oneIn(2);
    // Birthdays run from 1960-01-01 up to 14,999 days later.
    m.birthday = QDate(1960, 1, 1).addDays(dice.below(15'000));
    // Activation falls within about eight years from 2015-01-01.
    m.activation = QDate(2015, 1, 1).addDays(dice.below(8 * 365));
    if (holdsMoney(index)) {
        // Without a fixed balance, 0 to 500,000 fen in steps of 10.
        m.balanceFen = m_options.balanceFen ? *m_options.balanceFen : 10 * dice.below(50'001);
    }
    if (holdsCounts(index)) {
        // Zero to forty remaining uses.
        m.counts = dice.below(41);
    }
    m.points = dice.below(5'001);
    return m;
}

Result<SampleCounts> SampleData::generate() const
{
    const SampleSizes& sizes = m_options.sizes;
    // Each requested size must be in 0..MaxRows before anything is written.
    for (const int size : {sizes.members, sizes.products, sizes.sales}) {
        if (size < 0 || size > MaxRows) {
            return Refusal::refused(
                QStringLiteral("示例数据的数量须在 0 到 %1 之间。").arg(MaxRows));
        }
    }
    // Sale lines pick products with dice.below(products), so sales without products are refused.
    if (sizes.sales > 0 && sizes.products == 0) {
        return Refusal::refused(QStringLiteral("生成消费记录须同时生成商品 (--products)。"));
    }
    // Every fill below writes inside this one transaction and is committed only after all of them
    // succeed.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(transaction.errorString());
    }
    // Checked inside the transaction, so the emptiness test and the writes see the same database.
    if (Result<> empty = checkEmpty(); !empty) {
        return empty.refusal();
    }
    // Count uses and deposits are each a tenth of the sales, rounded down: 1,234 sales give 123 of
    // each.
    const int tens = sizes.sales / 10;
    Result<qint64> lines = qint64(0);
    // Each step runs only when every earlier step succeeded; the first refusal is carried to the
    // end.
    Result<> done = fillSettings();
    done = done ? fillMembers() : done;
    done = done ? fillTypes() : done;
    done = done ? fillProducts() : done;
    if (done) {
        // fillSales returns the number of sale lines it wrote, reported in the counts.
        lines = fillSales();
        done = lines ? fillCountConsumptions(tens) : lines.refusal();
    }
    // Deposits need a member to credit, so none are made without members.
    done = done ? fillDeposits(sizes.members > 0 ? tens : 0) : done;
    // Last, because it balances against the rows written by the steps before it.
    done = done ? fillOpenings() : done;
    if (!done) {
        return done.refusal();
    }
    if (!transaction.commit()) {
        return Refusal::error(transaction.errorString());
    }
    // Statistics for the planner; then the log folded back into the file.
    QSqlQuery after(m_db);
    // The results of these two statements are not checked; the data is already committed.
    after.exec(QStringLiteral("ANALYZE"));
    if (!SqlDialect::isPostgres(m_db)) {
        after.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }

    SampleCounts counts;
    counts.members = sizes.members;
    counts.types = typeCount();
    counts.products = sizes.products;
    counts.sales = sizes.sales;
    // Set by fillSales here, since any failure has already returned.
    counts.saleLines = *lines;
    counts.countConsumptions = tens;
    counts.deposits = sizes.members > 0 ? tens : 0;
    return counts;
}

Result<> SampleData::checkEmpty() const
{
    QSqlQuery query(m_db);
    // One query answers for all three tables; a row in any of them refuses the run.
    if (!query.exec(QStringLiteral("SELECT EXISTS (SELECT 1 FROM CustomerInfo) OR EXISTS (SELECT 1 "
                                   "FROM ProductInfo) OR EXISTS (SELECT 1 FROM ConsumerRecord)")) ||
        !query.next()) {
        return Refusal::error(QStringLiteral("数据库读取失败：%1").arg(query.lastError().text()));
    }
    if (query.value(0).toBool()) {
        return Refusal::refused(
            QStringLiteral("数据库中已有会员、商品或消费记录: 示例数据只生成到空的数据库中。"));
    }
    return {};
}

Result<> SampleData::fillSettings() const
{
    // Without members there is nothing for levels, bonuses or packages to apply to.
    if (m_options.sizes.members == 0) {
        return {};
    }
    QSqlQuery level(m_db);
    level.prepare(
        QStringLiteral("INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES (?, ?, ?) "
                       "ON CONFLICT (CardCode) DO NOTHING"));
    for (const Level& l : Levels) {
        if (!run(level, {QString::fromLatin1(l.code), QString::fromUtf8(l.name),
                         QString::fromLatin1(l.discount)})) {
            return failed(QStringLiteral("MembershipLevel"), level);
        }
    }
    // Bonuses and packages only where the shop has set none of its own.
    QSqlQuery method(m_db);
    method.prepare(
        QStringLiteral("INSERT INTO DepositMethod (Moneys, Account) "
                       "SELECT CAST(? AS BIGINT), CAST(? AS BIGINT) "
                       "WHERE NOT EXISTS (SELECT 1 FROM DepositMethod WHERE Moneys = ?)"));
    for (const auto& bonus : Bonuses) {
        // Amounts in fen, the threshold bound twice because it is also the duplicate test: 500
        // yuan becomes 50,000 fen with a bonus of 8,000.
        if (!run(method, {bonus[0] * 100, bonus[1] * 100, bonus[0] * 100})) {
            return failed(QStringLiteral("DepositMethod"), method);
        }
    }
    QSqlQuery way(m_db);
    way.prepare(
        QStringLiteral("INSERT INTO RechargeWay (Amounts1, Times1, Notes1) "
                       "SELECT CAST(? AS BIGINT), CAST(? AS BIGINT), CAST(? AS TEXT) "
                       "WHERE NOT EXISTS (SELECT 1 FROM RechargeWay WHERE Notes1 = ?)"));
    for (const auto& package : Packages) {
        const QString notes =
            QStringLiteral("充值%1元赠送%2次消费").arg(package[0]).arg(package[1]);
        // The amount is in fen and the uses stay a plain count; notes is bound twice for the same
        // duplicate test.
        if (!run(way, {package[0] * 100, package[1], notes, notes})) {
            return failed(QStringLiteral("RechargeWay"), way);
        }
    }
    return {};
}

Result<> SampleData::fillMembers() const
{
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO CustomerInfo (CardsName1, pass1, CardsType1, Levels, CName1, sex1, "
        "Birthday1, IDNumber1, TEL1, Email1, Add1, Balance, Budget1, Discount, Points1, "
        "ActivationDate1, Validity1, Operator1, Description1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    const QString male = QStringLiteral("男");
    const QString female = QStringLiteral("女");
    for (int i = 0; i < m_options.sizes.members; ++i) {
        const Member m = member(i);
        const Level& level = Levels[m.level];
        // Expired rows get a validity of one year from activation, others twenty.
        const QDate validUntil = m.activation.addYears(expired(i) ? 1 : 20);
        // Row 12345 born 1980-05-06 gets 440106, 19800506 and 2345.
        const QString idNumber = QStringLiteral("440106") +
                                 m.birthday.toString(QStringLiteral("yyyyMMdd")) +
                                 QStringLiteral("%1").arg(i % 10'000, 4, 10, QLatin1Char('0'));
        // Budget1 holds the member's remaining uses and Discount the level's discount text.
        if (!run(insert,
                 {memberNumber(i), nullText(), cardType(i), QString::fromUtf8(level.name), m.name,
                  m.male ? male : female, DateTexts::dateText(m.birthday), idNumber, phone(i),
                  QStringLiteral("m%1@example.cn").arg(i), Addresses[i % std::size(Addresses)],
                  m.balanceFen, m.counts, QString::fromLatin1(level.discount), m.points,
                  DateTexts::dateText(m.activation), DateTexts::dateText(validUntil),
                  operatorName(), QString()})) {
            return failed(QStringLiteral("CustomerInfo"), insert);
        }
    }
    return {};
}

Result<> SampleData::fillTypes() const
{
    const int types = typeCount();
    if (types == 0) {
        return {};
    }
    // The tree hangs from the root every installation has ("全部类别").
    QSqlQuery root(m_db);
    // The root with the lowest ID is taken when there are several.
    if (!root.exec(QStringLiteral("SELECT ID FROM ProductType WHERE ParentID = 0 ORDER BY ID"))) {
        return failed(QStringLiteral("ProductType"), root);
    }
    // Without a root the top types are written with parent 0.
    const qint64 rootId = root.next() ? root.value(0).toLongLong() : 0;
    // Releases the result set before the next query runs.
    root.finish();
    QSqlQuery insert(m_db);
    insert.prepare(
        QStringLiteral("INSERT INTO ProductType (ParentID, ProType) VALUES (?, ?) RETURNING ID"));
    QList<qint64> tops;
    for (int i = 0; i < types; ++i) {
        // tops holds all 20 top IDs by the time i reaches 20, so type 45 hangs from tops[5].
        const qint64 parent = i < TopTypes ? rootId : tops.at(i % tops.size());
        // RETURNING yields the new ID, read by next().
        if (!run(insert, {parent, typeName(i)}) || !insert.next()) {
            return failed(QStringLiteral("ProductType"), insert);
        }
        if (i < TopTypes) {
            tops.append(insert.value(0).toLongLong());
        }
        // Resets the prepared query so the next bind can run it again.
        insert.finish();
    }
    return {};
}

Result<> SampleData::fillProducts() const
{
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO ProductInfo (ProCode, ProName, PinyinCode, Barcode, ProType, Inventory, "
        "MeasurementUnit, Cost, Price, MemberPrice, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "?)"));
    // Positive whenever there are products, so the modulo below has a divisor.
    const int types = typeCount();
    for (int i = 0; i < m_options.sizes.products; ++i) {
        const QString name = productName(i);
        if (!run(insert,
                 {productCode(i), name, CnPYIndex(name), barcode(i), typeName(i % types),
                  inventory(i), unit(i), costFen(i), priceFen(i), memberPriceFen(i), QString()})) {
            return failed(QStringLiteral("ProductInfo"), insert);
        }
    }
    return {};
}

// Three in five sales go to a member at member prices and the level's
// discount, paid by card (one in five partly in cash) and earning a point a
// yuan; the rest are walk-in sales at the shelf price, paid in cash or by
// bank card, one in five with the fen waived.
Result<qint64> SampleData::fillSales() const
{
    const int sales = m_options.sizes.sales;
    const int products = m_options.sizes.products;
    const int members = m_options.sizes.members;
    QSqlQuery head(m_db);
    head.prepare(QStringLiteral(
        "INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, FavorableMoney, "
        "PaidMoney, Points, CashPay, MCardPay, CreditCardPay, Cashier, QueryDate, AddDatetime, "
        "TillName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery line(m_db);
    line.prepare(QStringLiteral(
        "INSERT INTO ConsumerRecordList (SerialNO, ProCode, ProName, Barcode, MeasurementUnit, "
        "Qs, UnitPrice, QueryDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Parsed once here rather than once for every sale.
    Decimal discounts[std::size(Levels)];
    for (std::size_t l = 0; l < std::size(Levels); ++l) {
        discounts[l] =
            Decimal::parseOr(QString::fromLatin1(Levels[l].discount), Decimal::fromInt(1));
    }
    // Inclusive of both ends.
    const int days = int(firstSaleDay().daysTo(lastSaleDay())) + 1;
    // Sale times come from their own stream, so changing how times are drawn leaves amounts and
    // products unchanged.
    Timeline timeline(firstSaleDay(), days, sales, Dice(m_options.seed, Stream::SaleTimes));
    Dice dice(m_options.seed, Stream::Sales);
    const QString walkIn = QStringLiteral("非会员制");
    const QString till = Database::tillName(m_db);
    qint64 lines = 0;
    for (int s = 0; s < sales; ++s) {
        const QDateTime at = timeline.at(s);
        const QString stamp = DateTexts::timeStamp(at);
        const QString serial = QStringLiteral("CP") + stamp;
        const QString day = DateTexts::dateText(at.date());
        // Three draws in five give a member sale when there are members; without members no draw
        // is made at all.
        const int who = members > 0 && dice.below(5) < 3 ? moneyCard(dice, members) : -1;
        // One to five lines, at most as many as there are products.
        const int count = qMin(1 + dice.below(5), products);
        const int start = dice.below(products);
        // Steps of at most a fifth of the catalogue: five lines never meet.
        const int step = 1 + dice.below(qMax(1, products / 5));
        qint64 sum = 0;
        for (int j = 0; j < count; ++j) {
            const int p = int((start + qint64(j) * step) % products);
            const qint64 quantity = 1 + dice.below(3);
            // Member sales use member prices, walk-ins the shelf price.
            const qint64 price = who >= 0 ? memberPriceFen(p) : priceFen(p);
            sum += quantity * price;
            if (!run(line, {serial, productCode(p), productName(p), barcode(p), unit(p), quantity,
                            price, day})) {
                return failed(QStringLiteral("ConsumerRecordList"), line);
            }
        }
        lines += count;

        qint64 paid = sum;
        qint64 points = 0;
        qint64 cash = 0;
        qint64 card = 0;
        qint64 bank = 0;
        Member m;
        if (who >= 0) {
            m = member(who);
            // The till's rule: the sum times the discount, half-even to 0.1 yuan.
            const Result<qint64> discounted =
                Money::toFen((Money::fromFen(sum) * discounts[m.level]).rounded(1));
            if (!discounted) {
                return discounted.refusal();
            }
            // Never above the sum: the till would refuse such a sale.
            paid = qMin(*discounted, sum);
            // One point per whole yuan paid: 11,110 fen give 111 points.
            points = paid / 100;
            // Half of what was paid, cut to whole yuan: 11,110 fen give 5,500 in cash and 5,610 on
            // the card.
            cash = dice.oneIn(5) ? paid / 200 * 100 : 0;
            card = paid - cash;
        } else {
            // 12,345 fen become 12,300, and the 45 fen show as FavorableMoney below.
            paid = dice.oneIn(5) ? sum - sum % 100 : sum;
            if (dice.oneIn(4)) {
                bank = paid;
            } else {
                cash = paid;
            }
        }
        // Walk-in sales carry '-' as member number; the favourable amount is whatever the discount
        // or waiver took off.
        if (!run(head, {serial, who >= 0 ? memberNumber(who) : QStringLiteral("-"),
                        who >= 0 ? m.name : walkIn, sum, sum - paid, paid, points, cash, card, bank,
                        operatorName(), day, stamp, till})) {
            return failed(QStringLiteral("ConsumerRecord"), head);
        }
    }
    return lines;
}

// Two in three by members with counts, the rest walk-in uses paid in cash
// or by bank card (whole yuan), which also leave their money record.
Result<> SampleData::fillCountConsumptions(int count) const
{
    const int members = m_options.sizes.members;
    QSqlQuery record(m_db);
    record.prepare(QStringLiteral(
        "INSERT INTO ConsumerTimeRecord (SerialNO, CardName1, MemberName, CardType, CTimes, "
        "Operator1, QueryDate, AddDateTime, TillName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery money(m_db);
    money.prepare(QStringLiteral(
        "INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, FavorableMoney, "
        "PaidMoney, Points, CashPay, MCardPay, CreditCardPay, Cashier, QueryDate, AddDatetime, "
        "TillName) VALUES (?, '-', ?, 0, 0, ?, ?, ?, 0, ?, ?, ?, ?, ?)"));
    const int days = int(firstSaleDay().daysTo(lastSaleDay())) + 1;
    Timeline timeline(firstSaleDay(), days, count, Dice(m_options.seed, Stream::CountTimes));
    Dice dice(m_options.seed, Stream::Counts);
    const QString till = Database::tillName(m_db);
    for (int c = 0; c < count; ++c) {
        const QDateTime at = timeline.at(c);
        const QString stamp = DateTexts::timeStamp(at);
        // A different prefix from sales, so serial numbers of the two kinds never share a prefix.
        const QString serial = QStringLiteral("TCP") + stamp;
        const QString day = DateTexts::dateText(at.date());
        // countCard returns -1 when there are fewer than two members, which turns the use into a
        // walk-in one.
        const int who = dice.below(3) < 2 ? countCard(dice, members) : -1;
        const qint64 uses = 1 + dice.below(2);
        if (who >= 0) {
            if (!run(record, {serial, memberNumber(who), member(who).name, cardType(who), uses,
                              operatorName(), day, stamp, till})) {
                return failed(QStringLiteral("ConsumerTimeRecord"), record);
            }
            // Member uses leave only the count record; their counts are settled by fillOpenings.
            continue;
        }
        // 10 to 30 yuan a use in steps of 5: two uses at 25 yuan are 5,000 fen.
        const qint64 due = uses * 100 * (10 + 5 * dice.below(5));
        // Half of the due amount cut to whole yuan goes to the bank card: 5,000 fen split 2,500
        // and 2,500.
        const qint64 bank = dice.oneIn(3) ? due / 200 * 100 : 0;
        if (!run(record, {serial, QStringLiteral("-"), QStringLiteral("非会员制"),
                          QStringLiteral("计次卡"), uses, operatorName(), day, stamp, till})) {
            return failed(QStringLiteral("ConsumerTimeRecord"), record);
        }
        if (!run(money, {serial, QStringLiteral("计次消费"), due, uses, due - bank, bank,
                         operatorName(), day, stamp, till})) {
            return failed(QStringLiteral("ConsumerRecord"), money);
        }
    }
    return {};
}

// Deposits of 100 to 2,000 yuan with the bonus of the deposit methods; no
// points, as the default settings give none.
Result<> SampleData::fillDeposits(int count) const
{
    const int members = m_options.sizes.members;
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, querydate, "
        "adddatetime, TillName) VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?)"));
    const int days = int(firstSaleDay().daysTo(lastSaleDay())) + 1;
    Timeline timeline(firstSaleDay(), days, count, Dice(m_options.seed, Stream::DepositTimes));
    Dice dice(m_options.seed, Stream::Deposits);
    const QString till = Database::tillName(m_db);
    for (int d = 0; d < count; ++d) {
        const QDateTime at = timeline.at(d);
        // Members are always present here, since the count is zero without them.
        const int who = moneyCard(dice, members);
        // 100 to 2,000 yuan in steps of 100.
        const qint64 received = 100 * (1 + dice.below(20));
        qint64 bonus = 0;
        // Largest threshold first, with a bonus for each whole multiple: 1,200 yuan gives 200, 700
        // gives 80, 100 gives 10.
        for (auto it = std::rbegin(Bonuses); it != std::rend(Bonuses); ++it) {
            if ((*it)[0] <= received) {
                bonus = received / (*it)[0] * (*it)[1];
                break;
            }
        }
        // The serial number is the timestamp alone; Cash is the money received and AmountCash the
        // credit including the bonus, both in fen.
        if (!run(insert, {DateTexts::timeStamp(at), memberNumber(who), received * 100,
                          (received + bonus) * 100, operatorName(), DateTexts::dateText(at.date()),
                          DateTexts::dateTimeText(at), till})) {
            return failed(QStringLiteral("Deposit"), insert);
        }
    }
    return {};
}

// Each member's balance and counts as chosen above, reached by records as
// the screens write them: what the sales, uses and deposits leave between
// the records and the chosen figure comes in as a deposit (or a count
// package) on the day the card was made, or, where the records already
// come to more, goes out as a withdrawal on the last day.
Result<> SampleData::fillOpenings() const
{
    // Diff is the chosen balance minus what deposits credited plus what cards paid; withdrawals
    // (negative Cash) count by Cash because they credit no AmountCash. A balance of 5,000 with
    // 20,000 credited and 30,000 paid by card leaves 15,000 to deposit.
    const QString difference = QStringLiteral(
        "SELECT c.CardsName1 AS MemberNO, c.ActivationDate1 AS Day, c.Balance - "
        "COALESCE(d.Net, 0) + COALESCE(s.Paid, 0) AS Diff FROM CustomerInfo c "
        "LEFT JOIN (SELECT MemberNO, SUM(CASE WHEN Cash < 0 THEN Cash ELSE AmountCash END) AS Net "
        "FROM Deposit GROUP BY MemberNO) d ON d.MemberNO = c.CardsName1 "
        "LEFT JOIN (SELECT MemberCode, SUM(MCardPay) AS Paid FROM ConsumerRecord "
        "WHERE MemberCode <> '-' GROUP BY MemberCode) s ON s.MemberCode = c.CardsName1");
    const QString till = Database::tillName(m_db);
    const QDate last = lastSaleDay();
    QSqlQuery insert(m_db);
    // Positive differences come in on the activation day at 09:00 with no bonus, so Cash equals
    // AmountCash.
    insert.prepare(
        QStringLiteral(
            "INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, "
            "querydate, adddatetime, TillName) SELECT replace(o.Day, '/', '') || '090000', "
            "o.MemberNO, o.Diff, o.Diff, 0, CAST(? AS TEXT), o.Day, o.Day || ' 09:00:00', "
            "CAST(? AS TEXT) FROM (%1) o WHERE o.Diff > 0 ORDER BY o.MemberNO")
            .arg(difference));
    if (!run(insert, {operatorName(), till})) {
        return failed(QStringLiteral("Deposit"), insert);
    }
    // Runs after the first insert, whose deposits bring those members' difference to zero, so this
    // one sees only negative differences.
    insert.prepare(
        QStringLiteral(
            "INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, "
            "querydate, adddatetime, TillName) SELECT CAST(? AS TEXT), o.MemberNO, o.Diff, 0, 0, "
            "CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT), CAST(? AS TEXT) FROM (%1) o "
            "WHERE o.Diff < 0 ORDER BY o.MemberNO")
            .arg(difference));
    // Every withdrawal is dated 21:00 on the last sale day and shares that one serial number.
    const QDateTime closing(last, QTime(21, 0));
    if (!run(insert, {DateTexts::timeStamp(closing), operatorName(), DateTexts::dateText(last),
                      DateTexts::dateTimeText(closing), till})) {
        return failed(QStringLiteral("Deposit"), insert);
    }
    // The package covers the remaining counts plus every recorded use, so after those uses Budget1
    // is left: 7 remaining and 5 used give 12 uses at 12,000 fen. Members with neither are
    // skipped.
    insert.prepare(QStringLiteral(
        "INSERT INTO Prepaid (SerialNO1, MemberNo1, RechargeWay1, Times1, Amounts1, Points1, "
        "Operator, QueryDate, datetimes1, TillName) SELECT replace(c.ActivationDate1, '/', '') "
        "|| '090000', c.CardsName1, CAST(? AS TEXT), c.Budget1 + COALESCE(u.Uses, 0), "
        "(c.Budget1 + COALESCE(u.Uses, 0)) * 1000, 0, CAST(? AS TEXT), c.ActivationDate1, "
        "c.ActivationDate1 || ' 09:00:00', CAST(? AS TEXT) FROM CustomerInfo c LEFT JOIN "
        "(SELECT CardName1, SUM(CTimes) AS Uses FROM ConsumerTimeRecord WHERE CardName1 <> '-' "
        "GROUP BY CardName1) u ON u.CardName1 = c.CardsName1 "
        "WHERE c.Budget1 + COALESCE(u.Uses, 0) > 0 ORDER BY c.CardsName1"));
    if (!run(insert, {QStringLiteral("期初余次"), operatorName(), till})) {
        return failed(QStringLiteral("Prepaid"), insert);
    }
    return {};
}
