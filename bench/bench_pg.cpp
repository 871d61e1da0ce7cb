// The shop on a PostgreSQL server: member lookup and settlement through the
// services (Qt's QPSQL driver) beside the same statements sent bare through
// libpq, each prepared once; and the settlement rate of two tills writing at
// once against one till, services and bare alike.
//
// Needs a running server: CORVANTIS_BENCH_PG=DIR names the folder of one
// started by `scripts/test-pg-server start DIR`; without it every case is
// skipped. CORVANTIS_BENCH_PG_MEMBERS sizes the shop (default 100,000).
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "bench_support.h"
#include "core/common/clock.h"
#include "core/common/date_texts.h"
#include "core/frontdesk/basket.h"
#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/sale_totals.h"
#include "core/members/member_lookup.h"
#include "core/sample/sample_data.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

// Benchmarks a shop on a PostgreSQL server, through the services and through libpq statements
// written out by hand. ServerShop creates a database per process, fills it with SampleData and
// prepares 1024 member sales with five catalogue lines each. It drops the database when destroyed.
// Each case first passes through shopFor(), which skips every case when the shop could not be
// built. Lookups compare MemberLookup with one prepared SELECT. Settlement compares
// CheckoutService with BareSettlement on one or two threads. Each thread is its own till with its
// own connection, and it draws sale times from a shared block of seconds reserved through
// takeSeconds().
constexpr int DefaultMembers = 100'000;
// Catalogue and history sizes passed to SampleData along with the member count.
constexpr int Catalogue = 50'000;
constexpr int History = 20'000;
// Number of lookup keys and of prepared sales; indexes wrap at this count.
constexpr int Keys = 1024;
constexpr int SaleLines = 5;
// Every generated member starts with 10,000,000 fen, enough for many settlements without a refill.
constexpr qint64 OpeningBalanceFen = 10'000'000;
// The shop's write lock, as Transaction takes it on the server.
constexpr char WriteLock[] = "SELECT pg_advisory_xact_lock(1131377270)";

const SalePointsRule PointsRule{true, 1, 1};

// The same twenty columns as a lookup, with the $1 placeholder libpq prepares.
const char MemberSelect[] =
    "SELECT CardsName1, pass1, CardsType1, Levels, CName1, sex1, Birthday1, IDNumber1, TEL1, "
    "Email1, Add1, Balance, Budget1, Discount, Points1, ActivationDate1, Validity1, Operator1, "
    "Description1, MPhoto FROM CustomerInfo WHERE CardsName1 = $1 LIMIT 1";

QDateTime today()
{
    // Start of the seconds ServerShop hands out for sale times.
    return QDateTime(QDate(2026, 1, 5), QTime(10, 0));
}

QString serverFolder()
{
    return qEnvironmentVariable("CORVANTIS_BENCH_PG");
}

QString serverBase()
{
    // A host given as a folder is a socket directory to libpq. Root connects under a fixed role,
    // and anyone else connects as their own user.
    return QStringLiteral("host=%1 user=%2")
        .arg(serverFolder(),
             geteuid() == 0 ? QStringLiteral("corvantis-pg") : qEnvironmentVariable("USER"));
}

// One statement on the server's maintenance database.
bool adminStatement(const QString& sql)
{
    // Creating or dropping the shop's database needs a connection to another database, so each
    // call opens one to postgres and closes it.
    PGconn* conn = PQconnectdb((serverBase() + QStringLiteral(" dbname=postgres")).toUtf8());
    PGresult* result = PQexec(conn, sql.toUtf8());
    // Only a statement with no rows counts as success.
    const bool done = PQresultStatus(result) == PGRES_COMMAND_OK;
    if (!done) {
        fprintf(stderr, "bench_pg: %s", PQerrorMessage(conn));
    }
    PQclear(result);
    PQfinish(conn);
    return done;
}

