/*
 * Runs CheckoutService against a FrontDeskShop database and checks what a settled sale writes: the
 * consumer record with its money in fen, one list row per basket line, the emptied basket, the
 * member's balance and points, the serials and the status texts. Requests come from tillRequest,
 * which derives the totals as the till does, and from splitOf, which first passes a payment
 * through the change window's calculator. Refusals and injected database failures must leave the
 * shop's fingerprint unchanged. A second till on the same database must settle only its own
 * basket.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/frontdesk/checkout_service.h"
#include "core/frontdesk/sale_totals.h"
#include "core/members/member_lookup.h"
#include "core/store/money.h"
#include "front_desk_shop.h"

using namespace Qt::StringLiterals;

namespace {

// The points rule used by most slots: earning on, 2 points for each 10 yuan paid.
const SalePointsRule TenYuanTwoPoints{true, 10, 2};

// The request as the till makes it: the basket's total through the
// totals' rules with the member's discount.
SaleRequest tillRequest(FrontDeskShop& shop, const QString& member)
{
    // A walk-in or an unknown number leaves the discount empty, so the totals apply none.
    std::optional<Decimal> discount;
    if (!member.isEmpty()) {
        if (const Result<MemberRecord> record = MemberLookup(shop.db()).byNumber(member)) {
            discount = record->discount;
        }
    }
    SaleTotals totals(discount, {});
    // A failing basket read counts as an empty basket here instead of failing the test.
    totals.basketLoaded(Basket::total(Basket(shop.db()).lines().valueOr(QList<BasketLine>())));
    // Lines and payment stay empty: settle reads the basket itself, and the sale is paid directly
    // unless a test adds a split.
    return {member,       totals.texts().sum, totals.texts().favorable, totals.texts().paid,
            std::nullopt, std::nullopt};
}

// The change window's split, typed into the three fields.
std::optional<PaymentSplit> splitOf(const QString& due, bool combined, const QString& memberCard,
                                    const QString& bankCard, const QString& cash)
{
    // member is true and checkPayment gets no balance, so the split is never refused here for the
    // balance; the service must check that itself.
    ChangeCalculator window(due, combined, true);
    window.edited(ChangeCalculator::Field::MemberCard, memberCard);
    window.edited(ChangeCalculator::Field::BankCard, bankCard);
    window.edited(ChangeCalculator::Field::Cash, cash);
    const Result<PaymentSplit> split = checkPayment(window.texts(), std::nullopt);
    // A refused split gives nullopt, and callers verify the optional before settling.
    return split ? std::optional<PaymentSplit>(*split) : std::nullopt;
}

}  // namespace

class TestCheckoutService : public QObject {
    Q_OBJECT

private slots:
    void settle_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("earns");
        QTest::addColumn<QStringList>("payment");  // card, bank, cash; empty: direct
        QTest::addColumn<QStringList>("totals");   // sum, favorable, paid
        QTest::addColumn<QStringList>("record");   // Points, CashPay, MCardPay, CreditCardPay
        QTest::addColumn<QString>("after");        // balance:points; empty for a walk-in

        // M1's discount turns 33.3 into 28.3, all taken from the member card. 28.3 earns 2 ×
        // floor(28.3 / 10) = 4 points, taking 5 to 9, and 2830 fen come off the balance, leaving
        // 7170.
        QTest::newRow("member, discount 0.85, direct")
            << u"M1"_s << QStringList{u"111=3"_s} << true << QStringList{}
            << QStringList{u"33.3"_s, u"5"_s, u"28.3"_s}
            << QStringList{u"4"_s, u"0"_s, u"2830"_s, u"0"_s} << u"7170:9"_s;
        // With earning off, the record's points are 0 and the member keeps 5.
        QTest::newRow("member, RecordMode on earns nothing")
            << u"M1"_s << QStringList{u"111=3"_s} << false << QStringList{}
            << QStringList{u"33.3"_s, u"5"_s, u"28.3"_s}
            << QStringList{u"0"_s, u"0"_s, u"2830"_s, u"0"_s} << u"7170:5"_s;
        // A walk-in gets no discount, and the whole paid amount goes to CashPay.
        QTest::newRow("walk-in, direct")
            << QString() << QStringList{u"111=3"_s} << true << QStringList{}
            << QStringList{u"33.3"_s, u"0"_s, u"33.3"_s}
            << QStringList{u"0"_s, u"3330"_s, u"0"_s, u"0"_s} << QString();
        // Of 85, 50 comes off the card and 35 of the 40 cash is kept. Points count on the full 85:
        // 2 × 8 = 16.
        QTest::newRow("member card 50 and cash 40 of 85")
            << u"M2"_s << QStringList{u"222=17"_s} << true << QStringList{u"50"_s, u"0"_s, u"40"_s}
            << QStringList{u"85"_s, u"0"_s, u"85"_s}
            << QStringList{u"16"_s, u"3500"_s, u"5000"_s, u"0"_s} << u"15000:16"_s;
        // CashPay records the 85 kept, not the 100 handed over.
        QTest::newRow("walk-in, cash 100 of 85")
            << QString() << QStringList{u"222=17"_s} << true
            << QStringList{u"0"_s, u"0"_s, u"100"_s} << QStringList{u"85"_s, u"0"_s, u"85"_s}
            << QStringList{u"0"_s, u"8500"_s, u"0"_s, u"0"_s} << QString();
        QTest::newRow("walk-in, bank card")
            << QString() << QStringList{u"222=17"_s} << true << QStringList{u"0"_s, u"85"_s, u"0"_s}
            << QStringList{u"85"_s, u"0"_s, u"85"_s}
            << QStringList{u"0"_s, u"0"_s, u"0"_s, u"8500"_s} << QString();
        // The apostrophe must reach the database as part of the number. 10 + 11.1 = 21.1, with no
        // discount for this member.
        QTest::newRow("member number with an apostrophe")
            << u"O'1"_s << QStringList{u"222=2"_s, u"111=1"_s} << true << QStringList{}
            << QStringList{u"21.1"_s, u"0"_s, u"21.1"_s}
            << QStringList{u"4"_s, u"0"_s, u"2110"_s, u"0"_s} << u"2890:4"_s;
        // Paying exactly the balance brings it to 0 rather than being refused.
        QTest::newRow("the whole balance")
            << u"M3"_s << QStringList{u"222=2"_s} << true << QStringList{}
            << QStringList{u"10"_s, u"0"_s, u"10"_s}
            << QStringList{u"2"_s, u"0"_s, u"1000"_s, u"0"_s} << u"0:2"_s;
    }
    void settle()
    {
        QFETCH(QString, member);
        QFETCH(QStringList, items);
        QFETCH(bool, earns);
        QFETCH(QStringList, payment);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, record);
        QFETCH(QString, after);
        FrontDeskShop shop;
        QVERIFY(shop.isValid());
        // The second argument tells the fixture whether the basket belongs to a member sale.
        QVERIFY(shop.fillBasket(items, !member.isEmpty()));
        SaleRequest request = tillRequest(shop, member);
        QCOMPARE(QStringList({request.sum, request.favorable, request.paid}), totals);
        if (!payment.isEmpty()) {
            // The split goes through the calculator in combined mode, with the paid amount as the
            // due.
            request.payment =
                splitOf(request.paid, true, payment.at(0), payment.at(1), payment.at(2));
            QVERIFY(request.payment);
        }
        const SalePointsRule rule{earns, 10, 2};
        // The cashier name passed here must come back in the record's Cashier column.
        CheckoutService checkout(shop.db(), shop.home.clock(), u"收银员"_s, rule);
        // check must accept every request that settle then settles.
        QVERIFY(checkout.check(request).ok());
        const Result<SaleOutcome> sale = checkout.settle(request);
        QVERIFY2(sale.ok(), qPrintable(sale.ok() ? QString() : sale.refusal().message));

        QSqlQuery row(shop.db());
        QVERIFY(row.exec(
            u"SELECT SerialNO, MemberCode, MemberName, SumMoney, FavorableMoney, PaidMoney, "
            "Points, CashPay, MCardPay, CreditCardPay, Cashier, QueryDate, AddDatetime "
            "FROM ConsumerRecord"_s));
        QVERIFY(row.next());
        // The record's serial is CP followed by the timestamp of the shop clock, and AddDatetime
        // holds the bare timestamp.
        QCOMPARE(row.value(0).toString(), u"CP20140512093000"_s);
        // A walk-in is stored as - with a fixed name text.
        QCOMPARE(row.value(1).toString(), member.isEmpty() ? u"-"_s : member);
        if (member.isEmpty()) {
            QCOMPARE(row.value(2).toString(), u"非会员制"_s);
        }
        // Money columns hold fen, and Money::fromFen turns them back into the texts the totals
        // show.
        QCOMPARE(Money::fromFen(row.value(3).toLongLong()).toString(), totals.at(0));
        QCOMPARE(Money::fromFen(row.value(4).toLongLong()).toString(), totals.at(1));
        QCOMPARE(Money::fromFen(row.value(5).toLongLong()).toString(), totals.at(2));
        QCOMPARE(QStringList({row.value(6).toString(), row.value(7).toString(),
                              row.value(8).toString(), row.value(9).toString()}),
                 record);
        QCOMPARE(row.value(10).toString(), u"收银员"_s);
        QCOMPARE(row.value(11).toString(), u"2014/05/12"_s);
        QCOMPARE(row.value(12).toString(), u"20140512093000"_s);
        QVERIFY(!row.next());

        // One line per basket row, in the basket's order; the basket emptied.
        QVERIFY(
            row.exec(u"SELECT SerialNO, ProCode, Qs, UnitPrice, QueryDate "
                     "FROM ConsumerRecordList ORDER BY rowid"_s));
        for (const QString& item : items) {
            QVERIFY(row.next());
            QCOMPARE(row.value(0).toString(), u"CP20140512093000"_s);
            // Maps the stored product code back to the barcode of the items column: P1 to 111,
            // anything else to 222.
            QCOMPARE(u"%1=%2"_s.arg(row.value(1).toString() == u"P1"_s ? u"111"_s : u"222"_s,
                                    row.value(2).toString()),
                     item);
            QCOMPARE(row.value(4).toString(), u"2014/05/12"_s);
        }
        QVERIFY(!row.next());
        // Settling empties this till's basket.
        QCOMPARE(shop.rows(u"ConsumerTempTable"_s), 0);
        // Stock moves only through the stock documents.
        QCOMPARE(shop.home.scalar(u"SELECT SUM(Inventory) FROM ProductInfo"_s).toLongLong(), 110);

        // The outcome's serial is the record's serial without the prefix.
        QCOMPARE(sale->serial, u"20140512093000"_s);
        QCOMPARE(sale->lines.size(), items.size());
        if (!member.isEmpty()) {
            QCOMPARE(u"%1:%2"_s
                         .arg(shop.home
                                  .scalar(u"SELECT Balance FROM CustomerInfo "
                                          "WHERE CardsName1 = ?"_s,
                                          {member})
                                  .toString())
                         .arg(sale->pointsAfter),
                     after);
            // balanceAfter must equal the stored balance, both compared in fen.
            QCOMPARE(Money::toFen(sale->balanceAfter).valueOr(-1),
                     after.section(u':', 0, 0).toLongLong());
        }
    }

    void statusLineAndReceipt()
    {
        FrontDeskShop shop;
        QVERIFY(shop.fillBasket({u"111=3"_s}, true));
        CheckoutService checkout(shop.db(), shop.home.clock(), u"admin"_s, TenYuanTwoPoints);
        const Result<SaleOutcome> sale = checkout.settle(tillRequest(shop, u"M1"_s));
        QVERIFY(sale);
        QCOMPARE(sale->statusLine,
                 u"2014/05/12 09:30:00          消费成功! 会员 ''张三'' 消费了 28.3 元."_s);
        const SaleReceipt receipt = sale->receipt();
        QCOMPARE(receipt.memberNo, u"M1"_s);
        QCOMPARE(receipt.points, u"5"_s);  // as shown before the sale
        QCOMPARE(receipt.amountDue, u"28.3"_s);
        // A request without a split settles directly; one with a split is a change-window sale.
        QCOMPARE(int(receipt.settlement), int(SaleReceipt::Settlement::Direct));
        QCOMPARE(receipt.lines.size(), 1);
        QCOMPARE(receipt.lines.at(0).SAM, u"33.3"_s);

        QVERIFY(shop.fillBasket({u"222=17"_s}, false));
        SaleRequest walkIn = tillRequest(shop, QString());
        // Single mode with 100 cash of 85: the outcome's change is 15, and the receipt keeps the
        // 100 tendered.
        walkIn.payment = splitOf(walkIn.paid, false, u"0"_s, u"0"_s, u"100"_s);
        QVERIFY(walkIn.payment);
        const Result<SaleOutcome> second = checkout.settle(walkIn);
        QVERIFY(second);
        QCOMPARE(second->statusLine,
                 u"2014/05/12 09:30:00          消费成功! 该顾客消费了 85 元."_s);
        QCOMPARE(second->change.toString(), u"15"_s);
        QCOMPARE(CheckoutService::changeMessage(second->change), u"现金找零：15 元。"_s);
        QCOMPARE(second->receipt().cashTendered, u"100"_s);
        QCOMPARE(int(second->receipt().settlement), int(SaleReceipt::Settlement::ChangeWindow));
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("totals");
        QTest::addColumn<QStringList>("payment");  // card, bank, cash kept; empty: direct
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        // Every row but the unknown member expects the Refused kind.
        const int refused = int(Refusal::Kind::Refused);
        const QString shortfall = u"会员卡余额不足, 请先充值后消费!"_s;
        const QString wrongPayment = u"支付金额不正确, 请重新输入!"_s;
        QTest::newRow("count card") << u"C1"_s << QStringList{u"10"_s, u"0"_s, u"10"_s}
                                    << QStringList{} << u"计次卡无储值消费功能!"_s << refused;
        QTest::newRow("no such member")
            << u"M9"_s << QStringList{u"10"_s, u"0"_s, u"10"_s} << QStringList{}
            << u"''M9'' 会员不存在,请核查后再输入!"_s << int(Refusal::Kind::NotFound);
        // A zero sum is refused with an empty message, so the till shows nothing.
        QTest::newRow("sum 0, silently") << u"M1"_s << QStringList{u"0"_s, u"0"_s, u"0"_s}
                                         << QStringList{} << QString() << refused;
        // M3's balance is 10, so a direct 10.1 falls short by 0.1.
        QTest::newRow("paid above the balance")
            << u"M3"_s << QStringList{u"10.1"_s, u"0"_s, u"10.1"_s} << QStringList{} << shortfall
            << refused;
        // The split adds up to 20, but its member card part of 15 exceeds the balance of 10.
        QTest::newRow("member card above the balance")
            << u"M3"_s << QStringList{u"20"_s, u"0"_s, u"20"_s}
            << QStringList{u"15"_s, u"0"_s, u"5"_s} << shortfall << refused;
        QTest::newRow("two points") << QString() << QStringList{u"10"_s, u"0"_s, u"1.2.3"_s}
                                    << QStringList{} << u"输入错误!"_s << refused;
        QTest::newRow("three decimals") << QString() << QStringList{u"10"_s, u"0"_s, u"9.999"_s}
                                        << QStringList{} << u"输入错误!"_s << refused;
        // Empty favorable and paid texts cannot match a sum of 10.
        QTest::newRow("discount above the sum, both emptied")
            << QString() << QStringList{u"10"_s, QString(), QString()} << QStringList{}
            << u"合计金额、优惠金额与实收金额不符, 请重新输入!"_s << refused;
        // 10 − 2 = 8, not 9.
        QTest::newRow("totals disagree")
            << u"M1"_s << QStringList{u"10"_s, u"2"_s, u"9"_s} << QStringList{}
            << u"合计金额、优惠金额与实收金额不符, 请重新输入!"_s << refused;
        // A member card part on a walk-in sale.
        QTest::newRow("a member card without a member")
            << QString() << QStringList{u"10"_s, u"0"_s, u"10"_s}
            << QStringList{u"10"_s, u"0"_s, u"0"_s} << wrongPayment << refused;
        // 5 + 0 + 4 = 9 falls short of the 10 paid.
        QTest::newRow("a split short of the amount")
            << u"M1"_s << QStringList{u"10"_s, u"0"_s, u"10"_s}
            << QStringList{u"5"_s, u"0"_s, u"4"_s} << wrongPayment << refused;
    }
    void refusals()
    {
        QFETCH(QString, member);
        QFETCH(QStringList, totals);
        QFETCH(QStringList, payment);
        QFETCH(QString, message);
        QFETCH(int, kind);
        FrontDeskShop shop;
        QVERIFY(shop.fillBasket({u"222=2"_s}, !member.isEmpty()));
        // A snapshot of the database before both calls, neither of which may change it.
        const QString before = shop.fingerprint();
        SaleRequest request{member,       totals.at(0), totals.at(1),
                            totals.at(2), std::nullopt, std::nullopt};
        if (!payment.isEmpty()) {
            // Built by hand instead of through splitOf, so that splits the calculator would refuse
            // still reach the service. Nothing is handed back, so tendered equals kept.
            PaymentSplit split;
            split.memberCard = *Decimal::parse(payment.at(0));
            split.bankCard = *Decimal::parse(payment.at(1));
            split.cashKept = *Decimal::parse(payment.at(2));
            split.cashTendered = split.cashKept;
            request.payment = split;
        }
        CheckoutService checkout(shop.db(), shop.home.clock(), u"admin"_s, TenYuanTwoPoints);
        // Both entry points are called so that check and settle are seen to refuse alike, with the
        // same message.
        const Result<> checked = checkout.check(request);
        const Result<SaleOutcome> sale = checkout.settle(request);
        QVERIFY(!checked);
        QVERIFY(!sale);
        QCOMPARE(checked.refusal().message, message);
        QCOMPARE(sale.refusal().message, message);
        QCOMPARE(int(sale.refusal().kind), kind);
        QCOMPARE(shop.fingerprint(), before);
    }

    // Two sales within one second: the second takes the next free second,
    // so their lines stay apart; the time order stays.
    void serialsAreUnique()
    {
        FrontDeskShop shop;
        CheckoutService checkout(shop.db(), shop.home.clock(), u"admin"_s, TenYuanTwoPoints);
        QStringList serials;
        // Three sales at one clock time: each serial takes the next free second.
        for (const QString& item : {u"111=1"_s, u"222=1"_s, u"111=2"_s}) {
            QVERIFY(shop.fillBasket({item}, false));
            const Result<SaleOutcome> sale = checkout.settle(tillRequest(shop, QString()));
            QVERIFY(sale);
            serials << sale->serial;
        }
        shop.home.clock().advanceSeconds(1);  // a second already taken
        QVERIFY(shop.fillBasket({u"222=3"_s}, false));
        // The clock now stands on the second used by the second sale, so the fourth sale takes the
        // first free second after the third.
        const Result<SaleOutcome> later = checkout.settle(tillRequest(shop, QString()));
        QVERIFY(later);
        serials << later->serial;
        QCOMPARE(serials, QStringList({u"20140512093000"_s, u"20140512093001"_s,
                                       u"20140512093002"_s, u"20140512093003"_s}));
        // The sale's time follows its serial, not the clock.
        QCOMPARE(later->at, QDateTime(QDate(2014, 5, 12), QTime(9, 30, 3)));
        // Four distinct serials among the list rows, so no sale's lines share another sale's
        // serial.
        QCOMPARE(shop.home.scalar(u"SELECT COUNT(DISTINCT SerialNO) FROM ConsumerRecordList"_s)
                     .toLongLong(),
                 4);
    }

    // The balance shown when the sale was prepared is not the one charged.
    void staleBalanceCannotOverdraw()
    {
        FrontDeskShop shop;
        CheckoutService checkout(shop.db(), shop.home.clock(), u"admin"_s, TenYuanTwoPoints);
        const SaleRequest sixty{u"M2"_s,     u"60"_s, u"0"_s, u"60"_s, QList<BasketLine>{},
                                std::nullopt};
        const SaleRequest hundredFifty{u"M2"_s,     u"150"_s, u"0"_s, u"150"_s, QList<BasketLine>{},
                                       std::nullopt};
        QVERIFY(checkout.check(hundredFifty).ok());  // 200 yuan when the till looked
        QVERIFY(checkout.settle(sixty).ok());        // another till sells first
        // settle rereads the balance: 200 − 60 leaves 140, below 150, so the late sale is refused
        // and writes nothing.
        const Result<SaleOutcome> late = checkout.settle(hundredFifty);
        QVERIFY(late.isRefused());
        QCOMPARE(late.refusal().message, u"会员卡余额不足, 请先充值后消费!"_s);
        QCOMPARE(shop.home.scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = 'M2'"_s)
                     .toLongLong(),
                 14000);
        QCOMPARE(shop.rows(u"ConsumerRecord"_s), 1);

        // A balance raised elsewhere is not overwritten either.
        QVERIFY(
            shop.exec(u"UPDATE CustomerInfo SET Balance = Balance + 1000 "
                      "WHERE CardsName1 = 'M2'"_s));
        // The raised 150 is the base: 150 − 60 = 90, so settle charges the stored balance instead
        // of writing back one it read earlier.
        const Result<SaleOutcome> again = checkout.settle(sixty);
        QVERIFY(again);
        QCOMPARE(again->balanceAfter.toString(), u"90"_s);
    }

    // Before the change window the balance is not the limit: the member may
    // pay the rest in cash there.
    void changeWindowTakesPartInCash()
    {
        FrontDeskShop shop;
        CheckoutService checkout(shop.db(), shop.home.clock(), u"admin"_s, TenYuanTwoPoints);
        SaleRequest request{u"M3"_s, u"20"_s, u"0"_s, u"20"_s, QList<BasketLine>{}, std::nullopt};
        // A direct member sale of 20 on a balance of 10 is refused. With changeWindow set, the
        // same request passes, since the rest can be paid in cash.
        QCOMPARE(checkout.check(request).refusal().message, u"会员卡余额不足, 请先充值后消费!"_s);
        request.changeWindow = true;
        QVERIFY(checkout.check(request).ok());
        // Card 10 and cash 10 use up the balance exactly.
        request.payment = splitOf(request.paid, true, u"10"_s, u"0"_s, u"10"_s);
        QVERIFY(request.payment);
        const Result<SaleOutcome> sale = checkout.settle(request);
        QVERIFY(sale);
        QCOMPARE(sale->balanceAfter, Decimal());
        QCOMPARE(sale->cashPay.toString(), u"10"_s);
    }

    void givenLinesLeaveTheBasket()
    {
        FrontDeskShop shop;
        QVERIFY(shop.fillBasket({u"111=1"_s}, false));
        // A line given in the request: 2 of P2 at 5 each.
        BasketLine line{u"P2"_s, u"面包"_s, u"222"_s, u"个"_s, 2, Decimal::fromInt(5)};
        CheckoutService checkout(shop.db(), shop.home.clock(), u"admin"_s, TenYuanTwoPoints);
        // With lines given, settle records those lines and leaves the basket's own row in place.
        QVERIFY(checkout.settle(
            {QString(), u"10"_s, u"0"_s, u"10"_s, QList<BasketLine>{line}, std::nullopt}));
        QCOMPARE(shop.rows(u"ConsumerTempTable"_s), 1);
        QCOMPARE(shop.home.scalar(u"SELECT ProCode FROM ConsumerRecordList"_s).toString(), u"P2"_s);

        // A sum typed by hand over an empty basket: a sale without lines.
        QVERIFY(Basket(shop.db()).clear());
        // An empty favorable with paid equal to the sum is accepted. With the basket empty and no
        // lines given, the record has no list rows.
        QVERIFY(
            checkout.settle({QString(), u"8"_s, QString(), u"8"_s, std::nullopt, std::nullopt}));
        QCOMPARE(shop.rows(u"ConsumerRecord"_s), 2);
        QCOMPARE(shop.rows(u"ConsumerRecordList"_s), 1);
    }

    // Two tills on one database: settling reads and empties the settling
    // till's basket only, and its record carries that till's name.
    void tillSettlesItsOwnBasket()
    {
        FrontDeskShop shop;
        Database second(u"tst-checkout-second-till"_s);
        // Opens a second connection to the same database under another till name.
        QVERIFY(shop.openTill(second, u"二号收银台"_s));
        QVERIFY(shop.fillBasket({u"111=1"_s}, false));
        // Each till fills its own basket: P1 on the first, P2 on the second.
        QVERIFY(FrontDeskShop::fillBasket(second.connection(), {u"222=2"_s}, false));

        CheckoutService checkout(second.connection(), shop.home.clock(), u"admin"_s,
                                 TenYuanTwoPoints);
        // Settled on the second till's connection, so only its P2 line is recorded and removed,
        // and the first till's P1 stays.
        const Result<SaleOutcome> sale =
            checkout.settle({QString(), u"10"_s, u"0"_s, u"10"_s, std::nullopt, std::nullopt});
        QVERIFY(sale);
        QCOMPARE(sale->lines.size(), 1);
        QCOMPARE(sale->lines.at(0).code, u"P2"_s);
        QCOMPARE(shop.home.scalar(u"SELECT ProCode FROM ConsumerRecordList"_s).toString(), u"P2"_s);
        QCOMPARE(shop.home.scalar(u"SELECT TillName FROM ConsumerRecord"_s).toString(),
                 u"二号收银台"_s);
        QCOMPARE(shop.home.scalar(u"SELECT ProCode FROM ConsumerTempTable"_s).toString(), u"P1"_s);
        QCOMPARE(shop.rows(u"ConsumerTempTable"_s), 1);
    }

    void failureInTheMiddleWritesNothing_data()
    {
        QTest::addColumn<QStringList>("failure");  // event, table, condition
        QTest::addColumn<bool>("split");
        // Each failure names a trigger event, a table and an optional condition. The list-row
        // failure fires on P2 only, so the P1 line has already been written when it fails.
        const QList<QStringList> failures{
            {u"UPDATE OF Balance"_s, u"CustomerInfo"_s},
            {u"UPDATE OF Points1"_s, u"CustomerInfo"_s},
            {u"INSERT"_s, u"ConsumerRecord"_s},
            {u"INSERT"_s, u"ConsumerRecordList"_s, u"NEW.ProCode = 'P2'"_s},
            {u"DELETE"_s, u"ConsumerTempTable"_s},
        };
        for (const QStringList& failure : failures) {
            const QString name = failure.join(u' ');
            // Each failure runs once for a direct sale and once for a change-window sale.
            QTest::addRow("direct: %s", qPrintable(name)) << failure << false;
            QTest::addRow("change window: %s", qPrintable(name)) << failure << true;
        }
    }
    void failureInTheMiddleWritesNothing()
    {
        QFETCH(QStringList, failure);
        QFETCH(bool, split);
        FrontDeskShop shop;
        QVERIFY(shop.fillBasket({u"111=3"_s, u"222=1"_s}, true));
        SaleRequest request = tillRequest(shop, u"M1"_s);  // 38.3 → 32.6
        if (split) {
            // Card 30 and cash 5 for 32.6: 2.6 cash kept and 2.4 change.
            request.payment = splitOf(request.paid, true, u"30"_s, u"0"_s, u"5"_s);
            QVERIFY(request.payment);
        }
        const QString before = shop.fingerprint();
        // Makes the named write fail inside settle.
        QVERIFY(shop.failOn(failure.at(0), failure.at(1), failure.value(2)));
        CheckoutService checkout(shop.db(), shop.home.clock(), u"admin"_s, TenYuanTwoPoints);
        const Result<SaleOutcome> sale = checkout.settle(request);
        // A database failure is an error, not a refusal, and its message depends on whether a
        // split was given. The fingerprint must match, so every earlier write of the sale is
        // undone.
        QVERIFY(sale.isError());
        QCOMPARE(sale.refusal().message, split ? u"对不起, 支付失败!"_s : u"结算失败!"_s);
        QCOMPARE(shop.fingerprint(), before);

        // With the failure removed, the same request settles, so the failed attempt left the
        // basket with both lines in place.
        QVERIFY(shop.stopFailing());
        QVERIFY(checkout.settle(request));
        QCOMPARE(shop.rows(u"ConsumerTempTable"_s), 0);
        QCOMPARE(shop.rows(u"ConsumerRecordList"_s), 2);
    }
};

QTEST_GUILESS_MAIN(TestCheckoutService)
#include "tst_checkout_service.moc"
