// The till on a full shop: every case BM_X beside BM_X_Bare, the statements
// it rests on run directly on the same file (each prepared once, as cheap as
// they can be), so that one JSON run gives each ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <map>
#include <memory>

#include "bench_support.h"
#include "core/common/clock.h"
#include "core/common/date_texts.h"
#include "core/frontdesk/basket.h"
#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/front_desk_lookup.h"
#include "core/frontdesk/sale_totals.h"
#include "core/stock/product_catalog.h"
#include "core/store/money.h"
#include "sample_shop.h"

namespace {

// SmallShop and FullShop are the member counts the cases run on.
constexpr int SmallShop = 10'000;
constexpr int FullShop = 1'000'000;
// Catalogue is the number of products and History the number of sales behind each shop.
constexpr int Catalogue = 50'000;
constexpr int History = 100'000;  // sales behind each shop, some 300,000 lines
// Each case draws 1,024 keys before timing and cycles through them with i % Keys, so making keys
// is never measured.
constexpr int Keys = 1024;
// BasketLines rows wait in the basket; barcode picks start at this index so they never hit a
// product already in the basket.
constexpr int BasketLines = 200;
constexpr int SaleLines = 5;
constexpr qint64 OpeningBalanceFen = 10'000'000;  // 100,000 yuan: no run empties a card

// One points rule is shared by the built sales, the service and the bare settlement, so their
// totals and points agree.
const SalePointsRule PointsRule{true, 1, 1};

// These are twenty member columns. The bare lookup and the bare settlement both read them; index 4
// is CName1, which the settlement writes as MemberName.
const QLatin1StringView MemberColumns(
    "SELECT CardsName1, pass1, CardsType1, Levels, CName1, sex1, Birthday1, IDNumber1, TEL1, "
    "Email1, Add1, Balance, Budget1, Discount, Points1, ActivationDate1, Validity1, Operator1, "
    "Description1, MPhoto FROM CustomerInfo");
// These are eleven product columns; ProCode is cell 0, which the bare barcode case uses for its
// basket check.
const QLatin1StringView ProductColumns(
    "SELECT ProCode, ProName, PinyinCode, Barcode, ProType, Inventory, MeasurementUnit, Cost, "
    "Price, MemberPrice, Notes FROM ProductInfo");

// The day the cases stand on; the generated cards are valid then.
QDateTime today()
{
    return QDateTime(QDate(2026, 1, 5), QTime(10, 0));
}

// The shops the cases run on, one per member count, generated on first use
// and kept for the run: 50,000 products, three years of sales and a
// 200-line basket waiting in ConsumerTempTable.
class Shops {
public:
    // operator[] makes an empty slot the first time a member count is asked for. The shop is built
    // and its basket filled there, and later calls return the kept shop. An invalid shop, or a
    // basket that fails to fill, gives nullptr.
    SampleShop* shop(int members)
    {
        std::unique_ptr<SampleShop>& shop = m_shops[members];
        if (!shop) {
            SampleOptions options;
            options.sizes = {members, Catalogue, History};
            options.balanceFen = OpeningBalanceFen;
            shop =
                std::make_unique<SampleShop>(QStringLiteral("frontdesk-%1").arg(members), options);
            if (shop->isValid() && !fillBasket(*shop)) {
                return nullptr;
            }
        }
        return shop->isValid() ? shop.get() : nullptr;
    }

    // The next second no sale has taken: the framework runs a case several
    // times, and every run goes on from where the last one stopped.
    QDateTime& nextSale(int members)
    {
        // try_emplace stores today() only when the count has no entry yet. The returned reference
        // stays valid as std::map grows, so callers advance it in place and the next repetition
        // continues from it.
        const auto [at, added] = m_nextSale.try_emplace(members, today());
        return at->second;
    }

private:
    // The basket gets products 0 to 199, with quantities cycling 1, 2, 3 through 1 + p % 3 and
    // each priced at its member price in fen. Any failed insert gives false.
    static bool fillBasket(const SampleShop& shop)
    {
        QSqlQuery insert(shop.db());
        insert.prepare(
            QStringLiteral("INSERT INTO ConsumerTempTable (ProCode, ProName, Barcode, "
                           "MeasurementUnit, Qs, UnitPrice) VALUES (?, ?, ?, ?, ?, ?)"));
        for (int p = 0; p < BasketLines; ++p) {
            insert.bindValue(0, SampleData::productCode(p));
            insert.bindValue(1, shop.sample().productName(p));
            insert.bindValue(2, SampleData::barcode(p));
            insert.bindValue(3, SampleData::unit(p));
            insert.bindValue(4, 1 + p % 3);
            insert.bindValue(5, SampleData::memberPriceFen(p));
            if (!insert.exec()) {
                return false;
            }
        }
        return true;
    }