// A libpq connection with its statements prepared by name; a failed
// statement keeps its message.
class Bare {
public:
    // A failed connection raises nothing; callers must check ok().
    explicit Bare(const QString& connInfo) : m_conn(PQconnectdb(connInfo.toUtf8())) {}
    ~Bare() { PQfinish(m_conn); }
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;

    // m_error is never cleared, so one failed prepare or statement leaves ok() false for the
    // object's life.
    bool ok() const { return PQstatus(m_conn) == CONNECTION_OK && m_error.empty(); }
    const std::string& error() const { return m_error; }

    // Prepares under a name the run() calls use; parameter types are left to the server.
    bool prepare(const char* name, const char* sql, int parameters)
    {
        PGresult* result = PQprepare(m_conn, name, sql, parameters, nullptr);
        return finished(result, PGRES_COMMAND_OK);
    }

    // Runs a prepared statement; the rows it gave (-1 on failure).
    int run(const char* name, std::initializer_list<std::string_view> values)
    {
        // Values are handed over in text form, one pointer each, in the order of the statement's
        // $n placeholders.
        const char* texts[16];
        int lengths[16];
        int i = 0;
        for (const std::string_view value : values) {
            texts[i] = value.data();
            lengths[i] = int(value.size());
            ++i;
        }
        PGresult* result = PQexecPrepared(m_conn, name, i, texts, lengths, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        int rows = -1;
        if (status == PGRES_TUPLES_OK) {
            // A SELECT reports its row count, so a lookup that finds its member returns 1.
            rows = PQntuples(result);
            // Every cell read, as a lookup reads them.
            for (int r = 0; r < rows; ++r) {
                for (int c = 0; c < PQnfields(result); ++c) {
                    benchmark::DoNotOptimize(PQgetvalue(result, r, c));
                }
            }
        } else if (status == PGRES_COMMAND_OK) {
            // Writes report the affected count from the command tag; atoi gives 0 when the tag has
            // no count.
            rows = atoi(PQcmdTuples(result));
        } else {
            m_error = PQerrorMessage(m_conn);
        }
        PQclear(result);
        return rows;
    }

    bool exec(const char* sql) { return finished(PQexec(m_conn, sql), PGRES_COMMAND_OK); }

private:
    // Frees the result in every case, keeping the server's message on a mismatch.
    bool finished(PGresult* result, ExecStatusType wanted)
    {
        const bool done = PQresultStatus(result) == wanted;
        if (!done) {
            m_error = PQerrorMessage(m_conn);
        }
        PQclear(result);
        return done;
    }

    PGconn* m_conn;
    std::string m_error;
};

// A member's five-line sale as the till hands it over, and the figures the
// bare statements write for it.
struct Sale {
    // What CheckoutService settles; the strings below carry the same sale in the text libpq sends.
    SaleRequest request;
    std::string number;
    std::string name;
    // Amounts in fen and the points earned, worked out once by SaleTotals.
    std::string sumFen, favorableFen, paidFen, points;
    struct Line {
        std::string code, name, barcode, unit, quantity, priceFen;
    };
    std::vector<Line> lines;
};

// The shop on the server, generated by SampleData; dropped at the end of
// the run.
class ServerShop {
public:
    // With no server folder the shop stays invalid, and shopFor() skips every case with this
    // message.
    ServerShop()
    {
        if (serverFolder().isEmpty()) {
            m_error = "CORVANTIS_BENCH_PG is not set";
            return;
        }
        m_members = sizeFromEnvironment("CORVANTIS_BENCH_PG_MEMBERS", DefaultMembers);
        // Named by process id, so runs in different processes get different databases.
        m_name = QStringLiteral("corvantis_bench_%1").arg(getpid());
        m_connInfo = serverBase() + QStringLiteral(" dbname=") + m_name;
        QElapsedTimer timer;
        timer.start();
        if (!fill()) {
            return;
        }
        // Covers creating and filling the database only; preparing the sales is not counted.
        m_buildMs = timer.elapsed();
        m_valid = makeSales();
    }

