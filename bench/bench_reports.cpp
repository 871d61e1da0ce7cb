// The reports on a shop of a million members and two years of business:
// every case BM_X beside BM_X_Bare, the statement it rests on run directly
// on the same file (the plain GROUP BY or indexed SELECT, rows read into
// memory), so that one run gives each ratio. A shop of one year with the
// same business a month shows whether a month's cost grows with the years
// stored.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QVariant>
#include <map>
#include <memory>

#include "core/common/clock.h"
#include "core/common/date_texts.h"
#include "core/reports/birthday_window.h"
#include "core/reports/member_reminders.h"
#include "core/reports/rankings.h"
#include "core/reports/yearly_tables.h"
#include "core/shell/sysconfig.h"
#include "core/shell/sysconfig_keys.h"
#include "history_shop.h"

namespace {

// These shop sizes apply to every shop; only the number of years of business differs between them.
constexpr int Members = 1'000'000;
constexpr int Products = 20'000;
constexpr int FirstYear = 2024;

// A year of business: 1,000,000 sales of 2,500,000 lines, 500,000
// deposits, 250,000 count recharges and as many count uses.
HistoryShopPlan plan(int years)
{
    // Each shop gets the same volume a year, so the one- and two-year shops differ only in how
    // much history is stored.
    return yearsOfBusiness(Members, Products, years, 1'000'000);
}

// The day the reminders stand on: some of the cards issued for one year
// run out within the next 30 days (the generated ones end 2016 to 2023).
QDateTime today()
{
    // FixedClock holds every reminder case to this moment, so results do not depend on the wall
    // clock and match reminderBare's window.
    return QDateTime(QDate(2023, 6, 15), QTime(10, 0));
}

// One shop per number of years, generated (or taken from the cache) on
// first use and kept for the run; the reports only write their scratch
// tables, so the cached file itself is used.
class Shops {
public:
    // operator[] creates an empty slot on first lookup, and the HistoryShop is built only then. A
    // shop that failed stays in the map, so later calls for the same years return nullptr without
    // rebuilding.
    HistoryShop* shop(int years)
    {
        std::unique_ptr<HistoryShop>& shop = m_shops[years];
        if (!shop) {
            shop = std::make_unique<HistoryShop>(QStringLiteral("reports-%1").arg(years),
                                                 plan(years), HistoryShop::Use::InPlace);
        }
        return shop->isValid() ? shop.get() : nullptr;
    }
    // Empty for years that were never requested, as well as for a shop that has no error text.
    QString error(int years) const
    {
        const auto it = m_shops.find(years);
        return it == m_shops.end() || !it->second ? QString() : it->second->errorString();
    }

private:
    std::map<int, std::unique_ptr<HistoryShop>> m_shops;
};

// Skips the case with the generation error. build_ms records the shop's build time beside each
// case's timings.
HistoryShop* shopFor(benchmark::State& state, Shops& shops, int years)
{
    HistoryShop* shop = shops.shop(years);
    if (!shop) {
        state.SkipWithError(
            ("the shop could not be generated: " + shops.error(years).toStdString()).c_str());
        return nullptr;
    }
    state.counters["build_ms"] = double(shop->buildMs());
    return shop;
}

// Forward-only, because every row is read once in order. The prepare result is not checked here; a
// failed prepare shows up as a failed exec in readAll.
QSqlQuery prepared(QSqlDatabase db, const QString& sql)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(sql);
    return query;
}

// Runs the statement and keeps every value of every row, as a list load
// keeps them; -1 when it failed.
qsizetype readAll(QSqlQuery& query, const QVariantList& values, QList<QVariant>& cells)
{
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values.at(i));
    }
    if (!query.exec()) {
        return -1;
    }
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

// ---- Yearly tables -----------------------------------------------------------