    std::map<int, std::unique_ptr<SampleShop>> m_shops;
    std::map<int, QDateTime> m_nextSale;
};

SampleShop* shopFor(benchmark::State& state, Shops& shops, int members)
{
    return generatedShop(state, shops.shop(members));
}

// Every prepared statement is forward-only, so reading it keeps no rows already passed.
QSqlQuery prepared(QSqlDatabase db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(sql);
    return query;
}

// Every value of every remaining row, kept as a list load keeps them; the
// statement is reset for its next run.
qsizetype readRows(QSqlQuery& query, QList<QVariant>& cells)
{
    // The column count is read once from the record. Cells are appended row after row, so a
    // one-row member lookup adds 20 cells. The count of rows read is returned for the callers'
    // exact-count checks.
    const int columns = query.record().count();
    qsizetype rows = 0;
    while (query.next()) {
        for (int i = 0; i < columns; ++i) {
            cells.append(query.value(i));
        }
        ++rows;
    }
    query.finish();
    return rows;
}

// Row numbers picked across a table of `rows`; `moneyOnly` keeps to cards
// that hold money (the even rows, never expired).
QList<int> picks(int rows, bool moneyOnly, int from = 0)
{
    // The seed comes from the table size plus from, so the service case and its bare twin draw the
    // same keys. For example, 10,000 members gives seed 10000. Rows fall in [from, rows).
    QRandomGenerator random(quint32(rows) + quint32(from));
    QList<int> picked;
    for (int i = 0; i < Keys; ++i) {
        const int row = from + random.bounded(rows - from);
        // moneyOnly clears the lowest bit, so 7 becomes 6 and 6 stays 6, landing on the even cards
        // that hold money.
        picked << (moneyOnly ? row - row % 2 : row);
    }
    return picked;
}

// ---- Member lookup by number and by phone ----------------------------------

QStringList lookupKeys(int members, bool phone)
{
    // The same picked rows become either phone numbers or member numbers, so both lookups hit the
    // same members.
    QStringList keys;
    for (const int member : picks(members, false)) {
        keys << (phone ? SampleData::phone(member) : SampleData::memberNumber(member));
    }
    return keys;
}

void lookup(benchmark::State& state, Shops& shops, bool phone)
{
    // range(0) is the member count set by Arg: 10,000 or 1,000,000.
    SampleShop* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop) {
        return;
    }
    const QStringList keys = lookupKeys(int(state.range(0)), phone);
    const FrontDeskLookup lookup(shop->db());
    const QDateTime now = today();
    int i = 0;
    for (auto _ : state) {
        // Keys are cycled through; the first failed find ends the run.
        const Result<FrontDeskMember> member = lookup.find(keys.at(i++ % Keys), now);
        if (!member) {
            state.SkipWithError("lookup failed");
            break;
        }
        benchmark::DoNotOptimize(member);
    }
}

// The one indexed SELECT a lookup needs: the member's row by its key.
void lookupBare(benchmark::State& state, Shops& shops, bool phone)
{
    SampleShop* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop) {
        return;
    }
    const QStringList keys = lookupKeys(int(state.range(0)), phone);
    // The bare lookup selects by TEL1 or by CardsName1, and exactly one row must come back.
    QSqlQuery query =
        prepared(shop->db(), MemberColumns + (phone ? QLatin1StringView(" WHERE TEL1 = ?")
                                                    : QLatin1StringView(" WHERE CardsName1 = ?")));
    int i = 0;
    for (auto _ : state) {
        QList<QVariant> cells;
        if (!execute(query, {keys.at(i++ % Keys)}) || readRows(query, cells) != 1) {
            state.SkipWithError("select failed");
            break;
        }
        benchmark::DoNotOptimize(cells);
    }
}