    ~ServerShop()
    {
        m_sales.clear();
        if (!m_name.isEmpty()) {
            // Runs whenever a name was set, even if filling failed. FORCE drops the database even
            // while connections are still open on it.
            adminStatement(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name));
        }
    }

    bool isValid() const { return m_valid; }
    const std::string& error() const { return m_error; }
    qint64 buildMs() const { return m_buildMs; }
    int members() const { return m_members; }
    QString connInfo() const { return m_connInfo; }
    const QList<Sale>& sales() const { return m_sales; }

    // The next free second for a sale; `seconds` are taken from it.
    QDateTime takeSeconds(int seconds)
    {
        // Both till threads may call this; the lock gives each call its own block.
        const std::lock_guard guard(m_mutex);
        const QDateTime at = m_next;
        // E.g. the first call returns today() and moves the next free second 2,000,000 seconds on.
        m_next = m_next.addSecs(seconds);
        return at;
    }

private:
    bool fill()
    {
        if (!adminStatement(QStringLiteral("CREATE DATABASE %1").arg(m_name))) {
            m_error = "cannot make the database";
            return false;
        }
        Database database(QStringLiteral("bench-pg-fill"));
        if (!database.openServer(m_connInfo, Database::CreateIfMissing)) {
            m_error = database.errorString().toStdString();
            return false;
        }
        SampleOptions options;
        options.sizes = {m_members, Catalogue, History};
        options.balanceFen = OpeningBalanceFen;
        const Result<SampleCounts> counts = SampleData(database.connection(), options).generate();
        if (!counts) {
            m_error = "SampleData: " + counts.refusal().message.toStdString();
            return false;
        }
        return true;
    }

    // Sales to members picked across the shop, each with its five lines
    // read from the catalogue.
    bool makeSales()
    {
        Database database(QStringLiteral("bench-pg-setup"));
        if (!database.openServer(m_connInfo)) {
            m_error = database.errorString().toStdString();
            return false;
        }
        const QSqlDatabase db = database.connection();
        const MemberLookup members(db);
        QSqlQuery product(db);
        product.prepare(QStringLiteral(
            "SELECT ProCode, ProName, Barcode, MeasurementUnit, MemberPrice FROM ProductInfo "
            "WHERE ProCode = ?"));
        QRandomGenerator random{quint32(m_members)};
        for (int k = 0; k < Keys; ++k) {
            int member = random.bounded(m_members);
            // Rounds odd picks down, e.g. 7 becomes 6.
            member -= member % 2;  // the generator's even rows hold money
            const Result<MemberRecord> record = members.byNumber(SampleData::memberNumber(member));
            if (!record) {
                m_error = "member " + SampleData::memberNumber(member).toStdString();
                return false;
            }
            Sale sale;
            QList<BasketLine> lines;
            for (int j = 0; j < SaleLines; ++j) {
                // Five distinct codes per sale, since the j * 1000 steps stay under Catalogue.
                // E.g. member 2 takes codes 74, 1074, 2074, 3074 and 4074, with quantities 1, 2,
                // 1, 2, 1.
                product.addBindValue(SampleData::productCode((member * 37 + j * 1000) % Catalogue));
                if (!product.exec() || !product.next()) {
                    m_error = "product";
                    return false;
                }
                const qint64 priceFen = product.value(4).toLongLong();
                lines.append({product.value(0).toString(), product.value(1).toString(),
                              product.value(2).toString(), product.value(3).toString(), 1 + j % 2,
                              Money::fromFen(priceFen)});
                sale.lines.push_back({product.value(0).toString().toStdString(),
                                      product.value(1).toString().toStdString(),
                                      product.value(2).toString().toStdString(),
                                      product.value(3).toString().toStdString(),
                                      std::to_string(1 + j % 2), std::to_string(priceFen)});
                // Frees the result before the next bind reuses the query.
                product.finish();
            }
            SaleTotals totals(record->discount, PointsRule);
            totals.basketLoaded(Basket::total(lines));
            // When the member's discount leaves no paid text, the totals are worked out again with
            // no discount.
            if (totals.texts().paid.isEmpty()) {
                totals = SaleTotals(std::nullopt, PointsRule);
                totals.basketLoaded(Basket::total(lines));
            }
            const SaleTotals::Texts& texts = totals.texts();
            sale.request = {record->number, texts.sum, texts.favorable, texts.paid, lines, {}};
            // Text that fails to parse becomes zero fen.
            const auto fen = [](const QString& text) {
                return std::to_string(Money::toFen(Decimal::parseOr(text, Decimal())).valueOr(0));
            };
            sale.number = record->number.toStdString();
            sale.name = record->name.toStdString();
            sale.sumFen = fen(texts.sum);
            sale.favorableFen = fen(texts.favorable);
            sale.paidFen = fen(texts.paid);
            sale.points = std::to_string(totals.points());
            m_sales.append(sale);
        }
        return true;
    }

