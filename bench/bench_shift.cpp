// The shift totals and the consumption queries on a large shop: every case
// BM_X beside BM_X_Bare, the statements it rests on run directly on the same
// file (each prepared once), so that one JSON run gives each ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <cstdio>
#include <memory>

#include "core/common/date_texts.h"
#include "core/frontdesk/consumption_queries.h"
#include "core/frontdesk/shift_totals.h"
#include "sample_shop.h"

namespace {

using List = ConsumptionQueries::List;

// Two million sales with some five million lines (and the count
// consumptions and deposits the generator adds); CORVANTIS_BENCH_SALES
// makes a smaller shop for a quick run.
constexpr int DefaultSales = 2'000'000;
// Members and products for the generated shop; the sales count comes from salesWanted.
constexpr int Members = 100'000;
constexpr int Products = 50'000;
// About this many sale serials are sampled for the lines cases.
constexpr int Keys = 1024;

// Unset, non-numeric, zero or negative values keep DefaultSales.
int salesWanted()
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue("CORVANTIS_BENCH_SALES", &ok);
    return ok && asked > 0 ? asked : DefaultSales;
}

// The shop, generated on first use and kept for the run, and the serials of
// some of its sales.
class Shop {
public:
    // Builds on the first call only. m_shop stays set even when invalid, so a failed build is not
    // retried and later calls return nullptr.
    SampleShop* get()
    {
        if (!m_shop) {
            SampleOptions options;
            options.sizes = {Members, Products, salesWanted()};
            m_shop = std::make_unique<SampleShop>(QStringLiteral("shift"), options);
            if (m_shop->isValid()) {
                std::fprintf(stderr, "shop: %lld sales, %lld lines, %lld deposits in %lld ms\n",
                             m_shop->counts().sales, m_shop->counts().saleLines,
                             m_shop->counts().deposits, m_shop->buildMs());
                // Takes every ID that is a multiple of sales / Keys. With 2,000,000 sales that is
                // every 1953rd, about 1024 serials. qMax(1, …) keeps the modulus from being zero
                // when there are fewer sales than Keys.
                QSqlQuery query(m_shop->db());
                query.exec(QStringLiteral("SELECT SerialNO FROM ConsumerRecord WHERE ID % %1 = 0")
                               .arg(qMax(1, int(m_shop->counts().sales / Keys))));
                while (query.next()) {
                    m_serials << query.value(0).toString();
                }
            } else {
                std::fprintf(stderr, "shop: %s\n", qPrintable(m_shop->errorString()));
            }
        }
        return m_shop->isValid() ? m_shop.get() : nullptr;
    }
    const QStringList& serials() const { return m_serials; }

private:
    std::unique_ptr<SampleShop> m_shop;
    QStringList m_serials;
};

SampleShop* shopFor(benchmark::State& state, Shop& shop)
{
    SampleShop* found = shop.get();
    if (!found) {
        state.SkipWithError("the shop could not be generated");
    }
    return found;
}

// Arg 0: a day a month after the first sale (little history before it),
// 1: the last day (all of it before).
QDate dayOf(const SampleShop& shop, int64_t arg)
{
    // Arg 0 is 30 days after the first sale; any other arg is the last sale day.
    return arg == 0 ? SampleData::firstSaleDay().addDays(30) : shop.sample().lastSaleDay();
}

// One shift row ending the evening before, so the window is that day.
bool previousShiftBefore(const SampleShop& shop, QDate day)
{
    // Emptying Including first leaves exactly one shift row, so the window's start is this one and
    // both twins see the same shift.
    QSqlQuery query(shop.db());
    if (!query.exec(QStringLiteral("DELETE FROM Including"))) {
        return false;
    }
    const QDateTime end(day.addDays(-1), QTime(23, 59, 59));
    query.prepare(QStringLiteral("INSERT INTO Including (SerialNo, EndTime) VALUES (?, ?)"));
    query.addBindValue(DateTexts::shiftSerial(end));
    query.addBindValue(DateTexts::dateTimeText(end));
    return query.exec();
}

void shiftTotals(benchmark::State& state, Shop& shops)
{
    SampleShop* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const QDate day = dayOf(*shop, state.range(0));
    if (!previousShiftBefore(*shop, day)) {
        state.SkipWithError("shift row not written");
        return;
    }
    // The figures are computed up to end, 23:59:59 on the chosen day, from the single shift row
    // written above.
    const ShiftTotals totals(shop->db(), false, ShiftTotals::defaultFirstStart());
    const QDateTime end(day, QTime(23, 59, 59));
    Decimal taken;
    for (auto _ : state) {
        const Result<ShiftFigures> figures = totals.at(end);
        if (!figures) {
            state.SkipWithError("totals failed");
            return;
        }
        // The last iteration's consumption total becomes the label, a quick check that both args
        // cover real sales.
        taken = figures->consumptionTotal;
        benchmark::DoNotOptimize(taken);
    }
    state.SetLabel(QStringLiteral("%1 yuan").arg(taken.toString()).toStdString());
}