// ---- Settlement --------------------------------------------------------------

// A member's five-line sale as the till hands it over: the lines, and the
// totals the panel shows for them with the member's discount.
struct Sale {
    // The amounts are parsed back from the totals texts into fen, and the bare settlement binds
    // them directly.
    SaleRequest request;
    qint64 sumFen = 0;
    qint64 favorableFen = 0;
    qint64 paidFen = 0;
    qint64 points = 0;
};

// For each of the 1,024 money-card picks, the member is read and five lines are built. Any member
// that cannot be found makes the whole list empty.
QList<Sale> sales(const SampleShop& shop)
{
    QList<Sale> made;
    const MemberLookup members(shop.db());
    for (const int member : picks(shop.options().sizes.members, true)) {
        const Result<MemberRecord> record = members.byNumber(SampleData::memberNumber(member));
        if (!record) {
            return {};
        }
        QList<BasketLine> lines;
        for (int j = 0; j < SaleLines; ++j) {
            // Products spread by member and line: member 6 takes products 222, 1222, 2222, 3222
            // and 4222, with quantities 1, 2, 1, 2, 1 from 1 + j % 2.
            const int p = (member * 37 + j * 1000) % Catalogue;
            lines.append({SampleData::productCode(p), shop.sample().productName(p),
                          SampleData::barcode(p), SampleData::unit(p), 1 + j % 2,
                          Money::fromFen(SampleData::memberPriceFen(p))});
        }
        SaleTotals totals(record->discount, PointsRule);
        totals.basketLoaded(Basket::total(lines));
        if (totals.texts().paid.isEmpty()) {
            // A factor of 1 can round the amount above the sum, which the
            // panel refuses: such a sale goes at the sum.
            totals = SaleTotals(std::nullopt, PointsRule);
            totals.basketLoaded(Basket::total(lines));
        }
        const SaleTotals::Texts& texts = totals.texts();
        Sale sale;
        sale.request = {record->number, texts.sum, texts.favorable, texts.paid, lines, {}};
        // A text that does not convert to fen yields 0.
        const auto fen = [](const QString& text) {
            return Money::toFen(Decimal::parseOr(text, Decimal())).valueOr(0);
        };
        sale.sumFen = fen(texts.sum);
        sale.favorableFen = fen(texts.favorable);
        sale.paidFen = fen(texts.paid);
        // Points come from the same totals, so the bare UPDATE adds what the service would.
        sale.points = totals.points();
        made.append(sale);
    }
    return made;
}

bool synchronousFull(QSqlDatabase db)
{
    QSqlQuery pragma(db);
    return pragma.exec(QStringLiteral("PRAGMA synchronous=FULL"));
}

void settle(benchmark::State& state, Shops& shops)
{
    SampleShop* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop || !synchronousFull(shop->db())) {
        return;
    }
    // Sales are built before timing; each iteration takes the next one in the cycle.
    const QList<Sale> made = sales(*shop);
    // A second a sale, so every serial is free at its first try.
    QDateTime& next = shops.nextSale(int(state.range(0)));
    // The fixed clock starts at the stored next second, which the bare twin also continues from,
    // so neither case meets a serial the other has used.
    FixedClock clock(next);
    const CheckoutService service(shop->db(), clock, SampleData::operatorName(), PointsRule);
    int i = 0;
    for (auto _ : state) {
        const Result<SaleOutcome> outcome = service.settle(made.at(i++ % Keys).request);
        if (!outcome) {
            state.SkipWithError("settlement failed");
            break;
        }
        benchmark::DoNotOptimize(outcome);
        // The clock moves one second per sale, and the stored moment is written back afterwards so
        // the next repetition starts after the last serial.
        clock.advanceSeconds(1);
    }
    next = clock.now();
}

