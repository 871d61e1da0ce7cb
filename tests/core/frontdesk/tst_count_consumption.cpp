/*
 * Exercises the count-consumption service against a seeded shop database whose clock reads
 * 2014/05/12 09:30:00, both for members holding count cards and for walk-in customers who pay in
 * cash or by bank card. Each test builds a fresh shop and runs the check and consume calls on the
 * same request. It then reads back the member's Budget1 count, the ConsumerTimeRecord row and, for
 * walk-ins, the ConsumerRecord money row. Refused or failed consumptions must leave the shop's
 * fingerprint unchanged, and the serial each consumption takes is followed across repeated calls
 * within the same second.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/frontdesk/count_consumption_service.h"
#include "core/store/money.h"
#include "front_desk_shop.h"

using namespace Qt::StringLiterals;

namespace {

using Field = CountConsumptionService::Field;

// Builds the service on the shop's database and clock with a fixed operator name, which the tests
// expect back in the Operator1 and Cashier columns.
CountConsumptionService serviceOf(FrontDeskShop& shop)
{
    return CountConsumptionService(shop.db(), shop.home.clock(), u"收银员"_s);
}

// Reads the eight columns of the first ConsumerTimeRecord row as strings, in the order the tests
// compare them. With no row it returns an empty list, so any comparison against an expected row
// fails.
QStringList countRecord(FrontDeskShop& shop)
{
    QSqlQuery row(shop.db());
    row.exec(
        u"SELECT SerialNO, CardName1, MemberName, CardType, CTimes, Operator1, QueryDate, "
        "AddDateTime FROM ConsumerTimeRecord"_s);
    QStringList values;
    if (row.next()) {
        for (int i = 0; i < 8; ++i) {
            values << row.value(i).toString();
        }
    }
    return values;
}

}  // namespace

class TestCountConsumption : public QObject {
    Q_OBJECT

private slots:
    // C1 starts at 5 uses, so 5 empties it and 6 is refused as too few; M2 starts at 3, so 2
    // leaves 1. An empty uses field counts as one. Zero, a fraction and letters are refused as
    // wrong input. For refused rows the remaining column equals the starting count.
    void member_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("uses");
        QTest::addColumn<QString>("message");  // empty: consumed
        QTest::addColumn<qint64>("remaining");
        const QString wrong = u"对不起! 输入错误!"_s;
        const QString short_ = u"对不起! 余次不足, 请充值后再进行消费!"_s;
        QTest::newRow("one use") << u"C1"_s << u"1"_s << QString() << 4ll;
        QTest::newRow("empty is one") << u"C1"_s << QString() << QString() << 4ll;
        QTest::newRow("every use left") << u"C1"_s << u"5"_s << QString() << 0ll;
        QTest::newRow("value and count card") << u"M2"_s << u"2"_s << QString() << 1ll;
        QTest::newRow("one too many") << u"C1"_s << u"6"_s << short_ << 5ll;
        QTest::newRow("zero") << u"C1"_s << u"0"_s << wrong << 5ll;
        QTest::newRow("not whole") << u"C1"_s << u"1.5"_s << wrong << 5ll;
        QTest::newRow("letters") << u"C1"_s << u"x"_s << wrong << 5ll;
    }
    // Check and consume must agree on every row. A refusal must carry the same message from both
    // calls, focus the uses field, and write no count record.
    void member()
    {
        QFETCH(QString, member);
        QFETCH(QString, uses);
        QFETCH(QString, message);
        QFETCH(qint64, remaining);
        FrontDeskShop shop;
        QVERIFY(shop.isValid());
        // Read before consuming, so a refusal can be shown to leave the count as it was and a
        // success can derive the number used.
        const qint64 before =
            shop.home.scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = ?"_s, {member})
                .toLongLong();
        CountConsumptionService service = serviceOf(shop);
        const MemberConsumptionRequest request{member, uses};
        const Result<> checked = service.checkMember(request);
        const Result<CountConsumptionOutcome> done = service.consumeMember(request);
        QCOMPARE(checked.ok(), message.isEmpty());
        QCOMPARE(done.ok(), message.isEmpty());
        QCOMPARE(
            shop.home.scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = ?"_s, {member})
                .toLongLong(),
            message.isEmpty() ? remaining : before);
        if (!done) {
            QCOMPARE(checked.refusal().message, message);
            QCOMPARE(done.refusal().message, message);
            QCOMPARE(done.refusal().focus, int(Field::Uses));
            QCOMPARE(shop.rows(u"ConsumerTimeRecord"_s), 0);
            return;
        }
        // Used is the stored count minus what is left: C1 with uses 5 gives 5 - 0 = 5, and the
        // outcome must report the same.
        const qint64 used = before - remaining;
        QCOMPARE(done->remainingAfter, remaining);
        QCOMPARE(done->uses, used);
        // C1 is a plain count card and M2 a value, discount and count card; both the card type and
        // the holder's name land in the count record.
        const QString cardType = member == u"C1"_s ? u"计次卡"_s : u"储值/折扣/计次卡"_s;
        const QString name = member == u"C1"_s ? u"赵六"_s : u"李四"_s;
        QCOMPARE(countRecord(shop),
                 QStringList({u"TCP20140512093000"_s, member, name, cardType, QString::number(used),
                              u"收银员"_s, u"2014/05/12"_s, u"20140512093000"_s}));
        // A member's count consumption writes no money record.
        QCOMPARE(shop.rows(u"ConsumerRecord"_s), 0);
        QCOMPARE(
            done->statusLine,
            u"2014/05/12 09:30:00          消费成功! 会员 ''%1'' 消费了 %2 次."_s.arg(name).arg(
                used));
        // The receipt shows the count as it stood before consuming, so C1 using 1 shows 5 here,
        // not 4.
        const MemberCountReceipt receipt = done->memberReceipt();
        QCOMPARE(receipt.remainingShown, QString::number(before));
        QCOMPARE(receipt.uses, QString::number(used));
    }

    // M1 is given 9 uses so that only its card type can cause the refusal. An unknown number is
    // reported as not found rather than refused, and neither call writes a count record.
    void notForValueCardsNorStrangers()
    {
        FrontDeskShop shop;
        CountConsumptionService service = serviceOf(shop);
        QVERIFY(shop.exec(u"UPDATE CustomerInfo SET Budget1 = 9 WHERE CardsName1 = 'M1'"_s));
        QVERIFY(service.consumeMember({u"M1"_s, u"1"_s}).isRefused());
        QVERIFY(service.consumeMember({u"M9"_s, u"1"_s}).isNotFound());
        QCOMPARE(shop.rows(u"ConsumerTimeRecord"_s), 0);
    }

    // The count shown in the dialog is not the one taken from.
    void storedCountDecides()
    {
        FrontDeskShop shop;
        CountConsumptionService service = serviceOf(shop);
        QVERIFY(service.checkMember({u"C1"_s, u"4"_s}).ok());  // 5 when the dialog opened
        QVERIFY(service.consumeMember({u"C1"_s, u"2"_s}));     // another till first
        // After 2 were taken only 3 remain, so 4 is refused on the stored count even though the
        // earlier check passed.
        const Result<CountConsumptionOutcome> late = service.consumeMember({u"C1"_s, u"4"_s});
        QVERIFY(late.isRefused());
        QCOMPARE(late.refusal().message, u"对不起! 余次不足, 请充值后再进行消费!"_s);
        // Taking exactly the 3 left empties the card.
        const Result<CountConsumptionOutcome> rest = service.consumeMember({u"C1"_s, u"3"_s});
        QVERIFY(rest);
        QCOMPARE(rest->remainingAfter, 0);
        // Three consumptions in one second, three serials.
        QCOMPARE(rest->serial, u"20140512093001"_s);
        // Only the two accepted consumptions wrote rows, each under its own serial. The refused
        // attempt wrote none, and the outcome's serial lacks the TCP prefix the stored SerialNO
        // carries.
        QCOMPARE(shop.home.scalar(u"SELECT COUNT(DISTINCT SerialNO) FROM ConsumerTimeRecord"_s)
                     .toLongLong(),
                 2);
    }

    // Rows give uses, amount due, cash and bank tender, the expected message and the field to
    // focus. Cash plus bank must equal the due amount exactly, as in 7.5 + 4.5 = 12. Due must be a
    // whole, nonzero number. Tenders take at most one decimal and must not be negative; 7.55 +
    // 4.45 sums to 12 yet is refused.
    void walkIn_data()
    {
        QTest::addColumn<QString>("uses");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("cash");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QString>("message");  // empty: consumed
        QTest::addColumn<int>("focus");
        const QString wrong = u"对不起! 输入错误!"_s;
        // Accepted rows expect no focus field as well as no message.
        const int none = Refusal::NoField;
        QTest::newRow("12 = 7.5 + 4.5")
            << u"2"_s << u"12"_s << u"7.5"_s << u"4.5"_s << QString() << none;
        QTest::newRow("all cash") << u"1"_s << u"30"_s << u"30"_s << u"0"_s << QString() << none;
        QTest::newRow("empty uses are one")
            << QString() << u"30"_s << u"30"_s << QString() << QString() << none;
        QTest::newRow("due 12.5 is not whole")
            << u"1"_s << u"12.5"_s << u"8"_s << u"4.5"_s << wrong << int(Field::Due);
        QTest::newRow("due 0") << u"1"_s << u"0"_s << u"0"_s << u"0"_s << u"应收金额不能为0!"_s
                               << int(Field::Due);
        QTest::newRow("due empty")
            << u"1"_s << QString() << u"0"_s << u"0"_s << u"应收金额不能为0!"_s << int(Field::Due);
        // Refused with an empty message but the focus on Due, so acceptance cannot be told from
        // the message alone.
        QTest::newRow("due and uses empty")
            << QString() << QString() << u"0"_s << u"0"_s << QString() << int(Field::Due);
        QTest::newRow("payment short")
            << u"1"_s << u"12"_s << u"7.5"_s << u"4"_s << wrong << int(Field::Cash);
        QTest::newRow("payment above")
            << u"1"_s << u"12"_s << u"12"_s << u"1"_s << wrong << int(Field::Cash);
        QTest::newRow("negative tender")
            << u"1"_s << u"12"_s << u"13"_s << u"-1"_s << wrong << int(Field::BankCard);
        QTest::newRow("two decimals")
            << u"1"_s << u"12"_s << u"7.55"_s << u"4.45"_s << wrong << int(Field::Cash);
        QTest::newRow("zero uses")
            << u"0"_s << u"12"_s << u"12"_s << u"0"_s << wrong << int(Field::Uses);
    }
    // A refused walk-in must leave the whole shop fingerprint unchanged. An accepted one writes
    // one count record and one money record under the same serial.
    void walkIn()
    {
        QFETCH(QString, uses);
        QFETCH(QString, due);
        QFETCH(QString, cash);
        QFETCH(QString, bank);
        QFETCH(QString, message);
        QFETCH(int, focus);
        FrontDeskShop shop;
        const QString before = shop.fingerprint();
        CountConsumptionService service = serviceOf(shop);
        const WalkInConsumptionRequest request{uses, due, cash, bank};
        const Result<> checked = service.checkWalkIn(request);
        const Result<CountConsumptionOutcome> done = service.consumeWalkIn(request);
        // Acceptance needs both an empty message and no focus, because of the row refused with an
        // empty message.
        const bool accepted = message.isEmpty() && focus == Refusal::NoField;
        QCOMPARE(checked.ok(), accepted);
        QCOMPARE(done.ok(), accepted);
        if (!done) {
            QCOMPARE(done.refusal().message, message);
            QCOMPARE(done.refusal().focus, focus);
            QCOMPARE(shop.fingerprint(), before);
            return;
        }
        // An empty uses field is stored and shown as 1.
        const QString times = uses.isEmpty() ? u"1"_s : uses;
        QCOMPARE(countRecord(shop),
                 QStringList({u"TCP20140512093000"_s, u"-"_s, u"非会员制"_s, u"计次卡"_s, times,
                              u"收银员"_s, u"2014/05/12"_s, u"20140512093000"_s}));
        QSqlQuery row(shop.db());
        QVERIFY(
            row.exec(u"SELECT SerialNO, MemberCode, MemberName, SumMoney, FavorableMoney, "
                     "PaidMoney, Points, CashPay, MCardPay, CreditCardPay, Cashier, QueryDate, "
                     "AddDatetime FROM ConsumerRecord"_s));
        QVERIFY(row.next());
        QStringList values;
        for (int i = 0; i < 13; ++i) {
            values << row.value(i).toString();
        }
        // Converts a typed yuan text to the fen value expected in the money row; 7.5 gives 750. An
        // empty text is converted as a default Decimal, and -1 appears where conversion yields no
        // value, which makes the comparison fail.
        const auto fen = [](const QString& yuan) {
            return QString::number(
                Money::toFen(yuan.isEmpty() ? Decimal() : *Decimal::parse(yuan)).valueOr(-1));
        };
        // SumMoney, FavorableMoney and MCardPay are 0, PaidMoney holds the due amount and Points
        // holds the uses. For 12 = 7.5 + 4.5 that stores 1200, 750 and 450.
        QCOMPARE(values, QStringList({u"TCP20140512093000"_s, u"-"_s, u"计次消费"_s, u"0"_s, u"0"_s,
                                      fen(due), times, fen(cash), u"0"_s, fen(bank), u"收银员"_s,
                                      u"2014/05/12"_s, u"20140512093000"_s}));
        QCOMPARE(done->statusLine,
                 u"2014/05/12 09:30:00          消费成功! 该顾客消费了 %1 次."_s.arg(times));
        const WalkInCountReceipt receipt = done->walkInReceipt();
        // The receipt echoes the texts as typed, not converted amounts.
        QCOMPARE(receipt.amountDue, due);
        QCOMPARE(receipt.cash, cash);
    }

    // A money row left without its count record holds the serial the
    // allocator takes from the count records: the store refuses the second
    // row, and the whole consumption with it.
    void serialTakenInTheStore()
    {
        FrontDeskShop shop;
        // Plants a money row under the serial the next consumption will be given.
        QVERIFY(shop.exec(
            u"INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, PaidMoney, "
            "AddDatetime) VALUES ('TCP20140512093000', '-', '计次消费', 1200, '20140512093000')"_s));
        const QString before = shop.fingerprint();
        CountConsumptionService service = serviceOf(shop);
        const WalkInConsumptionRequest request{u"1"_s, u"12"_s, u"12"_s, u"0"_s};
        const Result<CountConsumptionOutcome> done = service.consumeWalkIn(request);
        // The clash is reported as an error, not as a refusal, and everything written before it is
        // undone.
        QVERIFY(done.isError());
        QCOMPARE(done.refusal().message, u"对不起! 消费失败!"_s);
        QCOMPARE(shop.fingerprint(), before);

        QVERIFY(shop.exec(u"DELETE FROM ConsumerRecord"_s));
        const Result<CountConsumptionOutcome> again = service.consumeWalkIn(request);
        QVERIFY(again);
        // The same serial is given again, so the failed attempt consumed no serial.
        QCOMPARE(again->serial, u"20140512093000"_s);
    }

    // Each row makes one trigger event on one table fail, covering each write of both paths,
    // including the second write after the first has gone through.
    void failureInTheMiddleWritesNothing_data()
    {
        QTest::addColumn<bool>("member");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("member: the count") << true << u"UPDATE OF Budget1"_s << u"CustomerInfo"_s;
        QTest::newRow("member: the record, after the count")
            << true << u"INSERT"_s << u"ConsumerTimeRecord"_s;
        QTest::newRow("walk-in: the count record")
            << false << u"INSERT"_s << u"ConsumerTimeRecord"_s;
        QTest::newRow("walk-in: the money record, after the count record")
            << false << u"INSERT"_s << u"ConsumerRecord"_s;
    }
    // An injected failure must become an error with the generic failure message and leave the
    // fingerprint unchanged. Once failing stops, the same consumption succeeds and changes the
    // data, which shows the injected failure was the only cause.
    void failureInTheMiddleWritesNothing()
    {
        QFETCH(bool, member);
        QFETCH(QString, event);
        QFETCH(QString, table);
        FrontDeskShop shop;
        const QString before = shop.fingerprint();
        QVERIFY(shop.failOn(event, table));
        CountConsumptionService service = serviceOf(shop);
        // Reruns the identical request on either path, so the retry differs only in the failure
        // being switched off.
        const auto consume = [&] {
            return member ? service.consumeMember({u"C1"_s, u"2"_s})
                          : service.consumeWalkIn({u"1"_s, u"12"_s, u"7.5"_s, u"4.5"_s});
        };
        const Result<CountConsumptionOutcome> done = consume();
        QVERIFY(done.isError());
        QCOMPARE(done.refusal().message, u"对不起! 消费失败!"_s);
        QCOMPARE(shop.fingerprint(), before);
        QVERIFY(shop.stopFailing());
        QVERIFY(consume());
        QVERIFY(shop.fingerprint() != before);
    }
};

QTEST_GUILESS_MAIN(TestCountConsumption)
#include "tst_count_consumption.moc"
