/*
 * Checks LedgerCheck, which compares each stored balance, count and total with the figure rebuilt
 * from the records behind it. Shop builds a small store only through the program's services:
 * build() runs named steps in order, each a minute apart, and stops at the first refusal. check()
 * then runs the ledger check and fails the test if the check itself is refused. The other tests
 * change that store afterwards and compare the report's faults, incomplete members and counts with
 * what each change should cause. Changes are made with raw SQL, a period clear, number changes,
 * batch cards, and a generated shop with a year of history.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/count_consumption_service.h"
#include "core/members/card_issue_service.h"
#include "core/members/count_recharge_service.h"
#include "core/members/deposit_service.h"
#include "core/members/member_batch_service.h"
#include "core/members/member_maintenance_service.h"
#include "core/members/recharge_way_service.h"
#include "core/members/withdrawal_service.h"
#include "core/points/points_redemption_service.h"
#include "core/sample/sample_data.h"
#include "core/sample/sample_history.h"
#include "core/stock/stock_document_service.h"
#include "core/store/database_maintenance.h"
#include "core/store/ledger_check.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// Turns a refused result into its message as UTF-8 so QVERIFY2 can print it; an accepted result
// gives an empty message.
template <typename R>
QByteArray why(const R& result)
{
    return result.ok() ? QByteArray() : result.refusal().message.toUtf8();
}

// Runs one statement and logs both the SQL and the driver's error on failure, so a broken setup
// statement is visible in the test output rather than only as a false.
bool exec(QSqlDatabase db, const QString& sql)
{
    QSqlQuery query(db);
    if (!query.exec(sql)) {
        qWarning() << sql << query.lastError().text();
        return false;
    }
    return true;
}

// One line per finding, laid out as subject, a space, key, then tab-separated figure name, stored
// value and computed value. Tests compare this text exactly, for example "member
// A1\tbalance\t248.01\t248".
QString findingsText(const LedgerReport& report)
{
    QStringList lines;
    for (const LedgerFinding& f : report.faults) {
        lines << f.subject + u' ' + f.key + u'\t' + f.what + u'\t' + f.stored + u'\t' + f.computed;
    }
    return lines.join(u'\n');
}

// A shop whose every record was written by the program's own services:
// A1 holds money, C1 counts, B1 is a batch card, with sales, uses, deposits,
// a withdrawal, points turned into money and into uses, and an audited
// stock-in and stock-out document. Each operation a minute after the last.
class Shop {
public:
    // m_home is declared before m_service, so the installation and its database exist before the
    // stock document service is built on them.
    Shop() : m_service(m_home.db(), m_home.clock(), u"admin"_s) {}

    TempInstallation& home() { return m_home; }
    QSqlDatabase db() { return m_home.db(); }
    const QStringList& steps() const { return m_steps; }

    // Seeds one card level, one deposit method and two products. It then runs every operation
    // through its service, so the ledger figures come from the program and not from the test.
    bool build()
    {
        const QSqlDatabase db = m_home.db();
        if (!exec(db,
                  u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) "
                  "VALUES ('01', '普通卡', '1')"_s) ||
            !exec(db, u"INSERT INTO DepositMethod (Moneys, Account) VALUES (10000, 1000)"_s) ||
            !exec(db,
                  u"INSERT INTO ProductInfo (ProCode, ProName, PinyinCode, Barcode, ProType, "
                  "Inventory, MeasurementUnit, Cost, Price, MemberPrice) VALUES "
                  "('P1', '茶', '', '690001', '饮料', 50, '瓶', 250, 380, 350), "
                  "('P2', '蛋糕', '', '690002', '食品', 10, '个', 900, 1280, 1200)"_s)) {
            return false;
        }
        const QString op = u"admin"_s;
        const Clock& clock = m_home.clock();
        // Each step's && stops the chain at the first refused operation, so later steps never run
        // on a half-built shop.
        return step(u"card A1 with a fee"_s,
                    [&] { return issue(u"A1"_s, u"储值/折扣卡"_s, u"5"_s); }) &&
               step(u"card C1"_s, [&] { return issue(u"C1"_s, u"计次卡"_s, QString()); }) &&
               step(u"deposit with bonus"_s,
                    [&] {
                        // A1 gets 300 yuan here; the balance test below expects 330 yuan (33000
                        // fen) before any spending, the extra coming from the deposit rule.
                        return DepositService(db, clock, op, DepositPointsRule{})
                            .deposit(u"A1"_s, u"300"_s);
                    }) &&
               step(u"card sale"_s,
                    [&] {
                        // Sum 2 × 3.5 + 12 = 19 yuan, no discount, paid from A1's card: 1900 fen
                        // off the balance.
                        return sale(u"A1"_s,
                                    {line(u"P1"_s, 2, u"3.5"_s), line(u"P2"_s, 1, u"12"_s)}, u"0"_s,
                                    std::nullopt);
                    }) &&
               step(u"cash sale"_s,
                    [&] {
                        // No member number, so this sale touches no member's balance.
                        return sale(QString(), {line(u"P1"_s, 1, u"3.8"_s)}, u"0"_s, std::nullopt);
                    }) &&
               step(u"discounted card sale"_s,
                    [&] {
                        // 2 × 10 = 20 yuan less a 2-yuan discount, so 18 yuan is paid from A1's
                        // card.
                        return sale(u"A1"_s, {line(u"P2"_s, 2, u"10"_s)}, u"2"_s, std::nullopt);
                    }) &&
               step(u"change window split"_s,
                    [&] {
                        // The 50-yuan sale is split into 30 on A1's card and 10 on a bank card. Of
                        // 20 cash tendered, 10 goes back as change and 10 is kept, so 30 + 10 + 10
                        // = 50.
                        PaymentSplit split;
                        split.memberCard = Decimal::fromInt(30);
                        split.bankCard = Decimal::fromInt(10);
                        split.cashTendered = Decimal::fromInt(20);
                        split.change = Decimal::fromInt(10);
                        split.cashKept = Decimal::fromInt(10);
                        return sale(u"A1"_s, {line(u"P2"_s, 5, u"10"_s)}, u"0"_s, split);
                    }) &&
               step(u"count recharge"_s,
                    [&]() -> Result<> {
                        // The recharge needs a way to refer to, so one is added first and its id
                        // is passed on; a refused add ends the step with that refusal.
                        const Result<RechargeWay> way =
                            RechargeWayService(db).add({u"50"_s, u"10"_s, QString()});
                        if (!way) {
                            return way.refusal();
                        }
                        return result(
                            CountRechargeService(db, clock, op, CountRechargeService::PointsRule{})
                                .recharge({u"C1"_s, way->id}));
                    }) &&
               step(u"count use"_s,
                    [&] {
                        // Takes 2 uses off C1, giving the balance test's 10 - 2 + 3.
                        return CountConsumptionService(db, clock, op)
                            .consumeMember({u"C1"_s, u"2"_s});
                    }) &&
               step(u"walk-in count use"_s,
                    [&] {
                        // A use with no member card; the fault rows below find it by CardName1 =
                        // '-'.
                        return CountConsumptionService(db, clock, op)
                            .consumeWalkIn({u"1"_s, u"10"_s, u"6"_s, u"4"_s});
                    }) &&
               step(u"withdrawal"_s,
                    [&] {
                        // Takes 30 yuan (3000 fen) off A1, checked with the card's password.
                        return WithdrawalService(db, clock, op)
                            .withdraw({u"A1"_s, u"30"_s, u"1234"_s});
                    }) &&
               step(u"points cashed"_s,
                    [&] { return redeem(u"A1"_s, PointsRedemptionService::Kind::Cash); }) &&
               step(u"points to uses"_s,
                    [&] { return redeem(u"C1"_s, PointsRedemptionService::Kind::Uses); }) &&
               step(u"batch card and deposit"_s,
                    [&]() -> Result<> {
                        // A batch card is opened with startIssue before issue; the issue call's
                        // own result is not checked here, and the deposit that follows fails if B1
                        // was not made.
                        MemberBatchService batch(db, clock, op);
                        MemberBatchSettings settings;
                        settings.level = u"普通卡"_s;
                        settings.validUntil = QDate(2100, 1, 1);
                        if (const Result<> started = batch.startIssue(settings); !started) {
                            return started;
                        }
                        batch.issue(u"B1"_s);
                        return result(DepositService(db, clock, op, DepositPointsRule{})
                                          .deposit(u"B1"_s, u"100"_s));
                    }) &&
               step(u"stock in"_s, [&] { return document(StockDocumentKind::StockIn, 1); }) &&
               step(u"stock out"_s, [&] { return document(StockDocumentKind::StockOut, -1); });
    }

    // QVERIFY2 returns from the function it sits in, which must return void, so it is wrapped in a
    // lambda. The failure is still recorded, and an empty report is returned in its place.
    LedgerReport check()
    {
        const Result<LedgerReport> report = LedgerCheck(m_home.db()).run();
        [&] { QVERIFY2(report.ok(), why(report).constData()); }();
        return report ? *report : LedgerReport{};
    }

private:
    // Drops the value of any result and keeps only its refusal, so steps of different result types
    // fit one Result<> chain.
    template <typename R>
    static Result<> result(const R& outcome)
    {
        if (!outcome) {
            return outcome.refusal();
        }
        return {};
    }

    // Advances the test clock 60 seconds before each operation, so every record gets its own time
    // and order. A refusal is logged with the step's name; only steps that succeed are added to
    // m_steps.
    template <typename F>
    bool step(const QString& name, F run)
    {
        m_home.clock().advanceSeconds(60);
        const auto done = run();
        if (!done) {
            qWarning() << name << done.refusal().message;
            return false;
        }
        m_steps << name;
        return true;
    }

    // The product code fills both of the first two fields. The price text must parse, since the
    // parsed value is taken without a check.
    static BasketLine line(const QString& code, qint64 quantity, const QString& price)
    {
        return {code, code, QString(), u"个"_s, quantity, *Decimal::parse(price)};
    }

    // Every card gets the same level, password and validity; A1 gets one phone number and every
    // other card another.
    Result<> issue(const QString& number, const QString& type, const QString& fee)
    {
        CardIssueInput input;
        input.memberNo = number;
        input.name = u"会员"_s + number;
        input.sex = u"男"_s;
        input.level = u"普通卡"_s;
        input.phone = number == u"A1"_s ? u"13900000001"_s : u"13900000002"_s;
        input.password = u"1234"_s;
        input.cardType = type;
        input.cardFeeText = fee;
        input.validUntil = QDate(2100, 1, 1);
        return result(CardIssueService(m_home.db(), m_home.clock(), u"admin"_s).issue(input));
    }

    // Sum is the total of the line amounts, and paid is sum less the discount text. For example,
    // lines of 2 × 10 with discount "2" give sum 20 and paid 18. The change window is used exactly
    // when a payment split is given.
    Result<> sale(const QString& member, const QList<BasketLine>& lines, const QString& favorable,
                  std::optional<PaymentSplit> split)
    {
        SaleRequest request;
        request.memberNumber = member;
        request.lines = lines;
        Decimal sum;
        for (const BasketLine& sold : lines) {
            sum += sold.amount();
        }
        request.sum = sum.toString();
        request.favorable = favorable;
        request.paid = (sum - *Decimal::parse(favorable)).toString();
        request.payment = split;
        request.changeWindow = split.has_value();
        return result(
            CheckoutService(m_home.db(), m_home.clock(), u"admin"_s, SalePointsRule{true, 1, 1})
                .settle(request));
    }

    // Sets the member's points to 500 and redeems 300. At 100 points to 5 yuan that is 15 yuan
    // (1500 fen) back to A1; at 100 points to 1 use it is 3 uses for C1.
    Result<> redeem(const QString& member, PointsRedemptionService::Kind kind)
    {
        // Points come from sales; the figure is set here, points not being
        // a ledger figure.
        if (!exec(m_home.db(),
                  u"UPDATE CustomerInfo SET Points1 = 500 WHERE CardsName1 = '%1'"_s.arg(member))) {
            return Refusal::error(u"points"_s);
        }
        PointsRates rates;
        rates.cash = {100, 5, u"100"_s, u"5"_s};
        rates.uses = {100, 1, u"100"_s, u"1"_s};
        rates.cashOn = rates.usesOn = true;
        return result(PointsRedemptionService(m_home.db(), m_home.clock(), u"admin"_s, kind, rates)
                          .redeem(member, u"300"_s));
    }

    // Makes one document of the given kind: a header under a fresh code, then lines of 4 × P1 and
    // 3 × P2 at 2.5, then the audit. The first refusal is returned and the rest is skipped.
    Result<> document(StockDocumentKind::Id kind, int)
    {
        const QString code = m_service.newCode(kind);
        if (const Result<> added = m_service.addHeader(
                kind, {code, u"采购入库"_s, m_home.clock().now().date(), QString(), u"admin"_s});
            !added) {
            return added;
        }
        for (const auto& [product, quantity] : {std::pair{u"P1"_s, u"4"_s}, {u"P2"_s, u"3"_s}}) {
            const Result<QString> line = m_service.addLine(
                kind, {code, product, quantity, u"2.5"_s, u"供应商甲"_s, QDate(2014, 5, 1)});
            if (!line) {
                return line.refusal();
            }
        }
        return result(m_service.audit(kind, code));
    }

    TempInstallation m_home;
    StockDocumentService m_service;
    QStringList m_steps;
};

}  // namespace

class TestLedgerCheck : public QObject {
    Q_OBJECT

private slots:
    void shopMadeByTheServicesIsClean()
    {
        // Everything the services wrote must add up: no faults, nothing incomplete, three members
        // (A1, C1, B1), two stock documents, and no sale lacking its lines.
        Shop shop;
        QVERIFY(shop.home().isValid());
        QVERIFY(shop.build());
        const LedgerReport report = shop.check();
        QVERIFY2(report.clean(), qPrintable(findingsText(report)));
        QCOMPARE(report.incomplete, QStringList());
        QCOMPARE(report.membersChecked, 3);
        QCOMPARE(report.salesChecked, 4);
        QCOMPARE(report.documentsChecked, 2);
        QCOMPARE(report.salesWithoutLines, 0);
        // The figures the records were checked against are the services'.
        QCOMPARE(shop.home()
                     .scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = 'A1'"_s)
                     .toLongLong(),
                 33000 - 1900 - 1800 - 3000 - 3000 + 1500);
        // Count recharge gives 10 uses, 2 are used, and 300 points at 100 per use add 3.
        QCOMPARE(shop.home()
                     .scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = 'C1'"_s)
                     .toLongLong(),
                 10 - 2 + 3);
    }

    // Each row breaks one record with SQL; the check names the member or
    // document (found by `keySql` before the change) and the figure.
    void faultsAreNamed_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("keySql");
        QTest::addColumn<QString>("what");
        // The first sale's serial number, read before the change so the key is known even when the
        // change deletes that sale's line.
        const QString firstSale = u"SELECT MIN(SerialNO) FROM ConsumerRecord"_s;
        const QString walkInUse =
            u"SELECT SerialNO FROM ConsumerTimeRecord WHERE CardName1 = '-'"_s;
        QTest::newRow("a line deleted")
            << u"DELETE FROM ConsumerRecordList WHERE rowid = (SELECT MIN(rowid) FROM "
               "ConsumerRecordList)"_s
            << u"sale"_s << firstSale << u"sum of lines"_s;
        QTest::newRow("a line's price off by one fen")
            << u"UPDATE ConsumerRecordList SET UnitPrice = UnitPrice + 1 WHERE rowid = (SELECT "
               "MIN(rowid) FROM ConsumerRecordList)"_s
            << u"sale"_s << firstSale << u"sum of lines"_s;
        QTest::newRow("discount off by one fen")
            << u"UPDATE ConsumerRecord SET FavorableMoney = FavorableMoney + 1 WHERE "
               "FavorableMoney > 0"_s
            << u"sale"_s << u"SELECT SerialNO FROM ConsumerRecord WHERE FavorableMoney > 0"_s
            << u"paid (sum less discount)"_s;
        QTest::newRow("payments short of what was paid")
            << u"UPDATE ConsumerRecord SET CreditCardPay = CreditCardPay - 1 WHERE "
               "CreditCardPay > 0 AND MemberCode = 'A1'"_s
            << u"sale"_s
            << u"SELECT SerialNO FROM ConsumerRecord WHERE CreditCardPay > 0 AND MemberCode = 'A1'"_s
            << u"cash + member card + bank card"_s;
        // The sale's three payments still add up to what was paid, so the sale is not blamed; only
        // A1's balance, rebuilt from the member-card payment, is off.
        QTest::newRow("member card paid more, cash less")
            << u"UPDATE ConsumerRecord SET MCardPay = MCardPay + 100, CashPay = CashPay - 100 "
               "WHERE CashPay > 0 AND MemberCode = 'A1'"_s
            << u"member"_s << u"SELECT 'A1'"_s << u"balance"_s;
        QTest::newRow("balance off by one fen")
            << u"UPDATE CustomerInfo SET Balance = Balance - 1 WHERE CardsName1 = 'A1'"_s
            << u"member"_s << u"SELECT 'A1'"_s << u"balance"_s;
        QTest::newRow("count off by one")
            << u"UPDATE CustomerInfo SET Budget1 = Budget1 + 1 WHERE CardsName1 = 'C1'"_s
            << u"member"_s << u"SELECT 'C1'"_s << u"counts"_s;
        QTest::newRow("a deposit removed")
            << u"DELETE FROM Deposit WHERE MemberNO = 'A1' AND AmountCash > 0"_s << u"member"_s
            << u"SELECT 'A1'"_s << u"balance"_s;
        // Only the withdrawal stores a negative Cash in Deposit, so this removes exactly that
        // record.
        QTest::newRow("a withdrawal removed") << u"DELETE FROM Deposit WHERE Cash < 0"_s
                                              << u"member"_s << u"SELECT 'A1'"_s << u"balance"_s;
        QTest::newRow("a batch card's deposit bonus changed")
            << u"UPDATE Deposit SET AmountCash = AmountCash + 100 WHERE MemberNO = 'B1'"_s
            << u"member"_s << u"SELECT 'B1'"_s << u"balance"_s;
        QTest::newRow("points cashed back removed")
            << u"DELETE FROM PointCashback WHERE Behavior = '积分返现'"_s << u"member"_s
            << u"SELECT 'A1'"_s << u"balance"_s;
        QTest::newRow("points turned into uses removed")
            << u"DELETE FROM PointCashback WHERE Behavior = '积分返次'"_s << u"member"_s
            << u"SELECT 'C1'"_s << u"counts"_s;
        QTest::newRow("a count recharge removed")
            << u"DELETE FROM Prepaid"_s << u"member"_s << u"SELECT 'C1'"_s << u"counts"_s;
        QTest::newRow("a count use removed")
            << u"DELETE FROM ConsumerTimeRecord WHERE CardName1 = 'C1'"_s << u"member"_s
            << u"SELECT 'C1'"_s << u"counts"_s;
        // The walk-in use's money record is the ConsumerRecord whose serial starts with TCP;
        // without it the use record stands alone.
        QTest::newRow("a walk-in use without its money")
            << u"DELETE FROM ConsumerRecord WHERE substr(SerialNO, 1, 3) = 'TCP'"_s
            << u"count use"_s << walkInUse << u"money record"_s;
        QTest::newRow("a walk-in use's money without the use")
            << u"DELETE FROM ConsumerTimeRecord WHERE CardName1 = '-'"_s << u"count use"_s
            << walkInUse << u"use record"_s;
        QTest::newRow("walk-in uses changed")
            << u"UPDATE ConsumerTimeRecord SET CTimes = CTimes + 1 WHERE CardName1 = '-'"_s
            << u"count use"_s << walkInUse << u"uses"_s;
        QTest::newRow("a stock-in line removed after the audit")
            << u"DELETE FROM CommodityWarehousingList WHERE rowid = (SELECT MIN(rowid) FROM "
               "CommodityWarehousingList)"_s
            << u"stock in"_s << u"SELECT RKCode FROM CommodityWarehousing"_s << u"total of lines"_s;
        QTest::newRow("a stock-out line's quantity changed after the audit")
            << u"UPDATE CommodityOutOfLibraryList SET Inventory = Inventory + 1 WHERE rowid = "
               "(SELECT MIN(rowid) FROM CommodityOutOfLibraryList)"_s
            << u"stock out"_s << u"SELECT RKCode FROM CommodityOutOfLibrary"_s
            << u"total of lines"_s;
    }
    void faultsAreNamed()
    {
        QFETCH(QString, sql);
        QFETCH(QString, subject);
        QFETCH(QString, keySql);
        QFETCH(QString, what);
        Shop shop;
        QVERIFY(shop.home().isValid());
        QVERIFY(shop.build());
        // The key is read before the change, since the change may delete the very row the key
        // comes from.
        const QString key = shop.home().scalar(keySql).toString();
        QVERIFY(!key.isEmpty());
        QSqlQuery change(shop.db());
        QVERIFY2(change.exec(sql), qPrintable(change.lastError().text()));
        // A statement that matched no row would leave a clean shop and make the test meaningless,
        // so at least one row must change.
        QVERIFY(change.numRowsAffected() > 0);

        const LedgerReport report = shop.check();
        QVERIFY2(!report.faults.isEmpty(), "no fault found");
        bool named = false;
        for (const LedgerFinding& finding : report.faults) {
            // Nothing else is blamed.
            QVERIFY2(finding.subject == subject && finding.key == key,
                     qPrintable(findingsText(report)));
            // Several findings may name the same record; at least one must name the expected
            // figure.
            named = named || finding.what == what;
            QVERIFY(finding.stored != finding.computed);
        }
        QVERIFY2(named, qPrintable(findingsText(report)));
    }

    // The stored and computed figures are given in yuan and counts.
    void findingCarriesBothFigures()
    {
        Shop shop;
        QVERIFY(shop.build());
        // One fen more on A1 and two uses fewer on C1 show as 248.01 against 248 yuan and 9
        // against 11 uses, A1's line first.
        QVERIFY(exec(shop.db(),
                     u"UPDATE CustomerInfo SET Balance = Balance + 1 WHERE "
                     "CardsName1 = 'A1'"_s));
        QVERIFY(exec(shop.db(),
                     u"UPDATE CustomerInfo SET Budget1 = Budget1 - 2 WHERE "
                     "CardsName1 = 'C1'"_s));
        const LedgerReport report = shop.check();
        QCOMPARE(findingsText(report),
                 u"member A1\tbalance\t248.01\t248\n"
                 "member C1\tcounts\t9\t11"_s);
    }

    // Clearing a period notes the members whose records it took: they are
    // reported as incomplete, not as faults, even after a number change;
    // members untouched by the period are checked. Clearing a member's
    // records leaves nothing incomplete under its number.
    void clearedPeriodLeavesHistoryIncomplete()
    {
        Shop shop;
        QVERIFY(shop.build());
        // B1's deposit and a new member's fall on the next day.
        shop.home().clock().advanceSeconds(86'400);
        // The build's day, now one day back; only that day is cleared below.
        const QDate cleared = shop.home().clock().now().date().addDays(-1);
        // B1's deposit is moved to the new day by deleting it, zeroing the balance and depositing
        // again, so B1's history lies outside the cleared day. Its balance still matches its
        // remaining records.
        QVERIFY(exec(shop.db(), u"DELETE FROM Deposit WHERE MemberNO = 'B1'"_s));
        QVERIFY(exec(shop.db(), u"UPDATE CustomerInfo SET Balance = 0 WHERE CardsName1 = 'B1'"_s));
        QVERIFY(DepositService(shop.db(), shop.home().clock(), u"admin"_s, DepositPointsRule{})
                    .deposit(u"B1"_s, u"100"_s));

        DatabaseMaintenance maintenance(shop.home().context().database(),
                                        shop.home().context().installation(), shop.home().clock(),
                                        OperatorRights::all());
        // Clearing that day removes records of A1 and C1, so both become incomplete; they are
        // reported under the number each member carries now, which is why C1 appears as C9.
        const Result<ClearOutcome> done = maintenance.clearPeriod(cleared, cleared);
        QVERIFY2(done.ok(), why(done).constData());
        QVERIFY(MemberMaintenanceService(shop.db(), shop.home().clock(), u"admin"_s)
                    .changeNumber(u"C1"_s, u"C9"_s));

        const LedgerReport report = shop.check();
        QVERIFY2(report.clean(), qPrintable(findingsText(report)));
        QCOMPARE(report.incomplete, (QStringList{u"A1"_s, u"C9"_s}));
        // Only B1 is left whole, so it is the single member checked.
        QCOMPARE(report.membersChecked, 1);

        // A fault of a member still checked is found as before.
        QVERIFY(exec(shop.db(),
                     u"UPDATE CustomerInfo SET Balance = Balance + 1 WHERE "
                     "CardsName1 = 'B1'"_s));
        // B1 is still checked, so one fen off its balance is exactly one fault.
        QCOMPARE(shop.check().faults.size(), 1);

        // Clearing C9 removes its records and its incomplete note. A fresh C9 row at zero balance
        // and counts then has a whole, empty history and is checked again, giving two members.
        QVERIFY(maintenance.clearMember(u"C9"_s));
        QVERIFY(exec(shop.db(),
                     u"INSERT INTO CustomerInfo (CardsName1, Balance, Budget1) "
                     "VALUES ('C9', 0, 0)"_s));
        const LedgerReport after = shop.check();
        QCOMPARE(after.incomplete, QStringList{u"A1"_s});
        QCOMPARE(after.membersChecked, 2);
    }

    // Points records keep the number they were written with; the member
    // who carries that number now is credited with them.
    void numberChangeKeepsPointsWithTheMember()
    {
        Shop shop;
        QVERIFY(shop.build());
        MemberMaintenanceService maintenance(shop.db(), shop.home().clock(), u"admin"_s);
        // Each change gets its own minute. A1 becomes A2 first, so the number A1 is free when C1
        // takes it; the points records written under A1 must then be credited to the member who
        // holds A1 now.
        shop.home().clock().advanceSeconds(60);
        QVERIFY(maintenance.changeNumber(u"A1"_s, u"A2"_s));
        shop.home().clock().advanceSeconds(60);
        QVERIFY(maintenance.changeNumber(u"C1"_s, u"A1"_s));
        const LedgerReport report = shop.check();
        QVERIFY2(report.clean(), qPrintable(findingsText(report)));
        QCOMPARE(report.membersChecked, 3);
    }

    // Cards made and cancelled in a batch start and end at zero: their
    // histories are whole and checked.
    void batchCardsAreChecked()
    {
        Shop shop;
        QVERIFY(shop.build());
        MemberBatchService batch(shop.db(), shop.home().clock(), u"admin"_s);
        MemberBatchSettings settings;
        settings.level = u"普通卡"_s;
        settings.validUntil = QDate(2100, 1, 1);
        QVERIFY(batch.startIssue(settings));
        // The result of issue is not checked here; the member count below shows what was made.
        for (const QString& number : {u"B2"_s, u"B3"_s}) {
            batch.issue(number);
        }
        batch.cancel(u"B3"_s);
        LedgerReport report = shop.check();
        QVERIFY2(report.clean(), qPrintable(findingsText(report)));
        QCOMPARE(report.membersChecked, 4);
        // Balance is stored in fen, so 100 shows as 1 yuan stored against 0 computed for a card
        // with no money records.
        QVERIFY(
            exec(shop.db(), u"UPDATE CustomerInfo SET Balance = 100 WHERE CardsName1 = 'B2'"_s));
        report = shop.check();
        QCOMPARE(findingsText(report), u"member B2\tbalance\t1\t0"_s);
    }

    // A shop made by the generator, and years of history on top, add up.
    void generatedShopIsClean()
    {
        TempInstallation home;
        QVERIFY(home.isValid());
        SampleOptions options;
        // Expected totals: 300 members checked, and 3000 sales, which is the third size, 2000,
        // plus the history's 1000 sales.
        options.sizes = {300, 60, 2000};
        const Result<SampleCounts> counts = SampleData(home.db(), options).generate();
        QVERIFY2(counts.ok(), why(counts).constData());
        HistoryOptions history;
        history.firstDay = QDate(2030, 1, 1);
        history.years = 1;
        history.sales = 1000;
        history.saleLines = 2500;
        history.deposits = 400;
        history.countRecharges = 200;
        history.countConsumptions = 300;
        const Result<HistoryCounts> added = SampleHistory(home.db(), history).generate();
        QVERIFY2(added.ok(), why(added).constData());

        const Result<LedgerReport> report = LedgerCheck(home.db()).run();
        QVERIFY2(report.ok(), why(report).constData());
        QVERIFY2(report->clean(), qPrintable(findingsText(*report)));
        QCOMPARE(report->membersChecked, 300);
        QCOMPARE(report->salesChecked, 3000);
    }
};

QTEST_GUILESS_MAIN(TestLedgerCheck)
#include "tst_ledger_check.moc"