// The statements of a member's settlement, each prepared once, in one
// durable transaction.
class BareSettlement {
public:
    // Nine statements are prepared once; run reuses them on every sale.
    explicit BareSettlement(QSqlDatabase db)
        : m_db(db),
          m_begin(prepared(db, QStringLiteral("BEGIN IMMEDIATE"))),
          m_commit(prepared(db, QStringLiteral("COMMIT"))),
          m_member(prepared(db, MemberColumns + QLatin1StringView(" WHERE CardsName1 = ?"))),
          m_serial(prepared(db, QStringLiteral("SELECT 1 FROM ConsumerRecord WHERE SerialNO = ?"))),
          m_take(prepared(db, QStringLiteral("UPDATE CustomerInfo SET Balance = Balance - ? "
                                             "WHERE CardsName1 = ? AND Balance >= ?"))),
          m_points(prepared(db, QStringLiteral("UPDATE CustomerInfo SET Points1 = "
                                               "COALESCE(Points1, 0) + ? WHERE CardsName1 = ?"))),
          m_record(prepared(
              db, QStringLiteral("INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, "
                                 "SumMoney, FavorableMoney, PaidMoney, Points, CashPay, MCardPay, "
                                 "CreditCardPay, Cashier, QueryDate, AddDatetime) VALUES (?, ?, "
                                 "?, ?, ?, ?, ?, 0, ?, 0, ?, ?, ?)"))),
          m_line(prepared(
              db, QStringLiteral("INSERT INTO ConsumerRecordList (SerialNO, ProCode, ProName, "
                                 "Barcode, MeasurementUnit, Qs, UnitPrice, QueryDate) VALUES (?, "
                                 "?, ?, ?, ?, ?, ?, ?)"))),
          m_after(prepared(db, QStringLiteral("SELECT Balance, Points1 FROM CustomerInfo WHERE "
                                              "CardsName1 = ?")))
    {
    }

