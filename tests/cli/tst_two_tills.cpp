/*
 * Puts two installations of the program on one server database and runs 120 commands per till
 * concurrently, each till starting its next run as soon as its last one ends. initTestCase does
 * all the running and stores each answer in the till's Step list; the other test functions only
 * read those answers and the database. Steps repeat in cycles of six: a card sale, a deposit and a
 * count consumption on a shared member, a walk-in sale, then a sale and a consumption on two cards
 * that hold too little for every attempt. Each check rebuilds what the records should hold from
 * the answers and compares that with sums over the stored rows. Without a test server initTestCase
 * skips, which skips the whole class.
 */
#include <QDateTime>
#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/common/decimal.h"
#include "core/shell/database_settings.h"
#include "core/shell/sysconfig.h"
#include "core/store/installation.h"
#include "core/store/money.h"
#include "support/cli_shop.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

// Two tills of one shop, each its own installation folder against the same
// server database, settle sales, take deposits and count consumptions for
// the same members at the same moment through the command-line program.
// Afterwards every stored figure must follow from the records and the
// answers the tills gave, and each till's shift holds its own records only.

namespace {

// Rounds per till; each round is one run of the program.
constexpr int Rounds = 120;

// Members both tills serve: 储值/折扣/计次卡 with plenty of money and counts.
struct Opening {
    const char* number;
    // Discount as text, written as given into the Discount column.
    const char* discount;
    // Opening balance in fen; 500000 is 5000 yuan.
    qint64 balanceFen;
    // Opening number of uses left on the card.
    qint64 counts;
    qint64 points;
};
// Four shared members with different discounts and opening points, picked block by block in
// stepFor.
constexpr Opening Shared[] = {
    {"S1", "1", 500000, 1000, 0},
    {"S2", "0.9", 420000, 800, 15},
    {"S3", "0.85", 380000, 900, 7},
    {"S4", "0.95", 610000, 700, 120},
};
// A card with money for three 10-yuan items, and a 计次卡 with five uses:
// both tills reach for more, and the shop's write lock must let exactly
// that much through.
constexpr char TightMoney[] = "T1";
// 3500 fen covers exactly three 1000-fen items and leaves 500 fen.
constexpr qint64 TightMoneyFen = 3500;
// Also the member price of barcode 111 inserted in initTestCase, so each T1 sale costs exactly
// this much.
constexpr qint64 TightItemFen = 1000;
constexpr char TightCounts[] = "T2";
// Five uses against 40 one-use attempts: 20 per till, from the rounds where round % 6 == 5.
constexpr qint64 TightCountsOpening = 5;

enum class Kind { CardSale, Deposit, Consume, WalkInSale, TightSale, TightConsume };

struct Step {
    Kind kind = Kind::CardSale;
    QString member;
    QStringList arguments;
    qint64 receivedYuan = 0;  // a deposit's amount
    qint64 uses = 0;          // a consumption's uses
    // Filled in when the run ends, with the exit code, stdout and stderr.
    CliRun result;
};

struct Till {
    QString name;
    QString home;
    QList<Step> steps;
    // Index of the step to run next; it equals steps.size() once the till is done.
    int next = 0;
    // The process of the current step. It is replaced for each step and reset after the loop.
    std::unique_ptr<QProcess> process;
};

// "25.5" → 2550; -1 when it is no amount.
qint64 fenOf(const QString& text)
{
    // A parse failure becomes an error Result, so both a bad decimal and a failed fen conversion
    // end in -1.
    const std::optional<Decimal> yuan = Decimal::parse(text);
    const Result<qint64> fen = yuan ? Money::toFen(*yuan) : Result<qint64>(Refusal::error({}));
    return fen ? *fen : -1;
}

// The value printed on a `name<TAB>value` line, or empty.
QString lineValue(const QString& out, const QString& name)
{
    // The name is escaped and anchored per line by MultilineOption, so only a line starting with
    // exactly that name and a tab matches. The first match wins, and a missing line gives an empty
    // capture.
    const QRegularExpression line(u"^"_s + QRegularExpression::escape(name) + u"\t(.*)$"_s,
                                  QRegularExpression::MultilineOption);
    return line.match(out).captured(1);
}

// What one till does in round r: the shared members in turn, offset per
// till so that both work on the same cards at the same time.
Step stepFor(int till, int round)
{
    Step step;
    // Each block of six rounds uses one shared member, and till 1 is one member ahead. In round 7,
    // till 0 takes S2 (7 / 6 + 0 = 1) and till 1 takes S3.
    const QString shared = QString::fromLatin1(Shared[(round / 6 + till) % 4].number);
    switch (round % 6) {
        case 0:
            step.kind = Kind::CardSale;
            step.member = shared;
            step.arguments = {
                u"sale"_s,   u"--member"_s, shared, u"--item"_s, u"111=%1"_s.arg(1 + round % 3),
                u"--item"_s, u"333"_s};
            break;
        case 1:
            step.kind = Kind::Deposit;
            step.member = shared;
            // Deposits range from 50 to 279 yuan: round 1 gives 50 + 37 = 87, and round 13 gives
            // 50 + 481 % 230 = 71.
            step.receivedYuan = 50 + (round * 37) % 230;
            step.arguments = {u"member"_s, u"deposit"_s, shared,
                              QString::number(step.receivedYuan)};
            break;
        case 2:
            step.kind = Kind::Consume;
            step.member = shared;
            step.uses = 1 + round % 2;
            step.arguments = {u"consume"_s, u"--member"_s, shared, u"--times"_s,
                              QString::number(step.uses)};
            break;
        case 3:
            step.kind = Kind::WalkInSale;
            // A walk-in sale pays 100 cash and names no member, so memberFollowsRecords never
            // counts it.
            step.arguments = {u"sale"_s,  u"--walk-in"_s, u"--item"_s,
                              u"222=2"_s, u"--cash"_s,    u"100"_s};
            break;
        case 4:
            step.kind = Kind::TightSale;
            step.member = QString::fromLatin1(TightMoney);
            // One item at barcode 111, whose member price is TightItemFen, charged to T1.
            step.arguments = {u"sale"_s, u"--member"_s, step.member, u"--item"_s, u"111"_s};
            break;
        default:
            step.kind = Kind::TightConsume;
            step.member = QString::fromLatin1(TightCounts);
            step.uses = 1;
            step.arguments = {u"consume"_s, u"--member"_s, step.member, u"--times"_s, u"1"_s};
            break;
    }
    return step;
}

bool succeeded(const Step& step)
{
    // Only exit code 0 counts. Refusals (1), usage errors (2), crashes and failed starts (-1) all
    // count as not done.
    return step.result.code == 0;
}

}  // namespace

