// Member accounts on a full shop: every case BM_X beside BM_X_Bare, the
// statements it rests on run directly on the same file in one durable
// transaction, so that one JSON run gives each ratio.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QVariant>
#include <map>
#include <memory>

#include "bench_support.h"
#include "core/common/clock.h"
#include "core/common/date_texts.h"
#include "core/members/count_recharge_service.h"
#include "core/members/deposit_service.h"
#include "core/members/member_lookup.h"
#include "core/members/withdrawal_service.h"
#include "member_shops.h"

namespace {

// Times member-account operations on generated shops of three sizes, the services against the SQL
// they rest on. Each service case has a bare twin that runs that SQL directly in one BEGIN
// IMMEDIATE transaction on the same connection. keys() fixes 1024 member numbers per shop size and
// card kind, and overKeys() cycles through them, one call an iteration. benchClock() pins every
// record to one moment. registerAll() pairs each case with its twin over the same sizes, so the
// service and bare runs touch the same rows in the same order.
constexpr int FullShop = 1'000'000;
// Size of every key list; overKeys() wraps its index at this count, so each list from keys() must
// hold exactly this many numbers.
constexpr int Keys = 1024;
// Yuan a deposit receives: over the 500 threshold, six points at 100 a point.
constexpr qint64 Received = 650;
// Points rule shared by both paths: the services get it in their rules, and the bare code divides
// yuan by it, e.g. 650 / 100 = 6 points.
constexpr qint64 RecordYuan = 100;

// Twenty columns in a fixed order: lookupBare reads indexes 0 to 19, and bareDeposit reads the
// card kind at index 2 (CardsType1).
const QLatin1StringView MemberColumns(
    "SELECT CardsName1, pass1, CardsType1, Levels, CName1, sex1, Birthday1, IDNumber1, TEL1, "
    "Email1, Add1, Balance, Budget1, Discount, Points1, ActivationDate1, Validity1, Operator1, "
    "Description1, MPhoto FROM CustomerInfo WHERE CardsName1 = ?");

// The shops the cases run on.
using Shops = MemberShops;

MemberData* shopFor(benchmark::State& state, Shops& shops)
{
    // range(0) is the member count from registerAll's Arg list (10,000, 100,000 or FullShop);
    // every caller returns at once on a null shop.
    return generatedShop(state, shops.shop(int(state.range(0))));
}

// Member numbers picked across the whole shop; `parity` 0 stored-value
// cards, 1 cards that take counts, -1 either.
QStringList keys(int members, int parity)
{
    // Seeded with the member count, so for a given size and parity the service case and its bare
    // twin draw the same 1024 members in the same order.
    QRandomGenerator random{quint32(members)};
    QStringList numbers;
    for (int i = 0; i < Keys; ++i) {
        int member = random.bounded(members);
        // A member of the wrong card kind is swapped for a neighbour, e.g. with 10 members and
        // parity 0, 3 becomes 4 and 9 becomes 8. The last row steps down to stay in range. Picks
        // may repeat.
        if (parity >= 0 && member % 2 != parity) {
            member = member == members - 1 ? member - 1 : member + 1;
        }
        numbers << MemberData::memberNumber(member);
    }
    return numbers;
}

// One call an iteration over `numbers` in turn; the first that fails stops
// the case with `error`.
template <typename Call>
void overKeys(benchmark::State& state, const QStringList& numbers, const char* error, Call&& call)
{
    int i = 0;
    // The index runs past Keys and wraps, so entry 1024 reuses entry 0. eachIteration takes the
    // lambda's result as the iteration's success.
    eachIteration(state, error, [&] { return call(numbers.at(i++ % Keys)); });
}

const FixedClock& benchClock()
{
    // Built once on first use; every deposit, recharge and withdrawal record in a run carries this
    // same moment.
    static const FixedClock clock(QDateTime(QDate(2014, 5, 12), QTime(9, 30)));
    return clock;
}

// ---- Deposit -----------------------------------------------------------------

void deposit(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const QStringList numbers = keys(shop->members(), 0);
    // Same operator name and point rule that bareDeposit writes, so both paths do the same work.
    const DepositService service(shop->db(), benchClock(), QStringLiteral("Admin"),
                                 DepositPointsRule{true, RecordYuan, 1});
    // The service takes the amount as text, as a till would enter it.
    const QString received = QString::number(Received);
    overKeys(state, numbers, "deposit failed",
             [&](const QString& number) { return service.deposit(number, received); });
}

// The member read, the bonus table, both moves, the record and the read back.
bool bareDeposit(QSqlDatabase db, const QString& number)
{
    // IMMEDIATE takes the write lock at the start, so the member read and the writes all fall in
    // one locked transaction. Any later failure goes to ROLLBACK.
    if (!statement(db, QStringLiteral("BEGIN IMMEDIATE"))) {
        return false;
    }
    QSqlQuery member(db);
    member.setForwardOnly(true);
    member.prepare(MemberColumns);
    bool done = execute(member, {number}) && member.next() &&
                member.value(2).toString() == MemberData::storedValueCard();
    // Releases the read before the writes on the same connection.
    member.finish();
    qint64 bonusFen = 0;
    QSqlQuery methods(db);
    methods.setForwardOnly(true);
    done = done && methods.exec(QStringLiteral(
                       "SELECT Moneys, Account FROM DepositMethod ORDER BY Moneys DESC"));
    // Rows come largest first, and Moneys (fen) is divided by 100 into yuan. The first threshold
    // at or under 650 yuan wins, and its Account is paid once per whole threshold, e.g. a 500 yuan
    // row pays its Account once, since 650 / 500 = 1. A zero threshold is skipped.
    while (done && methods.next()) {
        const qint64 threshold = methods.value(0).toLongLong() / 100;
        if (threshold > 0 && threshold <= Received) {
            bonusFen = Received / threshold * methods.value(1).toLongLong();
            break;
        }
    }
    methods.finish();
    // Cash in fen plus bonus, e.g. 65,000 fen with no bonus row.
    const qint64 creditedFen = Received * 100 + bonusFen;
    const qint64 points = Received / RecordYuan;
    QSqlQuery balance(db);
    balance.prepare(QStringLiteral(
        "UPDATE CustomerInfo SET Balance = COALESCE(Balance, 0) + ? WHERE CardsName1 = ?"));
    // Exactly one affected row also proves the member row exists and is unique.
    done = done && execute(balance, {creditedFen, number}) && balance.numRowsAffected() == 1;
    QSqlQuery pointsMove(db);
    pointsMove.prepare(QStringLiteral(
        "UPDATE CustomerInfo SET Points1 = COALESCE(Points1, 0) + ? WHERE CardsName1 = ?"));
    done = done && execute(pointsMove, {points, number}) && pointsMove.numRowsAffected() == 1;
    const QDateTime at = benchClock().now();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, querydate, "
        "adddatetime) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
    // Cash holds the fen received and AmountCash the fen credited with the bonus. The serial comes
    // from the fixed clock.
    done = done && execute(insert, {DateTexts::timeStamp(at), number, Received * 100, creditedFen,
                                    points, QStringLiteral("Admin"), DateTexts::dateText(at.date()),
                                    DateTexts::dateTimeText(at)});
    // COMMIT or ROLLBACK is sent first and always runs. The function returns false if that
    // statement fails or any earlier step did.
    if (!statement(db, done ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) || !done) {
        return false;
    }
    // Read back after the commit, outside the transaction, so the timing covers one extra
    // statement.
    QSqlQuery after(db);
    after.prepare(QStringLiteral("SELECT Balance, Points1 FROM CustomerInfo WHERE CardsName1 = ?"));
    return execute(after, {number}) && after.next();
}

void depositBare(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    // Same parity-0 keys as deposit(), so both twins credit the same members.
    const QStringList numbers = keys(shop->members(), 0);
    overKeys(state, numbers, "deposit failed",
             [&](const QString& number) { return bareDeposit(shop->db(), number); });
}

// ---- Count recharge ----------------------------------------------------------

void countRecharge(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    // Parity 1 picks cards that take counts; stored-value cards would be refused.
    const QStringList numbers = keys(shop->members(), 1);
    CountRechargeService service(shop->db(), benchClock(), QStringLiteral("Admin"),
                                 CountRechargeService::PointsRule{true, RecordYuan, 1});
    overKeys(state, numbers, "recharge failed", [&](const QString& number) {
        // Every recharge buys the shop's one package, so the bare twin can use the same id.
        return service.recharge({number, shop->packageId()});
    });
}

// The member read, the package, the record, both moves and the read back.
bool bareRecharge(QSqlDatabase db, const QString& number, qint64 packageId)
{
    if (!statement(db, QStringLiteral("BEGIN IMMEDIATE"))) {
        return false;
    }
    QSqlQuery member(db);
    member.prepare(
        QStringLiteral("SELECT CardsType1, CName1, Levels, Budget1, Points1 FROM CustomerInfo "
                       "WHERE CardsName1 = ?"));
    // Refuses stored-value cards, the reverse of bareDeposit's test.
    bool done = execute(member, {number}) && member.next() &&
                member.value(0).toString() != MemberData::storedValueCard();
    member.finish();
    QSqlQuery way(db);
    way.prepare(
        QStringLiteral("SELECT ID, Amounts1, Times1, Notes1 FROM RechargeWay WHERE ID = ?"));
    done = done && execute(way, {packageId}) && way.next();
    // Zeros and an empty note when the member or package read failed; done is already false then,
    // so nothing is written with them.
    const qint64 amountFen = done ? way.value(1).toLongLong() : 0;
    const qint64 times = done ? way.value(2).toLongLong() : 0;
    const QString notes = done ? way.value(3).toString() : QString();
    way.finish();
    // Fen to yuan to points, e.g. 30,000 fen is 300 yuan, which gives 3 points. A package under
    // 100 yuan gives 0 points, and the points update below is skipped.
    const qint64 points = amountFen / 100 / RecordYuan;
    const QDateTime at = benchClock().now();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO Prepaid (SerialNO1, MemberNo1, RechargeWay1, Times1, Amounts1, Points1, "
        "Operator, QueryDate, datetimes1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    done = done && execute(insert, {DateTexts::timeStamp(at), number, notes, times, amountFen,
                                    points, QStringLiteral("Admin"), DateTexts::dateText(at.date()),
                                    DateTexts::dateTimeText(at)});
    QSqlQuery counts(db);
    counts.prepare(QStringLiteral(
        "UPDATE CustomerInfo SET Budget1 = COALESCE(Budget1, 0) + ? WHERE CardsName1 = ?"));
    // Budget1 gains the package's times; one affected row confirms the member.
    done = done && execute(counts, {times, number}) && counts.numRowsAffected() == 1;
    if (done && points != 0) {
        QSqlQuery pointsMove(db);
        pointsMove.prepare(QStringLiteral(
            "UPDATE CustomerInfo SET Points1 = COALESCE(Points1, 0) + ? WHERE CardsName1 = ?"));
        // Runs only when done is already true, so a plain assignment keeps the chain.
        done = execute(pointsMove, {points, number}) && pointsMove.numRowsAffected() == 1;
    }
    QSqlQuery after(db);
    after.prepare(QStringLiteral("SELECT Budget1, Points1 FROM CustomerInfo WHERE CardsName1 = ?"));
    // Unlike bareDeposit, the read back here is inside the transaction, before COMMIT.
    done = done && execute(after, {number}) && after.next();
    after.finish();
    // Commit or rollback always runs first; success needs both it and done.
    return statement(db, done ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && done;
}

void countRechargeBare(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const QStringList numbers = keys(shop->members(), 1);
    overKeys(state, numbers, "recharge failed", [&](const QString& number) {
        return bareRecharge(shop->db(), number, shop->packageId());
    });
}

// ---- Withdrawal --------------------------------------------------------------

// One yuan at a time over 1024 members who each hold 100,000 yuan: a run
// never empties a balance, so no restoring is needed inside the loop.
void withdrawal(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const QStringList numbers = keys(shop->members(), 0);
    WithdrawalService service(shop->db(), benchClock(), QStringLiteral("Admin"));
    overKeys(state, numbers, "withdrawal failed", [&](const QString& number) {
        // One yuan as text, matching bareWithdrawal's 100 fen.
        return service.withdraw({number, QStringLiteral("1"), QString()});
    });
}

// The member read, the guarded move, the record and the read back.
bool bareWithdrawal(QSqlDatabase db, const QString& number, qint64 fen)
{
    if (!statement(db, QStringLiteral("BEGIN IMMEDIATE"))) {
        return false;
    }
    QSqlQuery member(db);
    member.prepare(QStringLiteral("SELECT Balance, pass1 FROM CustomerInfo WHERE CardsName1 = ?"));
    // Balance is in fen, and a balance below the amount fails the withdrawal before any write.
    bool done = execute(member, {number}) && member.next() && member.value(0).toLongLong() >= fen;
    member.finish();
    QSqlQuery take(db);
    // The Balance guard in the WHERE clause repeats the check, so the update touches no row, and
    // fails the count test, if the balance is short.
    take.prepare(QStringLiteral(
        "UPDATE CustomerInfo SET Balance = Balance - ? WHERE CardsName1 = ? AND Balance >= ?"));
    done = done && execute(take, {fen, number, fen}) && take.numRowsAffected() == 1;
    const QDateTime at = benchClock().now();
    QSqlQuery insert(db);
    insert.prepare(QStringLiteral(
        "INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, Operator, querydate, "
        "adddatetime) VALUES (?, ?, ?, 0, 0, ?, ?, ?)"));
    // Recorded in the Deposit table as negative cash, with AmountCash and Points fixed at 0, e.g.
    // Cash -100 for one yuan.
    done = done && execute(insert, {DateTexts::timeStamp(at), number, -fen, QStringLiteral("Admin"),
                                    DateTexts::dateText(at.date()), DateTexts::dateTimeText(at)});
    QSqlQuery after(db);
    after.prepare(QStringLiteral("SELECT Balance FROM CustomerInfo WHERE CardsName1 = ?"));
    done = done && execute(after, {number}) && after.next();
    after.finish();
    return statement(db, done ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")) && done;
}

void withdrawalBare(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const QStringList numbers = keys(shop->members(), 0);
    overKeys(state, numbers, "withdrawal failed",
             [&](const QString& number) { return bareWithdrawal(shop->db(), number, 100); });
}

// ---- Lookup ------------------------------------------------------------------

void memberLookup(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    // Parity -1 keeps every pick as drawn, so both card kinds are looked up.
    const QStringList numbers = keys(shop->members(), -1);
    const MemberLookup lookup(shop->db());
    overKeys(state, numbers, "lookup failed",
             [&](const QString& number) { return lookup.byNumber(number); });
}

void memberLookupBare(benchmark::State& state, Shops& shops)
{
    MemberData* shop = shopFor(state, shops);
    if (!shop) {
        return;
    }
    const QStringList numbers = keys(shop->members(), -1);
    int i = 0;
    // Written out here rather than through overKeys, because the iteration does the prepare, the
    // fetch and the reads itself. On the first failed fetch it skips with an error and stops.
    for (auto _ : state) {
        QSqlQuery query(shop->db());
        query.setForwardOnly(true);
        query.prepare(MemberColumns);
        if (!execute(query, {numbers.at(i++ % Keys)}) || !query.next()) {
            state.SkipWithError("select failed");
            break;
        }
        QVariantList values;
        // Reads all twenty columns, as a lookup fills a whole record.
        for (int c = 0; c < 20; ++c) {
            values.append(query.value(c));
        }
        // Keeps the column reads from being optimised away.
        benchmark::DoNotOptimize(values);
    }
}

void registerAll(Shops& shops)
{
    // Three shop sizes, each reported in microseconds.
    const auto sizes = [](benchmark::internal::Benchmark* b) {
        b->Arg(10'000)->Arg(100'000)->Arg(FullShop)->Unit(benchmark::kMicrosecond);
    };
    // Each twins call pairs a service case with its bare case under one name, both run over the
    // same sizes.
    twins(
        "BM_Deposit", [&](benchmark::State& s) { deposit(s, shops); },
        [&](benchmark::State& s) { depositBare(s, shops); }, sizes);
    twins(
        "BM_CountRecharge", [&](benchmark::State& s) { countRecharge(s, shops); },
        [&](benchmark::State& s) { countRechargeBare(s, shops); }, sizes);
    twins(
        "BM_Withdrawal", [&](benchmark::State& s) { withdrawal(s, shops); },
        [&](benchmark::State& s) { withdrawalBare(s, shops); }, sizes);
    twins(
        "BM_MemberLookup", [&](benchmark::State& s) { memberLookup(s, shops); },
        [&](benchmark::State& s) { memberLookupBare(s, shops); }, sizes);
}

}  // namespace

int main(int argc, char** argv)
{
    // Hands the shop holder and registration to the shared runner.
    return runWithShops<Shops>(argc, argv, registerAll);
}
