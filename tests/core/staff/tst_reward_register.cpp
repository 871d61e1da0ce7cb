/*
 * Tests RewardRegisterService, which records reward or punishment entries for staff in service
 * under an operator, and RewardRegisterQuery, which lists entries for a period and an optional
 * name. Shop builds a fresh installation holding three staff, one of them out of service, hands
 * out a service acting as admin, and reads the whole year back through the query. Typed amounts
 * are accepted only as whole yuan and are checked as fen in Moneys. Removal goes by the row id
 * that the query exposes. Injected statement failures must leave the table as it was.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/staff/reward_register_query.h"
#include "core/staff/reward_register_service.h"
#include "core/store/money.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

using Field = RewardRegisterService::Field;
using Kind = RewardEntry::Kind;

// Default day for entries; it lies inside every period queried below.
const QDate May12(2014, 5, 12);

struct Shop {
    TempInstallation home;

    Shop()
    {
        // Staff 002 is out of service, so it is left out of the in-service list and refused when
        // an entry is added for it.
        staff(u"001"_s, u"张三"_s, u"在职"_s);
        staff(u"002"_s, u"李四"_s, u"离职"_s);
        staff(u"003"_s, u"王五"_s, u"在职"_s);
    }

    void staff(const QString& id, const QString& name, const QString& status)
    {
        QSqlQuery query(home.db());
        query.prepare(
            u"INSERT INTO StaffInfo (StaffID, StaffName, UID, Salary, Status) "
            "VALUES (?, ?, ?, 300000, ?)"_s);
        query.addBindValue(id);
        query.addBindValue(name);
        // The UID is the id with a fixed prefix, so each staff row gets a distinct value.
        query.addBindValue(QString(u"UID"_s + id));
        query.addBindValue(status);
        QVERIFY(query.exec());
    }

    // Each call builds a new service with admin as operator; amounts checks that name in the
    // Operator column.
    RewardRegisterService service() { return RewardRegisterService(home.db(), u"admin"_s); }
    // An empty name lists everyone in the period; on failure the refusal is logged and empty rows
    // are returned, so the caller's row count check fails visibly.
    GridRows rows(const QString& name = {})
    {
        const Result<GridRows> found =
            RewardRegisterQuery(home.db()).rows({QDate(2014, 1, 1), QDate(2014, 12, 31), name});
        if (!found) {
            qWarning("%s", qPrintable(found.refusal().message));
            return {};
        }
        return *found;
    }
    qint64 count()
    {
        return home.scalar(u"SELECT COUNT(*) FROM RewardsAndPunishmentList"_s).toLongLong();
    }
};

// The defaults describe an entry for staff 001 on May12; amount stays the typed text, so parsing
// is left to the service.
RewardEntry entry(const QString& amount, Kind kind = Kind::Reward, QDate date = May12)
{
    return {u"001"_s, u"张三"_s, kind, amount, u"表现好"_s, date};
}

}  // namespace

// "员工奖罚" and "奖罚明细": whole amounts with the sign of their kind, the
// list of a period, and rows removed one by one by their row id.
class TestRewardRegister : public QObject {
    Q_OBJECT

private slots:
    void staffListHoldsOnlyThoseInService();
    void amounts_data();
    void amounts();
    void refusals_data();
    void refusals();
    void queryByPeriodAndName();
    void deletingOneTwinKeepsTheOther();
    void failedWritesLeaveNothing_data();
    void failedWritesLeaveNothing();
};

void TestRewardRegister::staffListHoldsOnlyThoseInService()
{
    Shop shop;
    const Result<QList<StaffMember>> staff = shop.service().staffInService();
    QVERIFY(staff.ok());
    // Two of the three staff are in service, 001 and then 003; staffNames returns the same two
    // names in that order.
    QCOMPARE(staff->size(), 2);
    QCOMPARE(staff->at(1).id, u"003"_s);
    QCOMPARE(staff->at(1).name, u"王五"_s);
    QCOMPARE(RewardRegisterQuery(shop.home.db()).staffNames().valueOr(QStringList()),
             QStringList({u"张三"_s, u"王五"_s}));
}

void TestRewardRegister::amounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint64>("storedFen");
    QTest::addColumn<QString>("penalties");
    // Typed yuan are stored in fen, times 100: 200 becomes 20000, and a punishment negates, so 50
    // becomes -5000.
    QTest::newRow("reward") << u"200"_s << int(Kind::Reward) << qint64(20000) << u"奖励"_s;
    QTest::newRow("punishment is negative")
        << u"50"_s << int(Kind::Punish) << qint64(-5000) << u"处罚"_s;
    // A trailing point still reads as a whole amount: 5. becomes 500 fen.
    QTest::newRow("trailing point reads whole")
        << u"5."_s << int(Kind::Reward) << qint64(500) << u"奖励"_s;
    QTest::newRow("one") << u"1"_s << int(Kind::Punish) << qint64(-100) << u"处罚"_s;
}

// The query returns the kind as text in Penalties and the date with slashes; each row of the data
// table checks both.
void TestRewardRegister::amounts()
{
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(qint64, storedFen);
    QFETCH(QString, penalties);
    Shop shop;
    const Result<> added = shop.service().add(entry(typed, Kind(kind)));
    QVERIFY2(added.ok(), qPrintable(added.ok() ? QString() : added.refusal().message));
    const GridRows rows = shop.rows();
    QCOMPARE(rows.rowCount(), 1);
    QCOMPARE(rows.value(0, u"SCode"_s).toString(), u"001"_s);
    QCOMPARE(rows.value(0, u"SName"_s).toString(), u"张三"_s);
    QCOMPARE(rows.value(0, u"Penalties"_s).toString(), penalties);
    QCOMPARE(rows.value(0, u"Moneys"_s).toLongLong(), storedFen);
    QCOMPARE(rows.value(0, u"Status"_s).toString(), u"表现好"_s);
    QCOMPARE(rows.value(0, u"AddDate"_s).toString(), u"2014/05/12"_s);
    QCOMPARE(shop.home.scalar(u"SELECT Operator FROM RewardsAndPunishmentList"_s).toString(),
             u"admin"_s);
}

void TestRewardRegister::refusals_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("focus");
    // An empty id and name stand for an empty in-service list; the refusal goes to the staff name
    // field.
    QTest::newRow("no staff in service")
        << u""_s << u""_s << u"100"_s << u"对不起, 当前无员工信息!"_s << int(Field::StaffName);
    // Staff 002 has left, so the service must check the status again when adding, not rely on the
    // list that was read earlier.
    QTest::newRow("left since the list was read")
        << u"002"_s << u"李四"_s << u"100"_s << u"对不起, 该员工不是在职员工!"_s
        << int(Field::StaffName);
    // Id 003 paired with the name of 001 matches no in-service person and is refused like a
    // departed one.
    QTest::newRow("number and name of two people")
        << u"003"_s << u"张三"_s << u"100"_s << u"对不起, 该员工不是在职员工!"_s
        << int(Field::StaffName);
    // An empty amount is refused with no message, focus only.
    QTest::newRow("empty amount") << u"001"_s << u"张三"_s << u""_s << u""_s << int(Field::Amount);
    QTest::newRow("one decimal") << u"001"_s << u"张三"_s << u"12.5"_s << u"金额输入错误!"_s
                                 << int(Field::Amount);
    QTest::newRow("a point alone")
        << u"001"_s << u"张三"_s << u"."_s << u"金额输入错误!"_s << int(Field::Amount);
    // 0 is refused with an empty message, while 0.5 below gets the error text for not being whole.
    QTest::newRow("below one: emptied")
        << u"001"_s << u"张三"_s << u"0"_s << u""_s << int(Field::Amount);
    QTest::newRow("half: not whole")
        << u"001"_s << u"张三"_s << u"0.5"_s << u"金额输入错误!"_s << int(Field::Amount);
    // Eleven digits are refused as input errors.
    QTest::newRow("too long") << u"001"_s << u"张三"_s << u"12345678901"_s << u"金额输入错误!"_s
                              << int(Field::Amount);
}

void TestRewardRegister::refusals()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(int, focus);
    Shop shop;
    const Result<> added = shop.service().add({id, name, Kind::Punish, typed, QString(), May12});
    QVERIFY(added.isRefused());
    QCOMPARE(added.refusal().message, message);
    QCOMPARE(added.refusal().focus, focus);
    // No refusal may leave a row behind.
    QCOMPARE(shop.count(), qint64(0));
}

void TestRewardRegister::queryByPeriodAndName()
{
    Shop shop;
    // The first entry falls on the day before the period and must be left out.
    QVERIFY(shop.service().add(entry(u"10"_s, Kind::Reward, QDate(2014, 4, 30))).ok());
    QVERIFY(shop.service().add(entry(u"20"_s, Kind::Reward, QDate(2014, 5, 1))).ok());
    QVERIFY(shop.service().add(entry(u"30"_s, Kind::Punish, QDate(2014, 5, 31))).ok());
    // An entry for 003 with no status text, so the name filter has another person to exclude.
    QVERIFY(shop.service().add({u"003"_s, u"王五"_s, Kind::Reward, u"40"_s, {}, May12}).ok());
    const RewardRegisterQuery query(shop.home.db());
    const Result<GridRows> may = query.rows({QDate(2014, 5, 1), QDate(2014, 5, 31), {}});
    QVERIFY(may.ok());
    QCOMPARE(may->rowCount(), 3);
    // Footer sum: 20 reward, 30 punishment and 40 reward give 2000 - 3000 + 4000 = 3000 fen, shown
    // as 30 yuan.
    QCOMPARE(GridFooter::texts(RewardRegisterQuery::columns(), RewardRegisterQuery::footer(), *may),
             QStringList({u"记录数:"_s, u"3"_s, u"合计(元):"_s, u"30"_s, u""_s, u""_s, u""_s}));
    const Result<GridRows> his = query.rows({QDate(2014, 5, 1), QDate(2014, 5, 31), u"张三"_s});
    QVERIFY(his.ok());
    // Filtering by name keeps the two entries of 001 in the period; the second is the punishment,
    // -3000 fen.
    QCOMPARE(his->rowCount(), 2);
    QCOMPARE(his->value(1, u"Moneys"_s).toLongLong(), qint64(-3000));
}

void TestRewardRegister::deletingOneTwinKeepsTheOther()
{
    Shop shop;
    // Three identical entries differ only in row id, so removing the middle one must leave the
    // other two.
    QVERIFY(shop.service().add(entry(u"50"_s, Kind::Punish)).ok());
    QVERIFY(shop.service().add(entry(u"50"_s, Kind::Punish)).ok());
    QVERIFY(shop.service().add(entry(u"50"_s, Kind::Punish)).ok());
    GridRows rows = shop.rows();
    QCOMPARE(rows.rowCount(), 3);
    const qint64 middle = rows.value(1, RewardRegisterQuery::rowIdField()).toLongLong();
    QVERIFY(shop.service().remove(middle).ok());
    rows = shop.rows();
    QCOMPARE(rows.rowCount(), 2);
    for (int row = 0; row < rows.rowCount(); ++row) {
        QVERIFY(rows.value(row, RewardRegisterQuery::rowIdField()).toLongLong() != middle);
    }
    const Result<> again = shop.service().remove(middle);
    // Removing the same id again reports not found, an outcome distinct from an error.
    QVERIFY(again.isNotFound());
    QCOMPARE(shop.count(), qint64(2));
}

void TestRewardRegister::failedWritesLeaveNothing_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<QString>("message");
    QTest::newRow("insert") << u"INSERT"_s << true << u"添加失败!"_s;
    QTest::newRow("delete") << u"DELETE"_s << false << u"删除失败!"_s;
}

void TestRewardRegister::failedWritesLeaveNothing()
{
    QFETCH(QString, event);
    QFETCH(bool, adding);
    QFETCH(QString, message);
    Shop shop;
    QVERIFY(shop.service().add(entry(u"50"_s)).ok());
    const qint64 rowId = shop.rows().value(0, RewardRegisterQuery::rowIdField()).toLongLong();
    // From here, either INSERT or DELETE on the table fails, depending on the row.
    QVERIFY(injectFailure(shop.home.db(), u"stop"_s, event, u"RewardsAndPunishmentList"_s));
    const Result<> done =
        adding ? shop.service().add(entry(u"70"_s)) : shop.service().remove(rowId);
    QVERIFY(done.isError());
    QVERIFY(done.refusal().message.startsWith(message));
    QCOMPARE(shop.count(), qint64(1));
    // The sum stays at 5000 fen, the one 50 reward, so neither the 70 entry nor the deletion took
    // effect.
    QCOMPARE(shop.home.scalar(u"SELECT SUM(Moneys) FROM RewardsAndPunishmentList"_s).toLongLong(),
             qint64(5000));
}

// Builds a main with a QCoreApplication and no GUI, as in the user service tests.
QTEST_GUILESS_MAIN(TestRewardRegister)
#include "tst_reward_register.moc"