void shiftTotalsBare(benchmark::State& state, Shop& shops)
{
    SampleShop* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const QDate day = dayOf(*shop, state.range(0));
    if (!previousShiftBefore(*shop, day)) {
        state.SkipWithError("shift row not written");
        return;
    }
    // The window runs from the previous shift's end to the day's end, written as
    // DateTexts::timeStamp texts.
    const QString start = DateTexts::timeStamp(QDateTime(day.addDays(-1), QTime(23, 59, 59)));
    const QString end = DateTexts::timeStamp(QDateTime(day, QTime(23, 59, 59)));
    QSqlQuery window(shop->db());
    window.setForwardOnly(true);
    // Reads the latest shift end as a shift total would. Its value is only kept from being
    // optimized away; the bounds stay the ones computed above.
    window.prepare(QStringLiteral("SELECT EndTime FROM Including ORDER BY SerialNo DESC LIMIT 1"));
    // Each sum takes rows after the start and up to the end, so a record stamped exactly at the
    // previous shift's end is left out.
    const QString sums[] = {
        QStringLiteral("SELECT SUM(CashPay), SUM(MCardPay), SUM(CreditCardPay), SUM(Points) "
                       "FROM ConsumerRecord WHERE AddDatetime > ? AND AddDatetime <= ?"),
        QStringLiteral(
            "SELECT SUM(Cash), SUM(Points) FROM Deposit WHERE SerialNO > ? AND SerialNO <= ?"),
        QStringLiteral("SELECT SUM(Amounts1), SUM(Times1), SUM(Points1) FROM Prepaid "
                       "WHERE SerialNO1 > ? AND SerialNO1 <= ?"),
        QStringLiteral("SELECT SUM(CTimes) FROM ConsumerTimeRecord "
                       "WHERE AddDateTime > ? AND AddDateTime <= ?"),
        QStringLiteral("SELECT SUM(CAST(HowPoint AS INTEGER)) FROM PointCashback "
                       "WHERE SerialNO > ? AND SerialNO <= ?"),
    };
    // Each statement is prepared once before timing; a failed prepare skips the case.
    std::vector<std::unique_ptr<QSqlQuery>> queries;
    for (const QString& sql : sums) {
        auto query = std::make_unique<QSqlQuery>(shop->db());
        query->setForwardOnly(true);
        if (!query->prepare(sql)) {
            state.SkipWithError("prepare failed");
            return;
        }
        queries.push_back(std::move(query));
    }
    for (auto _ : state) {
        if (!window.exec() || !window.next()) {
            state.SkipWithError("window failed");
            return;
        }
        benchmark::DoNotOptimize(window.value(0));
        window.finish();
        for (const auto& query : queries) {
            query->bindValue(0, start);
            query->bindValue(1, end);
            if (!query->exec() || !query->next()) {
                state.SkipWithError("sum failed");
                return;
            }
            // Only the first column of each sum is fetched.
            benchmark::DoNotOptimize(query->value(0).toLongLong());
            query->finish();
        }
    }
}

// Arg 0: no member number typed; 1: "123" (contained anywhere).
ListQuery salesQuery(const SampleShop& shop, int64_t arg)
{
    const QDate to = shop.sample().lastSaleDay();
    return ListQuery{arg == 0 ? QString() : QStringLiteral("123"), to.addMonths(-3), to};
}

void salesQuery(benchmark::State& state, Shop& shops, bool opening)
{
    SampleShop* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    // The opening list is a default ListQuery, with no key and no period.
    const ListQuery query = opening ? ListQuery{} : salesQuery(*shop, state.range(0));
    const ConsumptionQueries queries(shop->db());
    qint64 listed = 0;
    for (auto _ : state) {
        const Result<GridRows> page =
            queries.rows(List::Sales, query, 0, ConsumptionQueries::PageSize);
        const Result<ListSummary> summary = queries.summary(List::Sales, query);
        if (!page || !summary) {
            state.SkipWithError("query failed");
            return;
        }
        listed = summary->rowCount;
        benchmark::DoNotOptimize(page->rowCount());
    }
    state.SetLabel(QStringLiteral("%1 sales").arg(listed).toStdString());
}