    // BEGIN IMMEDIATE takes the write lock before any read. A failed write is rolled back through
    // a fresh query; otherwise the result of COMMIT decides success.
    bool run(const Sale& sale, const QDateTime& at)
    {
        if (!m_begin.exec()) {
            return false;
        }
        if (!writes(sale, at)) {
            QSqlQuery rollback(m_db);
            rollback.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
        return m_commit.exec();
    }

    // What the first statement that failed said.
    QString error() const
    {
        // The statements are checked in a fixed order, and the first error found is returned. With
        // none, m_missing names the last check that was reached.
        for (const QSqlQuery* query : {&m_begin, &m_commit, &m_member, &m_serial, &m_take,
                                       &m_points, &m_record, &m_line, &m_after}) {
            if (query->lastError().isValid()) {
                return query->lastError().text();
            }
        }
        return m_missing;
    }

private:
    bool writes(const Sale& sale, const QDateTime& at)
    {
        const QString& number = sale.request.memberNumber;
        QList<QVariant> member;
        // The member must return exactly one row; its cells give the name for the record.
        if (!execute(m_member, {number}) || readRows(m_member, member) != 1) {
            m_missing = QStringLiteral("member");
            return false;
        }
        const QString stamp = DateTexts::timeStamp(at);
        // The serial is "CP" plus the sale's time stamp; finding any row for it means the serial
        // is taken, and the sale stops.
        const QString serial = QStringLiteral("CP") + stamp;
        QList<QVariant> taken;
        if (!execute(m_serial, {serial}) || readRows(m_serial, taken) != 0) {
            m_missing = QStringLiteral("serial");
            return false;
        }
        const QString day = DateTexts::dateText(at.date());
        // "balance" is set before the take, so a card short of money, where no row is updated,
        // reports balance.
        m_missing = QStringLiteral("balance");
        // The take only matches when Balance >= paid, so exactly one changed row means the money
        // was there. The record takes the whole paid amount as card payment.
        bool done = execute(m_take, {sale.paidFen, number, sale.paidFen}) &&
                    m_take.numRowsAffected() == 1 && execute(m_points, {sale.points, number}) &&
                    execute(m_record, {serial, number, member.at(4), sale.sumFen, sale.favorableFen,
                                       sale.paidFen, sale.points, sale.paidFen,
                                       SampleData::operatorName(), day, stamp});
        // Once done is false, the && short-circuits, so the remaining lines are not inserted.
        for (const BasketLine& line : *sale.request.lines) {
            done = done &&
                   execute(m_line, {serial, line.code, line.name, line.barcode, line.unit,
                                    line.quantity, Money::toFen(line.unitPrice).valueOr(0), day});
        }
        QList<QVariant> after;
        // The balance and points are read back after the writes, and that read must return one
        // row.
        return done && execute(m_after, {number}) && readRows(m_after, after) == 1;
    }

    QSqlDatabase m_db;
    QString m_missing;
    QSqlQuery m_begin, m_commit, m_member, m_serial, m_take, m_points, m_record, m_line, m_after;
};

void settleBare(benchmark::State& state, Shops& shops)
{
    SampleShop* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop || !synchronousFull(shop->db())) {
        return;
    }
    const QList<Sale> made = sales(*shop);
    BareSettlement settlement(shop->db());
    // The bare case advances the shared moment directly, one second per sale, continuing from
    // where the service case stopped.
    QDateTime& at = shops.nextSale(int(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        if (!settlement.run(made.at(i++ % Keys), at)) {
            state.SkipWithError(
                qPrintable(QStringLiteral("settlement failed: ") + settlement.error()));
            break;
        }
        at = at.addSecs(1);
    }
}

// ---- Barcode entry -----------------------------------------------------------

QStringList barcodes()
{
    QStringList keys;
    // Picks are drawn from [200, 50,000), so no barcode belongs to a basket product, and the bare
    // basket check must find none.
    for (const int product : picks(Catalogue, false, BasketLines)) {
        keys << SampleData::barcode(product);
    }
    return keys;
}

void barcodeLookup(benchmark::State& state, Shops& shops)
{
    SampleShop* shop = shopFor(state, shops, SmallShop);
    if (!shop) {
        return;
    }
    const QStringList keys = barcodes();
    const Basket basket(shop->db());
    int i = 0;
    for (auto _ : state) {
        const Result<QuantityPrompt> prompt =
            basket.promptForBarcode(keys.at(i++ % Keys), true, false);
        if (!prompt) {
            state.SkipWithError("barcode lookup failed");
            break;
        }
        benchmark::DoNotOptimize(prompt);
    }
}

// The product by its barcode, then whether the basket holds it.
void barcodeLookupBare(benchmark::State& state, Shops& shops)
{
    SampleShop* shop = shopFor(state, shops, SmallShop);
    if (!shop) {
        return;
    }
    const QStringList keys = barcodes();
    QSqlQuery product =
        prepared(shop->db(), ProductColumns + QLatin1StringView(" WHERE Barcode = ?"));
    QSqlQuery inBasket =
        prepared(shop->db(), QStringLiteral("SELECT 1 FROM ConsumerTempTable WHERE ProCode = ?"));
    int i = 0;
    for (auto _ : state) {
        QList<QVariant> cells;
        QList<QVariant> held;
        // The product row must exist, and its ProCode (cell 0) must not already be in the basket.
        if (!execute(product, {keys.at(i++ % Keys)}) || readRows(product, cells) != 1 ||
            !execute(inBasket, {cells.at(0)}) || readRows(inBasket, held) != 0) {
            state.SkipWithError("select failed");
            break;
        }
        benchmark::DoNotOptimize(cells);
    }
}

// ---- The picker's category and pinyin lists ----------------------------------

// Arg 0: one category (250 products); 1 or 2: that many pinyin letters.
ProductFilter pickerFilter(const SampleShop& shop, benchmark::State& state)
{
    if (state.range(0) == 0) {
        return {SampleData::typeName(7), {}, {}};
    }
    // For the pinyin case, the first one or two letters of product 0's pinyin code form the
    // prefix.
    return {{}, shop.sample().pinyinCode(0).left(int(state.range(0))), {}};
}

void picker(benchmark::State& state, Shops& shops)
{
    SampleShop* shop = shopFor(state, shops, SmallShop);
    if (!shop) {
        return;
    }
    browseProducts(state, shop->db(), pickerFilter(*shop, state));
}

void pickerBare(benchmark::State& state, Shops& shops)
{
    SampleShop* shop = shopFor(state, shops, SmallShop);
    if (!shop) {
        return;
    }
    const ProductFilter filter = pickerFilter(*shop, state);
    // A non-empty type means the category case; otherwise the pinyin prefix is used.
    const bool byType = !filter.type.isEmpty();
    QSqlQuery query = prepared(
        shop->db(), ProductColumns + (byType ? QLatin1StringView(" WHERE ProType = ?")
                                             : QLatin1StringView(" WHERE UPPER(PinyinCode) "
                                                                 "LIKE ? ESCAPE '\\'")));
    // The prefix is uppercased and given a trailing %, and it is compared against
    // UPPER(PinyinCode). For example, "ab" becomes "AB%".
    const QString value = byType ? filter.type : filter.pinyinPrefix.toUpper() + u'%';
    qsizetype found = 0;
    for (auto _ : state) {
        QList<QVariant> cells;
        if (!execute(query, {value})) {
            state.SkipWithError("select failed");
            break;
        }
        found = readRows(query, cells);
        benchmark::DoNotOptimize(cells);
    }
    // The rows counter reports how many products the last iteration matched, so each argument's
    // result size shows in the output.
    state.counters["rows"] = double(found);
}

// ---- Opening the front desk on a waiting basket ------------------------------

void openBasket(benchmark::State& state, Shops& shops)
{
    SampleShop* shop = shopFor(state, shops, SmallShop);
    if (!shop) {
        return;
    }
    const Basket basket(shop->db());
    for (auto _ : state) {
        // All 200 lines must come back, and the total over them is computed inside the timed loop.
        const Result<QList<BasketLine>> lines = basket.lines();
        if (!lines || lines->size() != BasketLines) {
            state.SkipWithError("basket not read");
            break;
        }
        benchmark::DoNotOptimize(Basket::total(*lines));
        benchmark::DoNotOptimize(lines);
    }
}

void openBasketBare(benchmark::State& state, Shops& shops)
{
    SampleShop* shop = shopFor(state, shops, SmallShop);
    if (!shop) {
        return;
    }
    // The bare case is one SELECT of all basket rows, and it must return exactly 200 rows.
    QSqlQuery query = prepared(shop->db(), QStringLiteral("SELECT ProCode, ProName, Barcode, "
                                                          "MeasurementUnit, Qs, UnitPrice FROM "
                                                          "ConsumerTempTable"));
    for (auto _ : state) {
        QList<QVariant> cells;
        if (!execute(query) || readRows(query, cells) != BasketLines) {
            state.SkipWithError("select failed");
            break;
        }
        benchmark::DoNotOptimize(cells);
    }
}

void registerAll(Shops& shops)
{
    // The lookups run on both the 10,000-member and the 1,000,000-member shops; settlement runs
    // only on the full shop.
    const auto sizes = [](benchmark::internal::Benchmark* b) {
        b->Arg(SmallShop)->Arg(FullShop)->Unit(benchmark::kMicrosecond);
    };
    const auto micro = [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); };
    twins(
        "BM_MemberLookup", [&](benchmark::State& s) { lookup(s, shops, false); },
        [&](benchmark::State& s) { lookupBare(s, shops, false); }, sizes);
    twins(
        "BM_PhoneLookup", [&](benchmark::State& s) { lookup(s, shops, true); },
        [&](benchmark::State& s) { lookupBare(s, shops, true); }, sizes);
    twins(
        "BM_Settle5Lines", [&](benchmark::State& s) { settle(s, shops); },
        [&](benchmark::State& s) { settleBare(s, shops); },
        [](benchmark::internal::Benchmark* b) { b->Arg(FullShop)->Unit(benchmark::kMicrosecond); });
    twins(
        "BM_BarcodeLookup", [&](benchmark::State& s) { barcodeLookup(s, shops); },
        [&](benchmark::State& s) { barcodeLookupBare(s, shops); }, micro);
    twins(
        "BM_PickerCategory", [&](benchmark::State& s) { picker(s, shops); },
        [&](benchmark::State& s) { pickerBare(s, shops); },
        [](benchmark::internal::Benchmark* b) { b->Arg(0)->Unit(benchmark::kMicrosecond); });
    twins(
        "BM_PickerPinyin", [&](benchmark::State& s) { picker(s, shops); },
        [&](benchmark::State& s) { pickerBare(s, shops); },
        [](benchmark::internal::Benchmark* b) {
            // The pinyin cases run with one-letter and two-letter prefixes, timed in milliseconds.
            b->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
        });
    twins(
        "BM_OpenBasket200", [&](benchmark::State& s) { openBasket(s, shops); },
        [&](benchmark::State& s) { openBasketBare(s, shops); }, micro);
}

}  // namespace

int main(int argc, char** argv)
{
    return runWithShops<Shops>(argc, argv, registerAll);
}
