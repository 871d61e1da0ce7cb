/*
 * Exercises member lookup at the front desk on the seeded shop. It finds a member by number or by
 * phone and decides the next step for that member: serving, count consumption, or the expired
 * case. It also judges expiry from the valid-until text alone and checks which card types open
 * count consumption.
 */
#include <QTest>

#include "core/frontdesk/count_consumption_service.h"
#include "core/frontdesk/front_desk_lookup.h"
#include "front_desk_shop.h"

using namespace Qt::StringLiterals;

namespace {

using Next = FrontDeskMember::Next;

}  // namespace

class TestFrontDeskLookup : public QObject {
    Q_OBJECT

private slots:
    // An 11-character input is tried as a phone before any member number, and a phone shared by
    // two members yields the first. Other lengths match member numbers only. Count cards lead to
    // count consumption, a value-and-count card stays with serving, and a card valid until today
    // is already expired. Quotes and SQL text are matched literally.
    void find_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("number");  // empty: not found
        QTest::addColumn<int>("next");
        QTest::newRow("member number") << u"M1"_s << u"M1"_s << int(Next::Serve);
        QTest::newRow("phone two members share: the first")
            << u"13900000000"_s << u"M2"_s << int(Next::Serve);
        QTest::newRow("the second of them by number") << u"M4"_s << u"M4"_s << int(Next::Serve);
        QTest::newRow("11 characters: the phone before the member number")
            << u"13800000000"_s << u"M1"_s << int(Next::Serve);
        QTest::newRow("the phone of the member whose number is a phone")
            << u"13700000000"_s << u"13800000000"_s << int(Next::Serve);
        QTest::newRow("11 characters nobody has") << u"13600000000"_s << QString() << 0;
        QTest::newRow("10 characters are never a phone")
            << u"1234567890"_s << u"1234567890"_s << int(Next::Serve);
        QTest::newRow("an apostrophe is an ordinary character")
            << u"O'1"_s << u"O'1"_s << int(Next::Serve);
        QTest::newRow("count card") << u"C1"_s << u"C1"_s << int(Next::CountConsumption);
        QTest::newRow("count card found by phone")
            << u"13800000001"_s << u"C1"_s << int(Next::CountConsumption);
        QTest::newRow("value and count card stays") << u"M2"_s << u"M2"_s << int(Next::Serve);
        QTest::newRow("valid until today: expired") << u"X1"_s << u"X1"_s << int(Next::Expired);
        QTest::newRow("unknown") << u"M9"_s << QString() << 0;
        QTest::newRow("SQL in the input") << u"' OR '1'='1"_s << QString() << 0;
    }
    // Not found must carry a message quoting the input and a 5000 ms timeout; found must return
    // the member's number and next step.
    void find()
    {
        QFETCH(QString, input);
        QFETCH(QString, number);
        QFETCH(int, next);
        FrontDeskShop shop;
        QVERIFY(shop.isValid());
        // The shop clock's current time is passed in and decides expiry.
        const Result<FrontDeskMember> found =
            FrontDeskLookup(shop.db()).find(input, shop.home.clock().now());
        QCOMPARE(found.ok(), !number.isEmpty());
        if (!found) {
            QVERIFY(found.isNotFound());
            QCOMPARE(found.refusal().message, u"''%1'' 会员不存在,请核查后再输入!"_s.arg(input));
            QCOMPARE(found.refusal().timeoutMs, 5000);
            return;
        }
        QCOMPARE(found->record.number, number);
        QCOMPARE(int(found->next), next);
    }

    // Empty input is refused rather than reported as not found, and it carries no message to show.
    void emptyInput()
    {
        FrontDeskShop shop;
        const Result<FrontDeskMember> found =
            FrontDeskLookup(shop.db()).find(QString(), shop.home.clock().now());
        QVERIFY(found.isRefused());
        QVERIFY(found.refusal().message.isEmpty());
    }

    // The valid-until text is read as a yyyy/MM/dd date, and the card counts as expired from the
    // first moment of that day. An empty text or another format never expires.
    void expiry_data()
    {
        QTest::addColumn<QString>("validUntil");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<bool>("expired");
        const QDate today(2014, 5, 12);
        QTest::newRow("today, first moment")
            << u"2014/05/12"_s << QDateTime(today, QTime(0, 0)) << true;
        QTest::newRow("today, late")
            << u"2014/05/12"_s << QDateTime(today, QTime(23, 59, 59)) << true;
        QTest::newRow("tomorrow") << u"2014/05/13"_s << QDateTime(today, QTime(23, 59, 59))
                                  << false;
        QTest::newRow("yesterday") << u"2014/05/11"_s << QDateTime(today, QTime(0, 0)) << true;
        QTest::newRow("none") << QString() << QDateTime(today, QTime(9, 0)) << false;
        QTest::newRow("unreadable") << u"2014-05-01"_s << QDateTime(today, QTime(9, 0)) << false;
    }
    void expiry()
    {
        QFETCH(QString, validUntil);
        QFETCH(QDateTime, now);
        QFETCH(bool, expired);
        MemberRecord member;
        member.validUntil = validUntil;
        QCOMPARE(FrontDeskLookup::isExpired(member, now), expired);
    }

    // Only the plain value card keeps count consumption closed; an empty card type, the no-member
    // case, opens it.
    void countConsumptionOpens_data()
    {
        QTest::addColumn<QString>("cardType");
        QTest::addColumn<bool>("opens");
        QTest::newRow("value card") << u"储值/折扣卡"_s << false;
        QTest::newRow("value and count card") << u"储值/折扣/计次卡"_s << true;
        QTest::newRow("count card") << u"计次卡"_s << true;
        QTest::newRow("no member") << QString() << true;
    }
    void countConsumptionOpens()
    {
        QFETCH(QString, cardType);
        QFETCH(bool, opens);
        QCOMPARE(CountConsumptionService::opensFor(cardType), opens);
    }
};

QTEST_GUILESS_MAIN(TestFrontDeskLookup)
#include "tst_front_desk_lookup.moc"