void salesQueryBare(benchmark::State& state, Shop& shops, bool opening)
{
    SampleShop* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const ListQuery query = opening ? ListQuery{} : salesQuery(*shop, state.range(0));
    // The count-consumption rows are left out by name. Rows whose MemberName is NULL are kept
    // explicitly, because <> on NULL is not true.
    QString where = QStringLiteral(
        " FROM ConsumerRecord WHERE (MemberName IS NULL OR "
        "MemberName <> ?)");
    QVariantList values{QStringLiteral("计次消费")};
    if (!query.key.isEmpty()) {
        where += QStringLiteral(" AND MemberCode LIKE ? ESCAPE '\\'");
        values << QString(QStringLiteral("%") + query.key + QStringLiteral("%"));
    }
    // The opening list has no date bounds, so it runs over the whole table.
    if (!opening) {
        where += QStringLiteral(" AND QueryDate >= ? AND QueryDate <= ?");
        values << DateTexts::dateText(query.from) << DateTexts::dateText(query.to);
    }
    QSqlQuery rows(shop->db());
    rows.setForwardOnly(true);
    rows.prepare(QStringLiteral("SELECT SerialNO, MemberCode, MemberName, SumMoney, "
                                "FavorableMoney, PaidMoney, CashPay, MCardPay, CreditCardPay, "
                                "Points, Cashier, QueryDate") +
                 where + QStringLiteral(" ORDER BY QueryDate DESC, ID DESC LIMIT 200"));
    QSqlQuery sums(shop->db());
    sums.setForwardOnly(true);
    sums.prepare(QStringLiteral("SELECT COUNT(*), SUM(SumMoney), SUM(FavorableMoney), "
                                "SUM(PaidMoney), SUM(CashPay), SUM(MCardPay), "
                                "SUM(CreditCardPay), SUM(Points)") +
                 where);
    for (auto _ : state) {
        // Both statements share the same WHERE text, so the same values bind to the same
        // positions.
        for (int i = 0; i < values.size(); ++i) {
            rows.bindValue(i, values.at(i));
            sums.bindValue(i, values.at(i));
        }
        if (!rows.exec() || !sums.exec() || !sums.next()) {
            state.SkipWithError("select failed");
            return;
        }
        while (rows.next()) {
            for (int c = 0; c < 12; ++c) {
                benchmark::DoNotOptimize(rows.value(c));
            }
        }
        for (int c = 0; c < 8; ++c) {
            benchmark::DoNotOptimize(sums.value(c));
        }
        rows.finish();
        sums.finish();
    }
}

void saleLines(benchmark::State& state, Shop& shops)
{
    SampleShop* shop = shopFor(state, shops);
    if (!shop || shops.serials().isEmpty()) {
        state.SkipWithError("no sales");
        return;
    }
    const ConsumptionQueries queries(shop->db());
    int next = 0;
    for (auto _ : state) {
        // Walks round the sampled serials, so successive iterations look up different sales.
        const QString& serial = shops.serials().at(next++ % shops.serials().size());
        const Result<GridRows> lines = queries.saleLines(serial);
        if (!lines) {
            state.SkipWithError("lines failed");
            return;
        }
        benchmark::DoNotOptimize(lines->rowCount());
    }
}

void saleLinesBare(benchmark::State& state, Shop& shops)
{
    SampleShop* shop = shopFor(state, shops);
    if (!shop || shops.serials().isEmpty()) {
        state.SkipWithError("no sales");
        return;
    }
    QSqlQuery lines(shop->db());
    lines.setForwardOnly(true);
    lines.prepare(
        QStringLiteral("SELECT ProCode, ProName, MeasurementUnit, Qs, UnitPrice, "
                       "Qs * UnitPrice FROM ConsumerRecordList WHERE SerialNO = ?"));
    int next = 0;
    for (auto _ : state) {
        lines.bindValue(0, shops.serials().at(next++ % shops.serials().size()));
        if (!lines.exec()) {
            state.SkipWithError("select failed");
            return;
        }
        while (lines.next()) {
            for (int c = 0; c < 6; ++c) {
                benchmark::DoNotOptimize(lines.value(c));
            }
        }
        lines.finish();
    }
}

template <typename Case, typename Bare, typename Setup>
void twins(const char* name, Case run, Bare bare, Setup setup)
{
    // Both twins get the same setup, so they run with the same arguments and unit.
    setup(benchmark::RegisterBenchmark(name, run));
    setup(benchmark::RegisterBenchmark((std::string(name) + "_Bare").c_str(), bare));
}

void registerAll(Shop& shop)
{
    // Arg 0 and 1 select the day through dayOf.
    const auto days = [](benchmark::internal::Benchmark* b) {
        b->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
    };
    twins(
        "BM_ShiftTotalsDay", [&](benchmark::State& s) { shiftTotals(s, shop); },
        [&](benchmark::State& s) { shiftTotalsBare(s, shop); }, days);
    twins(
        "BM_SalesQuery3Months", [&](benchmark::State& s) { salesQuery(s, shop, false); },
        [&](benchmark::State& s) { salesQueryBare(s, shop, false); },
        [](benchmark::internal::Benchmark* b) {
            b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
        });
    twins(
        "BM_SalesOpen", [&](benchmark::State& s) { salesQuery(s, shop, true); },
        [&](benchmark::State& s) { salesQueryBare(s, shop, true); },
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond); });
    twins(
        "BM_SaleLines", [&](benchmark::State& s) { saleLines(s, shop); },
        [&](benchmark::State& s) { saleLinesBare(s, shop); },
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); });
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The shop lives until main returns, as the registered lambdas refer to it.
    Shop shop;
    registerAll(shop);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
