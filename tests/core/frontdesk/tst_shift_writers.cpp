/*
 * Runs each front-desk writer once, table-driven, inside a fresh installation whose clock is set
 * to one moment and whose till has a name. After the write, the test reads every row of the named
 * table. Each row must carry the clock's stamp in the named column and the till's name, and the
 * table must hold exactly one row. Then the shift totals at that moment must show the expected
 * text under the named figure for this till, and 0 for a second till opened on the same store. The
 * writer column picks the service call; the other columns say where to look and what to expect.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

#include "core/common/date_texts.h"
#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/count_consumption_service.h"
#include "core/frontdesk/shift_totals.h"
#include "core/members/card_issue_service.h"
#include "core/members/count_recharge_service.h"
#include "core/members/deposit_service.h"
#include "core/members/recharge_way_service.h"
#include "core/members/withdrawal_service.h"
#include "core/points/points_redemption_service.h"
#include "front_desk_shop.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The shift totals pick records by the bare 14-digit stamp in one column of
// each table, and by the till's name. Every writer of those tables runs here
// through its service on a named till, and its record must carry the stamp
// of its moment and the till's name, and be counted in that till's shift
// that ends then and in no other till's. A new writer of these tables
// belongs in this table too.
class TestShiftWriters : public QObject {
    Q_OBJECT

private slots:
    // Each row names the writer to run, the table and stamp column its record lands in, the
    // shift-total figure it feeds, and the text that figure must read. The column names keep each
    // table's own spelling, such as AddDatetime against AddDateTime.
    void stampedAndCounted_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("value");
        QTest::newRow("member sale")
            << u"sale"_s << u"ConsumerRecord"_s << u"AddDatetime"_s << u"消费总额"_s << u"20"_s;
        QTest::newRow("walk-in sale") << u"walk-in sale"_s << u"ConsumerRecord"_s
                                      << u"AddDatetime"_s << u"现金收入"_s << u"5"_s;
        QTest::newRow("member count consumption")
            << u"count"_s << u"ConsumerTimeRecord"_s << u"AddDateTime"_s << u"计次消费"_s << u"2"_s;
        // One walk-in count call writes to both ConsumerTimeRecord and ConsumerRecord, so it gets
        // one row per table: one checks the use count, the other the money.
        QTest::newRow("walk-in count consumption, uses")
            << u"walk-in count"_s << u"ConsumerTimeRecord"_s << u"AddDateTime"_s << u"计次消费"_s
            << u"1"_s;
        QTest::newRow("walk-in count consumption, money")
            << u"walk-in count"_s << u"ConsumerRecord"_s << u"AddDatetime"_s << u"消费总额"_s
            << u"10"_s;
        QTest::newRow("deposit") << u"deposit"_s << u"Deposit"_s << u"SerialNO"_s << u"存款总额"_s
                                 << u"100"_s;
        // A withdrawal of 30 from A1 lands in the same Deposit table and nets into the same
        // figure, so it reads -30 rather than 30.
        QTest::newRow("withdrawal")
            << u"withdrawal"_s << u"Deposit"_s << u"SerialNO"_s << u"存款总额"_s << u"-30"_s;
        // The card fee is written to Deposit like a deposit, yet it is counted under a different
        // figure from the deposit total.
        QTest::newRow("card fee") << u"card issue"_s << u"Deposit"_s << u"SerialNO"_s
                                  << u"现金收入"_s << u"5"_s;
        QTest::newRow("count recharge") << u"count recharge"_s << u"Prepaid"_s << u"SerialNO1"_s
                                        << u"计次充值总额"_s << u"50"_s;
        // Redeeming 300 of A1's 320 points (set in the points-cash branch) shows 300 under the
        // points-used figure.
        QTest::newRow("points cash")
            << u"points cash"_s << u"PointCashback"_s << u"SerialNO"_s << u"使用积分"_s << u"300"_s;
    }
    void stampedAndCounted()
    {
        QFETCH(QString, writer);
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QString, figure);
        QFETCH(QString, value);

        // Every service below stamps from this clock, so the expected stamp is computed from the
        // same clock rather than typed out.
        TempInstallation home(QDateTime(QDate(2014, 5, 12), QTime(9, 30, 7)));
        QVERIFY(home.isValid());
        const QString till = u"一号收银台"_s;
        // The till name must be set before any service writes, since each record copies it.
        home.context().database().setTillName(till);
        QSqlQuery setup(home.db());
        // A1 has enough balance for the sale and the withdrawal. C1 is a count card holding 10
        // uses for the member count writer.
        QVERIFY2(setup.exec(u"INSERT INTO CustomerInfo (CardsName1, CName1, CardsType1, Balance, "
                            "Budget1, Points1) VALUES ('A1', '张三', '储值/折扣卡', 100000, 0, 0), "
                            "('C1', '李四', '计次卡', 0, 10, 0)"_s),
                 qPrintable(setup.lastError().text()));
        const QString operatorName = u"admin"_s;
        const Clock& clock = home.clock();

        bool written = false;
        QString why;
        // Each service returns a different Result type, so the lambda takes any of them. It keeps
        // the outcome and, only on failure, the refusal text that the check after the branches
        // prints.
        const auto note = [&](const auto& result) {
            written = result.ok();
            why = written ? QString() : result.refusal().message;
        };
        if (writer == u"sale"_s || writer == u"walk-in sale"_s) {
            const bool member = writer == u"sale"_s;
            SaleRequest request;
            request.memberNumber = member ? u"A1"_s : QString();
            // Sum and paid are the same text: 20 for the member, 5 for the walk-in. The single
            // basket line is parsed from that same text so that the line total equals the sum.
            request.sum = request.paid = member ? u"20"_s : u"5"_s;
            request.favorable = u"0"_s;
            request.lines = QList<BasketLine>{
                {u"P1"_s, u"商品"_s, u"690"_s, u"个"_s, 1, *Decimal::parse(request.sum)}};
            note(CheckoutService(home.db(), clock, operatorName, SalePointsRule{}).settle(request));
        } else if (writer == u"count"_s) {
            note(CountConsumptionService(home.db(), clock, operatorName)
                     .consumeMember({u"C1"_s, u"2"_s}));
        } else if (writer == u"walk-in count"_s) {
            note(CountConsumptionService(home.db(), clock, operatorName)
                     .consumeWalkIn({u"1"_s, u"10"_s, u"10"_s, u"0"_s}));
        } else if (writer == u"deposit"_s) {
            note(DepositService(home.db(), clock, operatorName, DepositPointsRule{})
                     .deposit(u"A1"_s, u"100"_s));
        } else if (writer == u"withdrawal"_s) {
            note(WithdrawalService(home.db(), clock, operatorName)
                     .withdraw({u"A1"_s, u"30"_s, QString()}));
        } else if (writer == u"card issue"_s) {
            CardIssueInput input;
            input.memberNo = u"N1"_s;
            input.name = u"王五"_s;
            input.sex = u"男"_s;
            // The level must exist before issuing, or the issue's level check refuses and nothing
            // is written.
            QVERIFY(
                QSqlQuery(home.db()).exec(u"INSERT INTO MembershipLevel (CardCode, MLevel, "
                                          "Discount) VALUES ('01', '普通卡', '1')"_s));
            input.level = u"普通卡"_s;
            input.phone = u"13912345678"_s;
            input.password = u"1234"_s;
            input.cardType = u"储值/折扣卡"_s;
            input.cardFeeText = u"5"_s;
            input.validUntil = QDate(2100, 1, 1);
            note(CardIssueService(home.db(), clock, operatorName).issue(input));
        } else if (writer == u"count recharge"_s) {
            // A package of 50 for 1 use must exist, because the recharge refers to it by id. Its
            // 50 is what the count-recharge figure must show.
            const Result<RechargeWay> way =
                RechargeWayService(home.db()).add({u"50"_s, u"1"_s, QString()});
            QVERIFY(way);
            note(CountRechargeService(home.db(), clock, operatorName,
                                      CountRechargeService::PointsRule{})
                     .recharge({u"C1"_s, way->id}));
        } else if (writer == u"points cash"_s) {
            // Gives A1 enough points to redeem 300, leaving 20.
            QVERIFY(setup.exec(u"UPDATE CustomerInfo SET Points1 = 320 WHERE CardsName1 = 'A1'"_s));
            PointsRates rates;
            rates.cash = {100, 5, u"100"_s, u"5"_s};
            rates.cashOn = true;
            note(PointsRedemptionService(home.db(), clock, operatorName,
                                         PointsRedemptionService::Kind::Cash, rates)
                     .redeem(u"A1"_s, u"300"_s));
        } else {
            QFAIL("unknown writer");
        }
        QVERIFY2(written, qPrintable(why));

        QSqlQuery stamps(home.db());
        // Table and column come only from the data rows, never from input.
        QVERIFY(stamps.exec(u"SELECT %1, TillName FROM %2"_s.arg(column, table)));
        int rows = 0;
        while (stamps.next()) {
            ++rows;
            // Every row is checked, and the count check after the loop then requires exactly one;
            // a writer that left two rows, or none, fails.
            QCOMPARE(stamps.value(0).toString(), DateTexts::timeStamp(clock.now()));
            QCOMPARE(stamps.value(1).toString(), till);
        }
        QCOMPARE(rows, 1);

        // Totals are taken at the clock's current moment, so the shift that ends then includes the
        // record. A failed computation or a missing figure line comes back as a marker text, so
        // the comparison shows it instead of stopping at a bare check.
        const auto figureOf = [&](const QSqlDatabase& db) {
            const Result<ShiftFigures> figures =
                ShiftTotals(db, false, ShiftTotals::defaultFirstStart()).at(clock.now());
            if (!figures) {
                return u"<error>"_s;
            }
            const QList<QPair<QString, QString>> lines = figures->lines();
            const auto found = std::find_if(lines.cbegin(), lines.cend(),
                                            [&](const auto& line) { return line.first == figure; });
            return found != lines.cend() ? found->second : u"<none>"_s;
        };
        QCOMPARE(figureOf(home.db()), value);
        // A second connection under another till name must see 0 for the same figure, which shows
        // the totals keep only rows naming their own till.
        Database other(u"tst-shift-writers-other-till"_s);
        QVERIFY(openOtherTill(home, other, u"二号收银台"_s));
        QCOMPARE(figureOf(other.connection()), u"0"_s);
    }
};

QTEST_GUILESS_MAIN(TestShiftWriters)
#include "tst_shift_writers.moc"