class TestTwoTills : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyRunAnswered();
    void tightCardsGaveExactlyWhatTheyHeld();
    void memberFollowsRecords_data();
    void memberFollowsRecords();
    void serialsNeverRepeat_data();
    void serialsNeverRepeat();
    void rowsCarryTheirTill_data();
    void rowsCarryTheirTill();
    void shiftTotalsHoldOneTill();

private:
    qint64 sqlNumber(const QString& sql, const QVariantList& values = {}) const;
    QList<const Step*> allSteps() const;

    std::unique_ptr<CliShop> m_shop;
    // Holds the second till's home folder; the first till lives in m_shop's home.
    QTemporaryDir m_secondDir;
    Till m_tills[2];
};

qint64 TestTwoTills::sqlNumber(const QString& sql, const QVariantList& values) const
{
    // Uses the first till's connection, which reaches the same server database as the second till.
    // Values are bound in order, and -1 comes back with a warning when the query fails or returns
    // no row.
    QSqlQuery query(m_shop->db());
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec() || !query.next()) {
        qWarning("%s failed", qPrintable(sql));
        return -1;
    }
    return query.value(0).toLongLong();
}

QList<const Step*> TestTwoTills::allSteps() const
{
    // Pointers into each till's steps list. They stay valid because the lists are only filled in
    // initTestCase, before any check calls this.
    QList<const Step*> steps;
    for (const Till& till : m_tills) {
        for (const Step& step : till.steps) {
            steps.append(&step);
        }
    }
    return steps;
}

