/*
 * Tests the count-recharge service and the recharge-way service whose packages it sells. The Shop
 * fixture gives each test a fresh installation with three members, one per card type, and two
 * packages, keeping their ids. Packages are added, named, listed and removed through
 * RechargeWayService. The points rule is tested on its own and as read from configuration. The
 * recharge is checked for which cards may take it, for adding to the stored count rather than a
 * loaded one, for the Prepaid record it writes, and for writing nothing when any of its writes
 * fails.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/members/count_recharge_service.h"
#include "core/members/recharge_way_service.h"
#include "core/shell/sysconfig.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

using Rule = CountRechargeService::PointsRule;

// Fields are earns, recordYuan and recordPoint: earning on, 1 point for each whole 100 yuan.
const Rule PointsOn{true, 100, 1};

// A shop with three members, one per card type, and two packages.
struct Shop {
    TempInstallation home;
    qint64 small = 0;  // 50 yuan, 1 use
    qint64 big = 0;    // 650 yuan, 12 uses

    // C1 starts with 3 uses and 10 points; C2 and C3 hold none. Until something is written, counts
    // plus points over all members total 13.
    Shop()
    {
        QSqlQuery query(home.db());
        QVERIFY(query.exec(
            u"INSERT INTO CustomerInfo (CardsName1, CardsType1, CName1, Levels, Balance, Budget1, "
            "Points1) VALUES ('C1', '计次卡', '张三', '金卡', 0, 3, 10), "
            "('C2', '储值/折扣/计次卡', '李四', '银卡', 5000, 0, 0), "
            "('C3', '储值/折扣卡', '王五', '银卡', 5000, 0, 0)"_s));
        RechargeWayService ways(home.db());
        const Result<RechargeWay> a = ways.add({u"50"_s, u"1"_s, QString()});
        const Result<RechargeWay> b = ways.add({u"650"_s, u"12"_s, u"年卡"_s});
        QVERIFY(a && b);
        small = a->id;
        big = b->id;
    }

    // Defaults to the earning rule, with a fixed operator name that appears in the Prepaid record.
    CountRechargeService service(Rule rule = PointsOn)
    {
        return CountRechargeService(home.db(), home.clock(), u"收银员甲"_s, rule);
    }
    qint64 number(const QString& sql) { return home.scalar(sql).toLongLong(); }
    qint64 budget(const QString& no)
    {
        return home.scalar(u"SELECT Budget1 FROM CustomerInfo WHERE CardsName1 = ?"_s, {no})
            .toLongLong();
    }
    qint64 points(const QString& no)
    {
        return home.scalar(u"SELECT Points1 FROM CustomerInfo WHERE CardsName1 = ?"_s, {no})
            .toLongLong();
    }
    qint64 prepaidRows() { return number(u"SELECT COUNT(*) FROM Prepaid"_s); }
};

}  // namespace

class TestCountRecharge : public QObject {
    Q_OBJECT

private slots:
    // The amount and uses go into a fixed pattern, and a description, when present, is added in
    // parentheses.
    void displayName_data()
    {
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<qint64>("times");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << qint64(50) << qint64(1) << QString() << u"充值50元赠送1次消费"_s;
        QTest::newRow("described")
            << qint64(300) << qint64(10) << u"周卡"_s << u"充值300元赠送10次消费(周卡)"_s;
    }
    void displayName()
    {
        QFETCH(qint64, amount);
        QFETCH(qint64, times);
        QFETCH(QString, description);
        QFETCH(QString, name);
        QCOMPARE(RechargeWayService::displayName(amount, times, description), name);
    }

    // A refusal gives the message and the field to focus; a stored package gives its display name,
    // and focus -1 is unused there.
    void addWay_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("times");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::addColumn<QString>("stored");

        const int amount = int(RechargeWayService::Field::Amount);
        const int times = int(RechargeWayService::Field::Times);
        // With both fields empty, the amount's message wins, so the amount is checked first.
        QTest::newRow("amount empty first") << QString() << QString() << QString()
                                            << u"对不起, 请输入充值金额."_s << amount << QString();
        QTest::newRow("uses empty") << u"50"_s << u" "_s << QString()
                                    << u"对不起, 请输入赠送消费次数."_s << times << QString();
        QTest::newRow("amount not whole")
            << u"50.5"_s << u"1"_s << QString() << u"对不起, 充值金额只能是整数."_s << amount
            << QString();
        QTest::newRow("amount text") << u"abc"_s << u"1"_s << QString()
                                     << u"对不起, 充值金额只能是整数."_s << amount << QString();
        QTest::newRow("uses zero")
            << u"50"_s << u"0"_s << QString() << u"对不起, 赠送消费次数只能是大于0的整数."_s
            << times << QString();
        QTest::newRow("uses negative")
            << u"50"_s << u"-2"_s << QString() << u"对不起, 赠送消费次数只能是大于0的整数."_s
            << times << QString();
        // The description is trimmed before it goes into the name, and 80 is stored as 8000.
        QTest::newRow("stored") << u"80"_s << u"3"_s << u" 月卡 "_s << QString() << -1
                                << u"充值80元赠送3次消费(月卡)"_s;
    }
    void addWay()
    {
        QFETCH(QString, amount);
        QFETCH(QString, times);
        QFETCH(QString, description);
        QFETCH(QString, message);
        QFETCH(int, focus);
        QFETCH(QString, stored);
        TempInstallation home;
        RechargeWayService ways(home.db());
        const Result<RechargeWay> added = ways.add({amount, times, description});
        QCOMPARE(added.ok(), message.isEmpty());
        if (!added) {
            QCOMPARE(added.refusal().message, message);
            QCOMPARE(added.refusal().focus, focus);
            QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM RechargeWay"_s).toInt(), 0);
            return;
        }
        QCOMPARE(added->notes, stored);
        const Result<QList<RechargeWay>> list = ways.list();
        QVERIFY(list && list->size() == 1);
        QCOMPARE(list->first().amount, Decimal::fromInt(80));
        QCOMPARE(list->first().times, qint64(3));
        QCOMPARE(home.scalar(u"SELECT Amounts1 FROM RechargeWay"_s).toLongLong(), qint64(8000));
    }

    // After the small package is removed, the last one cannot be. The refusal has no timeout, and
    // the package is still found by its display name.
    void lastWayStays()
    {
        Shop shop;
        RechargeWayService ways(shop.home.db());
        QVERIFY(ways.remove(shop.small).ok());
        const Result<> last = ways.remove(shop.big);
        QVERIFY(last.isRefused());
        QCOMPARE(last.refusal().message, u"对不起, 最后一条存款方式不允许删除."_s);
        QCOMPARE(last.refusal().timeoutMs, Refusal::Untimed);
        const Result<QList<RechargeWay>> left = ways.list();
        QVERIFY(left && left->size() == 1);
        QCOMPARE(left->first().id, shop.big);
        QVERIFY(ways.byName(u"充值650元赠送12次消费(年卡)"_s).ok());
        QVERIFY(ways.byName(u"充值50元赠送1次消费"_s).isNotFound());
    }

    // Points are whole multiples of recordYuan in the amount, times recordPoint. For example, 650
    // by 100 gives 6, times 3 gives 18, and 50 gives 0. Earning off, or a recordYuan of zero or
    // below, gives 0.
    void points_data()
    {
        QTest::addColumn<bool>("earns");
        QTest::addColumn<int>("recordYuan");
        QTest::addColumn<int>("recordPoint");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<qint64>("points");
        QTest::newRow("50 by 100 is 0") << true << 100 << 1 << u"50"_s << qint64(0);
        QTest::newRow("650 by 100") << true << 100 << 1 << u"650"_s << qint64(6);
        QTest::newRow("times RecordPoint") << true << 100 << 3 << u"650"_s << qint64(18);
        QTest::newRow("off") << false << 100 << 1 << u"650"_s << qint64(0);
        QTest::newRow("RecordYuan 0") << true << 0 << 1 << u"650"_s << qint64(0);
        QTest::newRow("RecordYuan negative") << true << -5 << 1 << u"650"_s << qint64(0);
    }
    void points()
    {
        QFETCH(bool, earns);
        QFETCH(int, recordYuan);
        QFETCH(int, recordPoint);
        QFETCH(QString, amount);
        QFETCH(qint64, points);
        const Rule rule{earns, recordYuan, recordPoint};
        QCOMPARE(rule.pointsFor(*Decimal::parse(amount)), points);
    }

    void pointsRuleFromConfiguration_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("recordMode");
        QTest::addColumn<bool>("earns");
        QTest::newRow("both") << u"1"_s << u"1"_s << true;
        QTest::newRow("no record mode") << u"1"_s << QString() << false;
        QTest::newRow("not started") << u"0"_s << u"1"_s << false;
    }
    // Earning needs Start set to 1 and a record mode present. The rates come out as 1000 and 1 in
    // every row, since the test sets no rate keys.
    void pointsRuleFromConfiguration()
    {
        QFETCH(QString, start);
        QFETCH(QString, recordMode);
        QFETCH(bool, earns);
        TempInstallation home;
        home.setConfig(SysconfigKeys::Points::Start, start);
        if (!recordMode.isEmpty()) {
            home.setConfig(SysconfigKeys::Points::RecordMode, recordMode);
        }
        const Rule rule = Rule::from(home.context().sysconfig());
        QCOMPARE(rule.earns, earns);
        QCOMPARE(rule.recordYuan, qint64(1000));
        QCOMPARE(rule.recordPoint, qint64(1));
    }

    void cardTypes_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("message");
        QTest::newRow("计次卡") << u"C1"_s << QString();
        QTest::newRow("储值/折扣/计次卡") << u"C2"_s << QString();
        QTest::newRow("储值/折扣卡") << u"C3"_s << u"对不起, 储值/折扣卡无计次功能!"_s;
        QTest::newRow("no member") << QString() << u"对不起,当前无会员信息!"_s;
        QTest::newRow("unknown member") << u"C9"_s << u"''C9'' 会员不存在,请核查后再输入!"_s;
    }
    // check and recharge must agree. A refusal points at the member number and writes nothing, so
    // counts plus points still total 13.
    void cardTypes()
    {
        QFETCH(QString, member);
        QFETCH(QString, message);
        Shop shop;
        CountRechargeService service = shop.service();
        const Result<> checked = service.check({member, shop.big});
        QCOMPARE(checked.ok(), message.isEmpty());
        const Result<CountRechargeOutcome> done = service.recharge({member, shop.big});
        QCOMPARE(done.ok(), message.isEmpty());
        if (!done) {
            QCOMPARE(checked.refusal().message, message);
            QCOMPARE(done.refusal().message, message);
            QCOMPARE(done.refusal().focus, int(CountRechargeService::Field::MemberNo));
            QCOMPARE(shop.prepaidRows(), qint64(0));
            QCOMPARE(shop.number(u"SELECT SUM(Budget1) + SUM(Points1) FROM CustomerInfo"_s),
                     qint64(13));
            return;
        }
        QCOMPARE(done->message, u"恭喜! 充值成功!"_s);
        QCOMPARE(shop.prepaidRows(), qint64(1));
    }

    void checkWritesNothing()
    {
        Shop shop;
        QVERIFY(shop.service().check({u"C1"_s, shop.big}).ok());
        QCOMPARE(shop.prepaidRows(), qint64(0));
        // C1's uses stay at their starting 3.
        QCOMPARE(shop.budget(u"C1"_s), qint64(3));
    }

    void rechargeWritesEveryRecord()
    {
        Shop shop;
        // A till of several: its record names it.
        shop.home.context().database().setTillName(u"二号收银台"_s);
        CountRechargeService service = shop.service();
        // The quote for the big package under the default rule is 12 uses, 650 yuan and 650 / 100
        // = 6 points.
        const Result<CountRechargeQuote> quote = service.quote(shop.big);
        QVERIFY(quote);
        QCOMPARE(quote->times, qint64(12));
        QCOMPARE(quote->amount, Decimal::fromInt(650));
        QCOMPARE(quote->pointsEarned, qint64(6));
        QCOMPARE(CountRechargeService::question(u"C1"_s, quote->times),
                 u"您正在为 C1 会员进行充值 12 次消费, 确认吗?"_s);

        // Another till moved the count after the screen loaded the member:
        // the recharge adds to what is stored.
        QVERIFY(QSqlQuery(shop.home.db())
                    .exec(u"UPDATE CustomerInfo SET Budget1 = 5, Points1 = 20 WHERE "
                          "CardsName1 = 'C1'"_s));
        const Result<CountRechargeOutcome> done = service.recharge({u"C1"_s, shop.big});
        QVERIFY(done);
        QCOMPARE(done->message, u"恭喜! 充值成功!"_s);
        // The recharge reads the stored 5 uses and 20 points, not the 3 and 10 first loaded: 5 +
        // 12 = 17 and 20 + 6 = 26.
        QCOMPARE(done->remainingBefore, qint64(5));
        QCOMPARE(done->remaining, qint64(17));
        QCOMPARE(done->pointsBefore, qint64(20));
        QCOMPARE(done->points, qint64(26));
        QCOMPARE(shop.budget(u"C1"_s), qint64(17));
        QCOMPARE(shop.points(u"C1"_s), qint64(26));
        // The receipt shows the remaining count as it was before the recharge.
        QCOMPARE(done->receipt.remainingShown, u"5"_s);
        QCOMPARE(done->receipt.countsRecharged, u"12"_s);
        QCOMPARE(done->receipt.moneyReceived, u"650"_s);
        QCOMPARE(done->receipt.name, u"张三"_s);
        // A receipt that fails afterwards is told as such, not as a failed recharge.
        const QString receiptFailed = CountRechargeService::receiptFailure(u"打印机未就绪"_s);
        QVERIFY(receiptFailed.contains(u"打印机未就绪"_s));
        QVERIFY(!receiptFailed.contains(CountRechargeService::FailureMessage));

        QSqlQuery row(shop.home.db());
        QVERIFY(
            row.exec(u"SELECT SerialNO1, MemberNo1, RechargeWay1, Times1, Amounts1, Points1, "
                     "Operator, QueryDate, datetimes1, TillName FROM Prepaid"_s));
        QVERIFY(row.next());
        // The serial number is the clock's 14-digit stamp, the key the shift totals read.
        QCOMPARE(row.value(0).toString(), u"20140512093000"_s);
        QCOMPARE(row.value(1).toString(), u"C1"_s);
        QCOMPARE(row.value(2).toString(), u"充值650元赠送12次消费(年卡)"_s);
        QCOMPARE(row.value(3).toLongLong(), qint64(12));
        // 650 yuan stored as 65000.
        QCOMPARE(row.value(4).toLongLong(), qint64(65000));
        QCOMPARE(row.value(5).toLongLong(), qint64(6));
        QCOMPARE(row.value(6).toString(), u"收银员甲"_s);
        QCOMPARE(row.value(7).toString(), u"2014/05/12"_s);
        QCOMPARE(row.value(8).toString(), u"2014/05/12 09:30:00"_s);
        QCOMPARE(row.value(9).toString(), u"二号收银台"_s);
        QVERIFY(!row.next());
    }

    void smallPackageEarnsNoPoints()
    {
        Shop shop;
        // 50 yuan under a 100-yuan rule earns nothing. Points stay 10, uses go from 3 to 4, and
        // the record's Points1 is 0.
        const Result<CountRechargeOutcome> done = shop.service().recharge({u"C1"_s, shop.small});
        QVERIFY(done);
        QCOMPARE(done->pointsEarned, qint64(0));
        QCOMPARE(shop.points(u"C1"_s), qint64(10));
        QCOMPARE(shop.budget(u"C1"_s), qint64(4));
        QCOMPARE(shop.number(u"SELECT Points1 FROM Prepaid"_s), qint64(0));
    }

    void emptyCountIsZero()
    {
        Shop shop;
        QVERIFY(QSqlQuery(shop.home.db())
                    .exec(u"UPDATE CustomerInfo SET Budget1 = NULL WHERE CardsName1 = 'C2'"_s));
        // A NULL count reads as 0, so C2 ends with 12. A recordYuan of 0 earns no points.
        QVERIFY(shop.service(Rule{true, 0, 1}).recharge({u"C2"_s, shop.big}).ok());
        QCOMPARE(shop.budget(u"C2"_s), qint64(12));
        QCOMPARE(shop.points(u"C2"_s), qint64(0));
    }

    void noPackageFails_data()
    {
        QTest::addColumn<bool>("anyWays");
        QTest::newRow("none defined") << false;
        QTest::newRow("deleted meanwhile") << true;
    }
    void noPackageFails()
    {
        QFETCH(bool, anyWays);
        Shop shop;
        // Either every package is gone, or only the chosen one was removed after the test took its
        // id.
        QVERIFY(QSqlQuery(shop.home.db())
                    .exec(anyWays ? u"DELETE FROM RechargeWay WHERE ID = %1"_s.arg(shop.big)
                                  : u"DELETE FROM RechargeWay"_s));
        // A missing package refuses with the general failure message and writes neither the record
        // nor the count.
        const Result<CountRechargeOutcome> done = shop.service().recharge({u"C1"_s, shop.big});
        QVERIFY(!done);
        QCOMPARE(done.refusal().message, u"对不起! 充值失败!"_s);
        QCOMPARE(shop.prepaidRows(), qint64(0));
        QCOMPARE(shop.budget(u"C1"_s), qint64(3));
    }

    void failureInTheMiddleWritesNothing_data()
    {
        // One row per write of the recharge: the count update, the points update, and the Prepaid
        // insert.
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("table");
        QTest::newRow("count") << u"UPDATE OF Budget1"_s << u"CustomerInfo"_s;
        QTest::newRow("points, the last move") << u"UPDATE OF Points1"_s << u"CustomerInfo"_s;
        QTest::newRow("record") << u"INSERT"_s << u"Prepaid"_s;
    }
    void failureInTheMiddleWritesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QString, table);
        Shop shop;
        // Whichever write fails, the earlier ones are undone: no record, and C1 keeps 3 uses and
        // 10 points.
        QVERIFY(injectFailure(shop.home.db(), u"stop"_s, event, table));
        const Result<CountRechargeOutcome> done = shop.service().recharge({u"C1"_s, shop.big});
        QVERIFY(done.isError());
        QCOMPARE(done.refusal().message, u"对不起! 充值失败!"_s);
        QCOMPARE(shop.prepaidRows(), qint64(0));
        QCOMPARE(shop.budget(u"C1"_s), qint64(3));
        QCOMPARE(shop.points(u"C1"_s), qint64(10));

        // The connection is usable again: the next recharge goes through.
        QVERIFY(removeFailure(shop.home.db(), u"stop"_s, table));
        QVERIFY(shop.service().recharge({u"C1"_s, shop.big}).ok());
        // 3 + 12 = 15: only this second recharge took effect.
        QCOMPARE(shop.budget(u"C1"_s), qint64(15));
    }
};

QTEST_GUILESS_MAIN(TestCountRecharge)
#include "tst_count_recharge.moc"