    std::mutex m_mutex;
    QString m_name;
    QString m_connInfo;
    int m_members = 0;
    qint64 m_buildMs = 0;
    bool m_valid = false;
    std::string m_error;
    QList<Sale> m_sales;
    // Each shop begins handing out seconds from the same fixed start.
    QDateTime m_next = today();
};

ServerShop* shopFor(benchmark::State& state, ServerShop& shop)
{
    if (!shop.isValid()) {
        state.SkipWithError(shop.error().c_str());
        return nullptr;
    }
    // kAvgThreads keeps the two-thread runs from reporting these values doubled.
    state.counters["members"] = benchmark::Counter(shop.members(), benchmark::Counter::kAvgThreads);
    state.counters["build_ms"] =
        benchmark::Counter(double(shop.buildMs()), benchmark::Counter::kAvgThreads);
    return &shop;
}

// A till's own connection, opened in the thread that uses it (a Qt
// connection belongs to its thread) and closed with it.
struct Till {
    Till(const ServerShop& shop, const QString& name)
        : database(QStringLiteral("bench-pg-") + QUuid::createUuid().toString())
    {
        if (database.openServer(shop.connInfo())) {
            database.setTillName(name);
            db = database.connection();
        }
    }

    Database database;
    QSqlDatabase db;
};

// ---- Member lookup by number -------------------------------------------------

QStringList lookupKeys(int members)
{
    QRandomGenerator random{quint32(members) + 1};
    QStringList keys;
    for (int k = 0; k < Keys; ++k) {
        keys << SampleData::memberNumber(random.bounded(members));
    }
    return keys;
}

void lookup(benchmark::State& state, ServerShop& shops)
{
    ServerShop* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const QStringList keys = lookupKeys(shop->members());
    Till till(*shop, QStringLiteral("till1"));
    if (!till.db.isValid()) {
        state.SkipWithError("connection");
        return;
    }
    const MemberLookup members(till.db);
    int i = 0;
    eachIteration(state, "lookup failed",
                  [&] { return members.byNumber(keys.at(i++ % Keys)).ok(); });
}

void lookupBare(benchmark::State& state, ServerShop& shops)
{
    ServerShop* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    std::vector<std::string> keys;
    for (const QString& key : lookupKeys(shop->members())) {
        keys.push_back(key.toStdString());
    }
    Bare bare(shop->connInfo());
    if (!bare.prepare("member", MemberSelect, 1)) {
        state.SkipWithError(bare.error().c_str());
        return;
    }
    int i = 0;
    eachIteration(state, "select failed",
                  [&] { return bare.run("member", {keys.at(i++ % Keys)}) == 1; });
}

// ---- Settlement ----------------------------------------------------------------