void TestTwoTills::initTestCase()
{
    if (!TestServer::active()) {
        QSKIP("two tills share a server database");
    }
    m_shop = std::make_unique<CliShop>(QStringLiteral(CORVANTIS_CLI), u"two-tills"_s);
    QVERIFY(m_shop->isValid());
    // Reads the first till's server connection from its sysconfig, so the second till can be set
    // up against the same database.
    const QString connInfo =
        DatabaseSettings::read(Sysconfig(Installation(m_shop->home()).sysconfigPath())).connInfo;
    QVERIFY(!connInfo.isEmpty());
    // The second till finds the schema made by the first and only checks it.
    const QString secondHome = m_secondDir.filePath(u"till2"_s);
    const CliRun second = CliShop::runProgram(
        QStringLiteral(CORVANTIS_CLI), {u"init"_s, u"--pg"_s, connInfo, u"--home"_s, secondHome});
    QVERIFY2(second.code == 0, qPrintable(second.err));

    m_tills[0].name = u"till1"_s;
    m_tills[0].home = m_shop->home();
    m_tills[1].name = u"till2"_s;
    m_tills[1].home = secondHome;
    // Each till writes its own name into its sysconfig; rowsCarryTheirTill and the shift totals
    // compare TillName columns against these names.
    for (const Till& till : m_tills) {
        Sysconfig config(Installation(till.home).sysconfigPath());
        config.setString(SysconfigKeys::BasicConfiguration::TillName, till.name);
        config.setString(SysconfigKeys::Points::Start, u"1"_s);
        config.setString(SysconfigKeys::Points::RecordYuan, u"10"_s);
        QVERIFY(config.commit());
    }

    // Each shared member gets its Opening figures, and memberFollowsRecords compares the final
    // state against them.
    for (const Opening& member : Shared) {
        QVERIFY(m_shop->exec(
            u"INSERT INTO CustomerInfo (CardsName1, CName1, CardsType1, Balance, "
            "Budget1, Points1, Discount) VALUES (?, ?, '储值/折扣/计次卡', ?, ?, "
            "?, ?)"_s,
            {QString::fromLatin1(member.number),
             QString(u"会员"_s + QString::fromLatin1(member.number)), member.balanceFen,
             member.counts, member.points, QString::fromLatin1(member.discount)}));
    }
    // T1 is a money card with 3500 fen and no counts; T2 is a count card with 5 uses and no money.
    QVERIFY(
        m_shop->exec(u"INSERT INTO CustomerInfo (CardsName1, CName1, CardsType1, Balance, "
                     "Budget1, Points1, Discount) VALUES "
                     "(?, '钱少', '储值/折扣卡', ?, 0, 0, '1'), "
                     "(?, '次少', '计次卡', 0, ?, 0, '1')"_s,
                     {QString::fromLatin1(TightMoney), TightMoneyFen,
                      QString::fromLatin1(TightCounts), TightCountsOpening}));
    // Barcodes 111, 222 and 333 are the ones stepFor passes to --item. P1's member price is
    // TightItemFen, so one T1 sale costs exactly 1000 fen.
    QVERIFY(
        m_shop->exec(u"INSERT INTO ProductInfo (ProCode, ProName, Barcode, Inventory, "
                     "MeasurementUnit, Price, MemberPrice) VALUES "
                     "('P1', '可乐', '111', 100000, '瓶', 1110, ?), "
                     "('P2', '面包', '222', 100000, '个', 500, 450), "
                     "('P3', '牛奶', '333', 100000, '盒', 2390, 2200)"_s,
                     {TightItemFen}));
    // 10 yuan on every full 100 deposited.
    QVERIFY(m_shop->exec(u"INSERT INTO DepositMethod (Moneys, Account) VALUES (10000, 1000)"_s));

    // All 240 steps are fixed before any run starts, so no steps list grows while answers are
    // written into it.
    for (int t = 0; t < 2; ++t) {
        for (int round = 0; round < Rounds; ++round) {
            m_tills[t].steps.append(stepFor(t, round));
        }
    }

    // Both tills start together; each starts its next run as soon as the
    // last one answered.
    QEventLoop loop;
    // Counts the tills still running; the loop quits when both have run out of steps.
    int running = 2;
    std::function<void(Till*)> startNext = [&](Till* till) {
        if (till->next == till->steps.size()) {
            if (--running == 0) {
                loop.quit();
            }
            return;
        }
        // Assigning a new QProcess destroys the previous one, which has already answered.
        Step* step = &till->steps[till->next];
        till->process = std::make_unique<QProcess>();
        QProcess* process = till->process.get();
        // Stores the answer and moves the till on to its next step.
        const auto answered = [&loop, &startNext, till, step](CliRun result) {
            step->result = std::move(result);
            ++till->next;
            // Not from inside the signal of the process about to be replaced.
            QMetaObject::invokeMethod(
                &loop, [&startNext, till] { startNext(till); }, Qt::QueuedConnection);
        };
        connect(process, &QProcess::finished, &loop,
                [process, answered](int code, QProcess::ExitStatus status) {
                    // A crash is recorded as exit code -1, so it counts neither as a success nor
                    // as a refusal.
                    answered({status == QProcess::NormalExit ? code : -1,
                              QString::fromUtf8(process->readAllStandardOutput()),
                              QString::fromUtf8(process->readAllStandardError())});
                });
        connect(process, &QProcess::errorOccurred, &loop,
                [process, answered](QProcess::ProcessError error) {
                    // A process that fails to start never emits finished, so this is the only way
                    // such a step gets an answer.
                    if (error == QProcess::FailedToStart) {
                        answered({-1, {}, process->errorString()});
                    }
                });
        process->start(QStringLiteral(CORVANTIS_CLI),
                       step->arguments + QStringList{u"--home"_s, till->home});
    };
    bool timedOut = false;
    // Allows four minutes for all 240 runs. On timeout the loop quits and the flag fails the test.
    QTimer::singleShot(240000, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    startNext(&m_tills[0]);
    startNext(&m_tills[1]);
    loop.exec();
    QVERIFY2(!timedOut, "the tills did not finish in four minutes");
    // Destroys any process a till still holds, after the loop has stopped.
    for (Till& till : m_tills) {
        till.process.reset();
    }
}

void TestTwoTills::everyRunAnswered()
{
    for (const Step* step : allSteps()) {
        // The tight cards cannot cover all 40 attempts each, so these steps may also end in exit
        // 1, but only with the matching refusal text.
        if (step->kind == Kind::TightSale || step->kind == Kind::TightConsume) {
            // Refused once the card is empty, with the till's message.
            const QString refusal = step->kind == Kind::TightSale
                                        ? u"会员卡余额不足, 请先充值后消费!"_s
                                        : u"对不起! 余次不足, 请充值后再进行消费!"_s;
            QVERIFY2(step->result.code == 0 ||
                         (step->result.code == 1 && step->result.err.contains(refusal)),
                     qPrintable(step->arguments.join(u' ') + u": "_s + step->result.err));
        } else {
            // Every other step must succeed; on failure the command line and its stderr are
            // printed.
            QVERIFY2(step->result.code == 0,
                     qPrintable(step->arguments.join(u' ') + u": "_s + step->result.err));
        }
    }
}

void TestTwoTills::tightCardsGaveExactlyWhatTheyHeld()
{
    qint64 sales = 0;
    qint64 uses = 0;
    for (const Step* step : allSteps()) {
        // Each bool adds 0 or 1.
        sales += step->kind == Kind::TightSale && succeeded(*step);
        uses += step->kind == Kind::TightConsume && succeeded(*step) ? step->uses : 0;
    }
    // Across both tills, exactly 3500 / 1000 = 3 sales and 5 uses must go through, leaving 500 fen
    // and no counts: no more and no fewer than the cards could pay for.
    QCOMPARE(sales, TightMoneyFen / TightItemFen);
    QCOMPARE(uses, TightCountsOpening);
    QCOMPARE(sqlNumber(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = ?"_s,
                       {QString::fromLatin1(TightMoney)}),
             TightMoneyFen % TightItemFen);
    QCOMPARE(sqlNumber(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = ?"_s,
                       {QString::fromLatin1(TightCounts)}),
             0);
}

void TestTwoTills::memberFollowsRecords_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<qint64>("balanceFen");
    QTest::addColumn<qint64>("counts");
    QTest::addColumn<qint64>("points");
    for (const Opening& member : Shared) {
        QTest::newRow(member.number) << QString::fromLatin1(member.number) << member.balanceFen
                                     << member.counts << member.points;
    }
    // T1 opens with money only and T2 with counts only; neither has points.
    QTest::newRow("tight money") << QString::fromLatin1(TightMoney) << TightMoneyFen << qint64(0)
                                 << qint64(0);
    QTest::newRow("tight counts") << QString::fromLatin1(TightCounts) << qint64(0)
                                  << TightCountsOpening << qint64(0);
}