void yearly(benchmark::State& state, Shops& shops, YearlyTables::Kind kind)
{
    // Always the two-year shop and its second year (FirstYear + 1); one row per month is expected,
    // so any count but 12 skips the case.
    HistoryShop* shop = shopFor(state, shops, 2);
    if (!shop) {
        return;
    }
    YearlyTables tables(shop->db(), kind);
    for (auto _ : state) {
        const Result<GridRows> rows = tables.fill(FirstYear + 1);
        if (!rows || rows->rowCount() != 12) {
            state.SkipWithError("yearly table failed");
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    benchmark::DoNotOptimize(tables.empty());
}

// The sums by month straight from the records, one GROUP BY a table.
void yearlyBare(benchmark::State& state, Shops& shops, YearlyTables::Kind kind)
{
    HistoryShop* shop = shopFor(state, shops, 2);
    if (!shop) {
        return;
    }
    // Money sums three tables and Counts two, each grouped by month; every statement must return
    // all 12 months.
    QStringList sql;
    if (kind == YearlyTables::Kind::Money) {
        sql << QStringLiteral(
                   "SELECT substr(querydate, 6, 2), sum(Cash) FROM Deposit "
                   "WHERE querydate BETWEEN ? AND ? AND Cash > 0 GROUP BY 1")
            << QStringLiteral(
                   "SELECT substr(QueryDate, 6, 2), sum(Amounts1) FROM Prepaid "
                   "WHERE QueryDate BETWEEN ? AND ? GROUP BY 1")
            << QStringLiteral(
                   "SELECT substr(QueryDate, 6, 2), "
                   "sum(CASE WHEN MemberCode = '-' AND MemberName = '计次消费' THEN PaidMoney "
                   "END), "
                   "sum(CASE WHEN MemberCode <> '-' THEN PaidMoney END), "
                   "sum(CASE WHEN MemberCode = '-' AND MemberName = '非会员制' THEN PaidMoney END) "
                   "FROM ConsumerRecord WHERE QueryDate BETWEEN ? AND ? GROUP BY 1");
    } else {
        sql << QStringLiteral(
                   "SELECT substr(QueryDate, 6, 2), sum(Times1) FROM Prepaid "
                   "WHERE QueryDate BETWEEN ? AND ? GROUP BY 1")
            << QStringLiteral(
                   "SELECT substr(QueryDate, 6, 2), "
                   "sum(CASE WHEN CardName1 <> '-' THEN CTimes END), "
                   "sum(CASE WHEN CardName1 = '-' THEN CTimes END) "
                   "FROM ConsumerTimeRecord WHERE QueryDate BETWEEN ? AND ? GROUP BY 1");
    }
    std::vector<QSqlQuery> queries;
    for (const QString& text : sql) {
        queries.push_back(prepared(shop->db(), text));
    }
    // Dates compare as yyyy/MM/dd texts, and substr(QueryDate, 6, 2) takes the month, e.g.
    // "2025/03/14" gives "03".
    const QVariantList period{QStringLiteral("%1/01/01").arg(FirstYear + 1),
                              QStringLiteral("%1/12/31").arg(FirstYear + 1)};
    for (auto _ : state) {
        QList<QVariant> cells;
        for (QSqlQuery& query : queries) {
            // A statement that fails, or returns fewer than 12 groups because a month has no rows,
            // ends the case.
            if (readAll(query, period, cells) != 12) {
                state.SkipWithError("select failed");
                break;
            }
        }
        benchmark::DoNotOptimize(cells);
    }
}

// ---- Rankings ----------------------------------------------------------------

// Case arguments: the shop's years, then 0 for March of the first year,
// 1 for the whole first year.
std::pair<QDate, QDate> period(benchmark::State& state)
{
    // range(1) is 0 for March of FirstYear (31 days) and anything else for the whole of FirstYear.
    // In the two-year shop a later year is stored after either period.
    if (state.range(1) == 0) {
        return {QDate(FirstYear, 3, 1), QDate(FirstYear, 3, 31)};
    }
    return {QDate(FirstYear, 1, 1), QDate(FirstYear, 12, 31)};
}

void ranking(benchmark::State& state, Shops& shops, RankingKind kind)
{
    // range(0) is the number of years stored, chosen per case by the periods shape.
    HistoryShop* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop) {
        return;
    }
    const auto [from, to] = period(state);
    Ranking ranking(shop->db(), kind);
    for (auto _ : state) {
        // Only fill is timed. rows() and clear() run once after the loop, so the counter reads the
        // last fill's result.
        const Result<> filled = ranking.fill(from, to);
        if (!filled) {
            state.SkipWithError("ranking failed");
            break;
        }
    }
    const Result<GridRows> rows = ranking.rows();
    // -1 marks a rows() call that failed, so the counter still appears.
    state.counters["rows"] = rows ? double(rows->rowCount()) : -1.0;
    benchmark::DoNotOptimize(ranking.clear());
}

// The GROUP BY each ranking rests on, largest first, its rows read into
// memory instead of a scratch table.
void rankingBare(benchmark::State& state, Shops& shops, RankingKind kind)
{
    HistoryShop* shop = shopFor(state, shops, int(state.range(0)));
    if (!shop) {
        return;
    }
    QString sql;
    // Each statement sorts by its sum, largest first, as the ranking lists it.
    switch (kind) {
        case RankingKind::MemberSpending:
            sql = QStringLiteral(
                "SELECT MemberCode, MemberName, sum(PaidMoney) AS s FROM ConsumerRecord "
                "WHERE QueryDate BETWEEN ? AND ? AND MemberCode <> '-' GROUP BY MemberCode "
                "ORDER BY s DESC");
            break;
        case RankingKind::MemberDeposits:
            // Deposits carry no name: the member's row gives it.
            sql = QStringLiteral(
                "SELECT g.MemberNO, c.CName1, g.s FROM (SELECT MemberNO, sum(Cash) AS s FROM "
                "Deposit "
                "WHERE querydate BETWEEN ? AND ? AND Cash > 0 GROUP BY MemberNO) AS g "
                "JOIN CustomerInfo AS c ON c.CardsName1 = g.MemberNO ORDER BY g.s DESC");
            break;
        case RankingKind::ProductSales:
            // The second sum is quantity times unit price, the product's takings over the period.
            sql = QStringLiteral(
                "SELECT ProCode, ProName, MeasurementUnit, sum(Qs), sum(Qs * UnitPrice) AS s "
                "FROM ConsumerRecordList WHERE QueryDate BETWEEN ? AND ? GROUP BY ProCode "
                "ORDER BY s DESC");
            break;
    }
    QSqlQuery query = prepared(shop->db(), sql);
    const auto [from, to] = period(state);
    // Both bounds use DateTexts::dateText, the same text form as the stored QueryDate values.
    const QVariantList values{DateTexts::dateText(from), DateTexts::dateText(to)};
    qsizetype rows = 0;
    for (auto _ : state) {
        QList<QVariant> cells;
        rows = readAll(query, values, cells);
        if (rows < 0) {
            state.SkipWithError("select failed");
            break;
        }
        benchmark::DoNotOptimize(cells);
    }
    // Rows from the last iteration only; each iteration reads the same period.
    state.counters["rows"] = double(rows);
}

// ---- Reminders ---------------------------------------------------------------

// Thresholds a shop would set: birthdays within 7 days, balances up to 50
// yuan, up to 3 counts left, cards running out within 30 days.
class ReminderSettings {
public:
    // The settings go to a Sysconfig.ini in a private temporary folder. m_valid needs the folder
    // and all eight writes to succeed, and && stops at the first write that fails.
    ReminderSettings()
    {
        namespace R = SysconfigKeys::RemindContent;
        Sysconfig config(path());
        m_valid = m_dir.isValid() && config.writeBool(R::MemberBirthday, true) &&
                  config.writeString(R::BirthdayCondition, QStringLiteral("7")) &&
                  config.writeBool(R::MemberBalance, true) &&
                  config.writeString(R::BalanceCondition, QStringLiteral("50")) &&
                  config.writeBool(R::MemberTime, true) &&
                  config.writeString(R::TimeCondition, QStringLiteral("3")) &&
                  config.writeBool(R::MemberValid, true) &&
                  config.writeString(R::ValidCondition, QStringLiteral("30"));
    }
    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.filePath(QStringLiteral("Sysconfig.ini")); }

private:
    QTemporaryDir m_dir;
    bool m_valid = false;
};