// Till `till` settles sales, one a second of its own (tills interleave by
// `step`), through the checkout service.
void settleAs(benchmark::State& state, ServerShop& shop, const QString& name, int offset, int step)
{
    Till till(shop, name);
    if (!till.db.isValid()) {
        state.SkipWithError("connection");
        return;
    }
    // Seconds for this run taken ahead; whatever is left unused stays past.
    constexpr int Span = 2'000'000;
    // Shared by the threads of one run, and each run takes a fresh block. Every sale second is
    // then used once, which keeps the time-stamped serials from repeating.
    static std::atomic<qint64> base{0};
    if (state.thread_index() == 0) {
        base = shop.takeSeconds(Span).toSecsSinceEpoch();
    }
    // Starts with no time; each iteration sets it before settling.
    FixedClock clock{QDateTime()};
    const CheckoutService service(till.db, clock, QStringLiteral("admin"), PointsRule);
    // Tills start on different sales, e.g. till1 at sale 0 and till2 at sale 7.
    int i = offset * 7;
    qint64 second = offset;
    for (auto _ : state) {
        // Thread 0 set the base before the threads' start barrier.
        clock.set(QDateTime::fromSecsSinceEpoch(base + second));
        const Result<SaleOutcome> outcome = service.settle(shop.sales().at(i++ % Keys).request);
        if (!outcome) {
            state.SkipWithError(
                qPrintable(QStringLiteral("settlement failed: ") + outcome.refusal().message));
            break;
        }
        benchmark::DoNotOptimize(outcome);
        // With two tills, till1 uses base+0, +2, +4 and till2 base+1, +3, +5.
        second += step;
    }
    // Reports settlements per second alongside time per settlement.
    state.SetItemsProcessed(state.iterations());
}

// The statements of a member's settlement, each prepared once, in one
// transaction under the shop's write lock.
class BareSettlement {
public:
    BareSettlement(const QString& connInfo, std::string till)
        : m_bare(connInfo), m_till(std::move(till))
    {
        m_bare.prepare("member", MemberSelect, 1);
        m_bare.prepare("serial", "SELECT 1 FROM ConsumerRecord WHERE SerialNO = $1", 1);
        m_bare.prepare("take",
                       "UPDATE CustomerInfo SET Balance = Balance - $1 WHERE CardsName1 = $2 AND "
                       "Balance >= $1",
                       2);
        m_bare.prepare("points",
                       "UPDATE CustomerInfo SET Points1 = COALESCE(Points1, 0) + $1 WHERE "
                       "CardsName1 = $2",
                       2);
        // $6 fills both PaidMoney and MCardPay, so each sale is paid entirely by member card, with
        // cash and credit card at 0.
        m_bare.prepare("record",
                       "INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, "
                       "FavorableMoney, PaidMoney, Points, CashPay, MCardPay, CreditCardPay, "
                       "Cashier, QueryDate, AddDatetime, TillName) VALUES ($1, $2, $3, $4, $5, "
                       "$6, $7, 0, $6, 0, 'admin', $8, $9, $10)",
                       10);
        m_bare.prepare("line",
                       "INSERT INTO ConsumerRecordList (SerialNO, ProCode, ProName, Barcode, "
                       "MeasurementUnit, Qs, UnitPrice, QueryDate) VALUES ($1, $2, $3, $4, $5, "
                       "$6, $7, $8)",
                       8);
        m_bare.prepare("after", "SELECT Balance, Points1 FROM CustomerInfo WHERE CardsName1 = $1",
                       1);
        // Run with no parameters; it returns one row once the lock is held.
        m_bare.prepare("lock", WriteLock, 0);
    }

    bool ok() const { return m_bare.ok(); }
    const std::string& error() const { return m_bare.error(); }