void TestTwoTills::memberFollowsRecords()
{
    QFETCH(QString, member);
    QFETCH(qint64, balanceFen);
    QFETCH(qint64, counts);
    QFETCH(qint64, points);

    // What the tills answered, run by run.
    qint64 sales = 0, paidFen = 0, salePoints = 0;
    qint64 deposits = 0, receivedFen = 0, creditedFen = 0;
    qint64 consumptions = 0, uses = 0;
    for (const Step* step : allSteps()) {
        // Only successful runs on this member count. Walk-in steps have an empty member and never
        // match.
        if (step->member != member || !succeeded(*step)) {
            continue;
        }
        switch (step->kind) {
            case Kind::CardSale:
            case Kind::TightSale:
                ++sales;
                // A card sale's 实收金额 is what the card paid, which is compared below with
                // SUM(MCardPay).
                paidFen += fenOf(lineValue(step->result.out, u"实收金额"_s));
                salePoints += lineValue(step->result.out, u"获得积分"_s).toLongLong();
                break;
            case Kind::Deposit:
                ++deposits;
                receivedFen += step->receivedYuan * 100;
                // The shop's one deposit method: 10 yuan on every full 100.
                creditedFen += step->receivedYuan * 100 + step->receivedYuan / 100 * 1000;
                break;
            case Kind::Consume:
            case Kind::TightConsume:
                ++consumptions;
                uses += step->uses;
                break;
            case Kind::WalkInSale:
                break;
        }
    }

    // The records hold exactly those runs.
    const QVariantList number{member};
    QCOMPARE(sqlNumber(u"SELECT COUNT(*) FROM ConsumerRecord WHERE MemberCode = ?"_s, number),
             sales);
    QCOMPARE(
        sqlNumber(u"SELECT COALESCE(SUM(MCardPay), 0) FROM ConsumerRecord WHERE MemberCode = ?"_s,
                  number),
        paidFen);
    QCOMPARE(
        sqlNumber(u"SELECT COALESCE(SUM(Points), 0) FROM ConsumerRecord WHERE MemberCode = ?"_s,
                  number),
        salePoints);
    QCOMPARE(sqlNumber(u"SELECT COUNT(*) FROM Deposit WHERE MemberNO = ?"_s, number), deposits);
    QCOMPARE(sqlNumber(u"SELECT COALESCE(SUM(Cash), 0) FROM Deposit WHERE MemberNO = ?"_s, number),
             receivedFen);
    QCOMPARE(
        sqlNumber(u"SELECT COALESCE(SUM(AmountCash), 0) FROM Deposit WHERE MemberNO = ?"_s, number),
        creditedFen);
    QCOMPARE(sqlNumber(u"SELECT COUNT(*) FROM ConsumerTimeRecord WHERE CardName1 = ?"_s, number),
             consumptions);
    QCOMPARE(
        sqlNumber(u"SELECT COALESCE(SUM(CTimes), 0) FROM ConsumerTimeRecord WHERE CardName1 = ?"_s,
                  number),
        uses);

    // The card holds its opening plus the records: no move was lost.
    const qint64 depositPoints =
        sqlNumber(u"SELECT COALESCE(SUM(Points), 0) FROM Deposit WHERE MemberNO = ?"_s, number);
    // The balance must equal the opening plus credited deposits minus card payments, so a lost or
    // doubled update from the concurrent tills shows up here.
    QCOMPARE(sqlNumber(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = ?"_s, number),
             balanceFen + creditedFen - paidFen);
    QCOMPARE(sqlNumber(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = ?"_s, number),
             counts - uses);
    QCOMPARE(sqlNumber(u"SELECT Points1 FROM CustomerInfo WHERE CardsName1 = ?"_s, number),
             points + salePoints + depositPoints);
}

void TestTwoTills::serialsNeverRepeat_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<qint64>("rows");
    qint64 sales = 0, consumptions = 0;
    for (const Step* step : allSteps()) {
        if (!succeeded(*step)) {
            continue;
        }
        // Walk-in sales also write ConsumerRecord rows, so they are counted here too.
        sales += step->kind == Kind::CardSale || step->kind == Kind::TightSale ||
                 step->kind == Kind::WalkInSale;
        consumptions += step->kind == Kind::Consume || step->kind == Kind::TightConsume;
    }
    QTest::newRow("sales") << u"ConsumerRecord"_s << sales;
    QTest::newRow("count consumptions") << u"ConsumerTimeRecord"_s << consumptions;
}

void TestTwoTills::serialsNeverRepeat()
{
    QFETCH(QString, table);
    QFETCH(qint64, rows);
    // The row count must equal the successful runs, and distinct serials must equal the rows, so
    // no two runs from either till shared a serial.
    QCOMPARE(sqlNumber(u"SELECT COUNT(*) FROM "_s + table), rows);
    QCOMPARE(sqlNumber(u"SELECT COUNT(DISTINCT SerialNO) FROM "_s + table), rows);
}

void TestTwoTills::rowsCarryTheirTill_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QList<Kind>>("kinds");
    QTest::newRow("sales") << u"ConsumerRecord"_s
                           << QList<Kind>{Kind::CardSale, Kind::TightSale, Kind::WalkInSale};
    QTest::newRow("deposits") << u"Deposit"_s << QList<Kind>{Kind::Deposit};
    QTest::newRow("count consumptions")
        << u"ConsumerTimeRecord"_s << QList<Kind>{Kind::Consume, Kind::TightConsume};
}