// Both the shop and the settings are required, and either missing gives one skip message.
// clearBirthdays runs once after the loop, outside the timing.
void reminder(benchmark::State& state, Shops& shops, const ReminderSettings& settings,
              MemberReminders::Kind kind)
{
    HistoryShop* shop = shopFor(state, shops, 2);
    if (!shop || !settings.isValid()) {
        state.SkipWithError("no shop or settings");
        return;
    }
    const FixedClock clock(today());
    const MemberReminders reminders(shop->db(), settings.path(), clock);
    qsizetype rows = 0;
    for (auto _ : state) {
        const Result<GridRows> found = reminders.fill(kind);
        if (!found) {
            state.SkipWithError("reminder failed");
            break;
        }
        rows = found->rowCount();
        benchmark::DoNotOptimize(found);
    }
    benchmark::DoNotOptimize(reminders.clearBirthdays());
    state.counters["rows"] = double(rows);
}

// The indexed SELECT of the same rows and columns; for birthdays one per
// month-and-day range of the window.
void reminderBare(benchmark::State& state, Shops& shops, MemberReminders::Kind kind)
{
    HistoryShop* shop = shopFor(state, shops, 2);
    if (!shop) {
        return;
    }
    QStringList fields;
    for (const GridColumn& column : MemberReminders::columns(kind)) {
        fields << column.field;
    }
    QString condition;
    QList<QVariantList> runs;
    const QDate day = today().date();
    switch (kind) {
        case MemberReminders::Kind::Birthday: {
            // substr(Birthday1, 6, 5) takes the five characters after the year and its separator,
            // the month and day, and compares them as text against each range.
            condition = QStringLiteral("substr(Birthday1, 6, 5) BETWEEN ? AND ?");
            // No window means the day could not be placed, and the case is skipped before timing.
            // Otherwise each month-and-day range becomes a separate run of the same prepared
            // statement.
            const std::optional<BirthdayWindow> window = BirthdayWindow::starting(day, 7);
            if (!window) {
                state.SkipWithError("no lunar date");
                return;
            }
            for (const auto& [from, to] : window->monthDayRanges()) {
                runs << QVariantList{from, to};
            }
            break;
        }
        case MemberReminders::Kind::Balance:
            condition = QStringLiteral("Balance > 0 AND Balance <= ? ORDER BY Balance");
            runs << QVariantList{5000};
            break;
        case MemberReminders::Kind::Times:
            condition = QStringLiteral("Budget1 > 0 AND Budget1 <= ? ORDER BY Budget1");
            runs << QVariantList{3};
            break;
        case MemberReminders::Kind::Valid:
            condition = QStringLiteral("Validity1 >= ? AND Validity1 <= ? ORDER BY Validity1");
            // The cards whose validity falls in the 30 days from today(), i.e. from 2023-06-15 to
            // 2023-07-15 as date texts.
            runs << QVariantList{DateTexts::dateText(day), DateTexts::dateText(day.addDays(30))};
            break;
    }
    QSqlQuery query = prepared(shop->db(), QStringLiteral("SELECT %1 FROM CustomerInfo WHERE %2")
                                               .arg(fields.join(QStringLiteral(", ")), condition));
    qsizetype rows = 0;
    // One iteration runs the statement once per entry in runs (more than once only for birthday
    // windows with several ranges) and sums their rows.
    for (auto _ : state) {
        QList<QVariant> cells;
        rows = 0;
        for (const QVariantList& values : runs) {
            const qsizetype found = readAll(query, values, cells);
            if (found < 0) {
                state.SkipWithError("select failed");
                break;
            }
            rows += found;
        }
        benchmark::DoNotOptimize(cells);
    }
    state.counters["rows"] = double(rows);
}