    bool run(const Sale& sale, const QDateTime& at)
    {
        // Any failed step rolls back, and the statement that failed keeps its message for error().
        if (!m_bare.exec("BEGIN")) {
            return false;
        }
        const bool done = writes(sale, at);
        if (!done) {
            m_bare.exec("ROLLBACK");
            return false;
        }
        return m_bare.exec("COMMIT");
    }

private:
    bool writes(const Sale& sale, const QDateTime& at)
    {
        const std::string stamp = DateTexts::timeStamp(at).toStdString();
        // The serial comes from the sale's second, so two sales in the same second would share
        // one.
        const std::string serial = "CP" + stamp;
        const std::string day = DateTexts::dateText(at.date()).toStdString();
        // Steps run in order, and the first wrong row count stops the chain. The serial must be
        // unused (0 rows), and the take must hit one row, which needs a balance at least the paid
        // fen.
        bool done =
            m_bare.run("lock", {}) == 1 && m_bare.run("member", {sale.number}) == 1 &&
            m_bare.run("serial", {serial}) == 0 &&
            m_bare.run("take", {sale.paidFen, sale.number}) == 1 &&
            m_bare.run("points", {sale.points, sale.number}) == 1 &&
            m_bare.run("record", {serial, sale.number, sale.name, sale.sumFen, sale.favorableFen,
                                  sale.paidFen, sale.points, day, stamp, m_till}) == 1;
        for (const Sale::Line& line : sale.lines) {
            done = done && m_bare.run("line", {serial, line.code, line.name, line.barcode,
                                               line.unit, line.quantity, line.priceFen, day}) == 1;
        }
        // Read back inside the transaction, before COMMIT.
        return done && m_bare.run("after", {sale.number}) == 1;
    }

    Bare m_bare;
    std::string m_till;
};

void settleBareAs(benchmark::State& state, ServerShop& shop, const std::string& till, int offset,
                  int step)
{
    BareSettlement settlement(shop.connInfo(), till);
    if (!settlement.ok()) {
        state.SkipWithError(settlement.error().c_str());
        return;
    }
    // Same reservation scheme as settleAs, with its own shared base.
    constexpr int Span = 2'000'000;
    static std::atomic<qint64> base{0};
    if (state.thread_index() == 0) {
        base = shop.takeSeconds(Span).toSecsSinceEpoch();
    }
    int i = offset * 7;
    qint64 second = offset;
    for (auto _ : state) {
        if (!settlement.run(shop.sales().at(i++ % Keys),
                            QDateTime::fromSecsSinceEpoch(base + second))) {
            // The message is the libpq error of the step that failed.
            state.SkipWithError(("settlement failed: " + settlement.error()).c_str());
            break;
        }
        second += step;
    }
    state.SetItemsProcessed(state.iterations());
}

// One till, or two tills at once (one thread and connection each, till1
// and till2), settling as fast as they can.
void tills(benchmark::State& state, ServerShop& shops)
{
    ServerShop* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const int till = state.thread_index();
    // Thread index names the till and sets its offset; the thread count is the step between its
    // seconds.
    settleAs(state, *shop, QStringLiteral("till%1").arg(till + 1), till, state.threads());
}

void tillsBare(benchmark::State& state, ServerShop& shops)
{
    ServerShop* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const int till = state.thread_index();
    settleBareAs(state, *shop, "till" + std::to_string(till + 1), till, state.threads());
}

void registerAll(ServerShop& shop)
{
    twins(
        "BM_PgLookup", [&](benchmark::State& state) { lookup(state, shop); },
        [&](benchmark::State& state) { lookupBare(state, shop); },
        [](benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMicrosecond); });
    twins(
        "BM_PgSettle", [&](benchmark::State& state) { tills(state, shop); },
        [&](benchmark::State& state) { tillsBare(state, shop); },
        [](benchmark::internal::Benchmark* b) {
            // Each case runs with one thread and again with two. Real time is reported, so the
            // two-thread figures show wall-clock rate, not CPU time.
            b->Unit(benchmark::kMicrosecond)->Threads(1)->Threads(2)->UseRealTime();
        });
}

}  // namespace

int main(int argc, char** argv)
{
    // ServerShop is built once for the run; its destructor drops the database.
    return runWithShops<ServerShop>(argc, argv, &registerAll);
}