void TestTwoTills::rowsCarryTheirTill()
{
    QFETCH(QString, table);
    QFETCH(QList<Kind>, kinds);
    for (const Till& till : m_tills) {
        qint64 made = 0;
        for (const Step& step : till.steps) {
            made += kinds.contains(step.kind) && succeeded(step);
        }
        // Each till must have made at least one run of these kinds, so the count cannot pass by
        // matching zero with zero.
        QVERIFY(made > 0);
        QCOMPARE(
            sqlNumber(u"SELECT COUNT(*) FROM "_s + table + u" WHERE TillName = ?"_s, {till.name}),
            made);
    }
}

void TestTwoTills::shiftTotalsHoldOneTill()
{
    // Serials taken a second apart may run ahead of the clock: end the
    // shift well after the last of them.
    const QString end =
        QDateTime::currentDateTime().addSecs(3600).toString(u"yyyy/MM/dd HH:mm:ss"_s);
    // Runs on the first till, so its totals must match sums over rows whose TillName is till1.
    const CliRun totals = m_shop->run({u"shift"_s, u"totals"_s, u"--at"_s, end});
    QVERIFY2(totals.code == 0, qPrintable(totals.err));

    const QVariantList till1{u"till1"_s};
    const auto yuan = [&](const QString& sql) {
        // Turns a fen sum over till1's rows into yuan text, to compare with the printed figure.
        return Money::fromFen(sqlNumber(sql, till1)).toString();
    };
    const QString sales = u"SELECT COALESCE(SUM(%1), 0) FROM ConsumerRecord WHERE TillName = ?"_s;
    const QString deposits = u"SELECT COALESCE(SUM(Cash), 0) FROM Deposit WHERE TillName = ?"_s;
    QCOMPARE(lineValue(totals.out, u"消费总额"_s),
             yuan(sales.arg(u"CashPay + MCardPay + CreditCardPay"_s)));
    QCOMPARE(lineValue(totals.out, u"存款总额"_s), yuan(deposits));
    QCOMPARE(lineValue(totals.out, u"计次消费"_s),
             QString::number(sqlNumber(
                 u"SELECT COALESCE(SUM(CTimes), 0) FROM ConsumerTimeRecord WHERE TillName = ?"_s,
                 till1)));
    QCOMPARE(lineValue(totals.out, u"赠送积分"_s),
             QString::number(sqlNumber(sales.arg(u"Points"_s), till1)));
    // Cash income is till1's cash paid on sales plus its deposit cash.
    QCOMPARE(lineValue(totals.out, u"现金收入"_s),
             Money::fromFen(sqlNumber(sales.arg(u"CashPay"_s), till1) + sqlNumber(deposits, till1))
                 .toString());
    QCOMPARE(lineValue(totals.out, u"银行卡收入"_s), yuan(sales.arg(u"CreditCardPay"_s)));
}

QTEST_GUILESS_MAIN(TestTwoTills)
#include "tst_two_tills.moc"