// ---- Registration ------------------------------------------------------------

template <typename Case, typename Bare, typename Shape>
void twins(const std::string& name, Case&& run, Bare&& bare, Shape&& shape)
{
    shape(benchmark::RegisterBenchmark(name.c_str(), run));
    shape(benchmark::RegisterBenchmark((name + "_Bare").c_str(), bare));
}

void registerAll(Shops& shops, const ReminderSettings& settings)
{
    // MinTime gives each case at least a second of iterations. UseRealTime measures wall-clock
    // time rather than CPU time.
    const auto slow = [](benchmark::internal::Benchmark* b) {
        b->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
    };
    twins(
        "BM_YearlyMoney", [&](benchmark::State& s) { yearly(s, shops, YearlyTables::Kind::Money); },
        [&](benchmark::State& s) { yearlyBare(s, shops, YearlyTables::Kind::Money); }, slow);
    twins(
        "BM_YearlyCounts",
        [&](benchmark::State& s) { yearly(s, shops, YearlyTables::Kind::Counts); },
        [&](benchmark::State& s) { yearlyBare(s, shops, YearlyTables::Kind::Counts); }, slow);

    // {years stored, 0 = a month / 1 = a year}
    const auto periods = [](benchmark::internal::Benchmark* b) {
        // {1,0} and {2,0} time March with one and two years stored; {2,1} times the whole first
        // year on the two-year shop.
        b->Args({1, 0})->Args({2, 0})->Args({2, 1});
        b->Unit(benchmark::kMillisecond)->MinTime(1.0)->UseRealTime();
    };
    const std::pair<const char*, RankingKind> rankings[] = {
        {"BM_RankMemberSpending", RankingKind::MemberSpending},
        {"BM_RankMemberDeposits", RankingKind::MemberDeposits},
        {"BM_RankProductSales", RankingKind::ProductSales}};
    // kind is captured by value because the loop's binding ends with each pass, while the lambdas
    // run later. shops is captured by reference and lives in main.
    for (const auto& [name, kind] : rankings) {
        twins(
            name, [&, kind](benchmark::State& s) { ranking(s, shops, kind); },
            [&, kind](benchmark::State& s) { rankingBare(s, shops, kind); }, periods);
    }

    const std::pair<const char*, MemberReminders::Kind> reminders[] = {
        {"BM_RemindBirthday", MemberReminders::Kind::Birthday},
        {"BM_RemindBalance", MemberReminders::Kind::Balance},
        {"BM_RemindTimes", MemberReminders::Kind::Times},
        {"BM_RemindValid", MemberReminders::Kind::Valid}};
    for (const auto& [name, kind] : reminders) {
        twins(
            name, [&, kind](benchmark::State& s) { reminder(s, shops, settings, kind); },
            [&, kind](benchmark::State& s) { reminderBare(s, shops, kind); }, slow);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // shops and settings must outlive RunSpecifiedBenchmarks, since the registered lambdas refer
    // to them.
    Shops shops;
    const ReminderSettings settings;
    registerAll(shops, settings);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
