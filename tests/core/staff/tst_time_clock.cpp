/*
 * Tests TimeClockService on a temporary installation, with two shifts set through
 * AttendanceSettingsService: a day shift from 09:00 to 17:00 with a 50 yuan fine, and a night
 * shift from 22:00 to 06:00 with a 30 yuan fine. plan says whether a clocking is in or out and
 * whether it leaves early; clock then writes it. A clock-in writes a day row in AttendanceDetails,
 * an open row in AttendanceDetailsTemp and any lateness fine. The clock-out closes the day row,
 * removes the open row and books any early fine. Injected trigger failures check that a clocking
 * is written whole or not at all.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/common/date_texts.h"
#include "core/staff/attendance_settings_service.h"
#include "core/staff/time_clock_service.h"
#include "core/store/money.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// Clocking in and out by moments: day and night shifts, lateness and early
// leaving, the fines they book and the one transaction of each clocking.

namespace {

// Builds a moment on the given day of May 2014 from hh:mm:ss text.
QDateTime at(int day, const QString& time)
{
    return QDateTime(QDate(2014, 5, day), *DateTexts::parseTime(time));
}

// UID joins the number and the name, so two rows with the same number but different names get
// different UIDs; the salary is fixed at 300000 fen.
void addStaff(TempInstallation& home, const QString& number, const QString& name,
              const QString& status = u"在职"_s)
{
    QSqlQuery query(home.db());
    query.prepare(
        u"INSERT INTO StaffInfo (StaffID, StaffName, DeptName, Duties, UID, Salary, Status) "
        "VALUES (?, ?, '前台', '收银员', ?, 300000, ?)"_s);
    query.addBindValue(number);
    query.addBindValue(name);
    query.addBindValue(QString(u"UID"_s + number + name));
    query.addBindValue(status);
    QVERIFY(query.exec());
}

void addShifts(TempInstallation& home)
{
    const AttendanceSettingsService settings(home.db());
    QVERIFY(settings.add({u"早班"_s, QTime(9, 0), QTime(17, 0), u"50"_s}));
    QVERIFY(settings.add({u"夜班"_s, QTime(22, 0), QTime(6, 0), u"30"_s}));
}

// Returns the amount of every fine and reward row as a yuan string, in insertion order.
QStringList fines(TempInstallation& home)
{
    QSqlQuery query(home.db());
    query.exec(
        u"SELECT Moneys, Status, Penalties, SCode FROM RewardsAndPunishmentList "
        "ORDER BY rowid"_s);
    QStringList list;
    while (query.next()) {
        list.append(Money::fromColumn(query.value(0)).toString());
    }
    return list;
}

}  // namespace

class TestTimeClock : public QObject {
    Q_OBJECT

private slots:
    void shiftMoments_data();
    void shiftMoments();
    void clockTable_data();
    void clockTable();
    void twoClockInsInOneSecond();
    void clockOutWritesAClearedDayRow();
    void refusals();
    void lookupPrefersTheOneInService();
    void failedClockInLeavesNoFine();
    void fineRowsAndOpenRows();
};

void TestTimeClock::shiftMoments_data()
{
    QTest::addColumn<QTime>("start");
    QTest::addColumn<QTime>("end");
    QTest::addColumn<QDateTime>("clockIn");
    QTest::addColumn<QDateTime>("shiftStart");
    QTest::addColumn<QDateTime>("shiftEnd");
    // 08:55 belongs to the day shift starting at 09:00 the same day.
    QTest::newRow("day") << QTime(9, 0) << QTime(17, 0) << at(12, u"08:55:00"_s)
                         << at(12, u"09:00:00"_s) << at(12, u"17:00:00"_s);
    // A night shift ends the next day: 22:00 on the 12th to 06:00 on the 13th.
    QTest::newRow("night, evening") << QTime(22, 0) << QTime(6, 0) << at(12, u"21:55:00"_s)
                                    << at(12, u"22:00:00"_s) << at(13, u"06:00:00"_s);
    // 00:30 on the 13th still falls in the night shift that began the evening before.
    QTest::newRow("night, after midnight") << QTime(22, 0) << QTime(6, 0) << at(13, u"00:30:00"_s)
                                           << at(12, u"22:00:00"_s) << at(13, u"06:00:00"_s);
    // 07:00 is past that shift's 06:00 end, so the next one, starting 22:00 on the 13th, is
    // chosen.
    QTest::newRow("night, after its end") << QTime(22, 0) << QTime(6, 0) << at(13, u"07:00:00"_s)
                                          << at(13, u"22:00:00"_s) << at(14, u"06:00:00"_s);
    // Equal start and end times make a 24-hour shift.
    QTest::newRow("round the clock") << QTime(8, 0) << QTime(8, 0) << at(12, u"07:59:00"_s)
                                     << at(12, u"08:00:00"_s) << at(13, u"08:00:00"_s);
}

void TestTimeClock::shiftMoments()
{
    QFETCH(QTime, start);
    QFETCH(QTime, end);
    QFETCH(QDateTime, clockIn);
    QFETCH(QDateTime, shiftStart);
    QFETCH(QDateTime, shiftEnd);
    // shiftEnd is computed from the chosen start, not from the clock-in moment.
    const QDateTime from = TimeClockService::shiftStart(start, end, clockIn);
    QCOMPARE(from, shiftStart);
    QCOMPARE(TimeClockService::shiftEnd(start, end, from), shiftEnd);
}

void TestTimeClock::clockTable_data()
{
    QTest::addColumn<QString>("shift");
    QTest::addColumn<QDateTime>("clockIn");
    QTest::addColumn<QDateTime>("clockOut");
    QTest::addColumn<QString>("shiftAtOut");
    QTest::addColumn<bool>("answer");     // Yes to leaving early
    QTest::addColumn<bool>("asked");      // the early-leave question comes
    QTest::addColumn<QString>("status");  // "open" while still clocked in
    QTest::addColumn<QString>("kpDate");
    QTest::addColumn<QStringList>("fines");

    const QString early = u"早班"_s;
    const QString night = u"夜班"_s;
    QTest::newRow("on time") << early << at(12, u"09:00:00"_s) << at(12, u"17:00:00"_s) << early
                             << true << false << u""_s << u"2014/05/12"_s << QStringList{};
    // One second past 09:00 is already late and books the 50 fine; 17:00:01 is not early.
    QTest::newRow("one second late")
        << early << at(12, u"09:00:01"_s) << at(12, u"17:00:01"_s) << early << true << false
        << u"上班迟到;"_s << u"2014/05/12"_s << QStringList{u"-50"_s};
    // 16:00 is before 17:00, so plan asks about leaving early; answering Yes books a second fine,
    // and both reasons are joined with ;.
    QTest::newRow("late and early")
        << early << at(12, u"09:05:00"_s) << at(12, u"16:00:00"_s) << early << true << true
        << u"上班迟到;下班早退;"_s << u"2014/05/12"_s << QStringList{u"-50"_s, u"-50"_s};
    // Answering No refuses the clock-out and leaves the row open.
    QTest::newRow("early, answered No")
        << early << at(12, u"08:55:00"_s) << at(12, u"16:00:00"_s) << early << false << true
        << u"open"_s << u"2014/05/12"_s << QStringList{};
    // 06:10 on the 13th is after the night shift's end, so no reason is recorded; KPDate is the
    // clock-in day.
    QTest::newRow("night over midnight")
        << night << at(12, u"21:55:00"_s) << at(13, u"06:10:00"_s) << night << true << false
        << u""_s << u"2014/05/12"_s << QStringList{};
    // Clocked in at 00:30 on the 13th, the row's KPDate is 2014/05/13 although the shift began on
    // the 12th; the fine is the night shift's 30.
    QTest::newRow("night, late after midnight")
        << night << at(13, u"00:30:00"_s) << at(13, u"06:00:00"_s) << night << true << false
        << u"上班迟到;"_s << u"2014/05/13"_s << QStringList{u"-30"_s};
    QTest::newRow("night, leaving before midnight")
        << night << at(12, u"21:55:00"_s) << at(12, u"23:00:00"_s) << night << true << true
        << u"下班早退;"_s << u"2014/05/12"_s << QStringList{u"-30"_s};
    // 08:50 the next morning is long after 17:00 of the shift clocked into, so it is not an early
    // leave.
    QTest::newRow("day row left open overnight")
        << early << at(12, u"08:55:00"_s) << at(13, u"08:50:00"_s) << early << true << false
        << u""_s << u"2014/05/12"_s << QStringList{};
    // Clocking out with 夜班 chosen still fines by the open row's 早班 amount, and the row keeps 早班 as
    // its shift.
    QTest::newRow("the open row's shift fines")
        << early << at(12, u"08:55:00"_s) << at(12, u"16:00:00"_s) << night << true << true
        << u"下班早退;"_s << u"2014/05/12"_s << QStringList{u"-50"_s};
}

void TestTimeClock::clockTable()
{
    QFETCH(QString, shift);
    QFETCH(QDateTime, clockIn);
    QFETCH(QDateTime, clockOut);
    QFETCH(QString, shiftAtOut);
    QFETCH(bool, answer);
    QFETCH(bool, asked);
    QFETCH(QString, status);
    QFETCH(QString, kpDate);
    QFETCH(QStringList, fines);

    TempInstallation home;
    addShifts(home);
    addStaff(home, u"001"_s, u"张三"_s);
    const TimeClockService clock(home.db(), u"admin"_s);

    const Result<ClockPlan> in = clock.plan({u"001"_s, shift, clockIn});
    QVERIFY(in);
    // With no open row, plan gives In.
    QCOMPARE(in->kind, ClockPlan::Kind::In);
    const Result<ClockOutcome> opened = clock.clock({u"001"_s, shift, clockIn});
    QVERIFY2(opened, qPrintable(opened ? QString() : opened.refusal().message));
    // The serial is the clock-in moment as a yyyyMMddhhmmss stamp, as 20140513003000 in
    // clockOutWritesAClearedDayRow shows.
    QCOMPARE(opened->serial, DateTexts::timeStamp(clockIn));

    const Result<ClockPlan> out = clock.plan({u"001"_s, shiftAtOut, clockOut});
    QVERIFY(out);
    // Once the open row exists, the same employee's next plan is Out.
    QCOMPARE(out->kind, ClockPlan::Kind::Out);
    QCOMPARE(out->leavesEarly, asked);
    const Result<ClockOutcome> closed = clock.clock({u"001"_s, shiftAtOut, clockOut, answer});
    // Only the case answered No fails.
    QCOMPARE(closed.ok(), status != u"open"_s);

    QSqlQuery day(home.db());
    QVERIFY(
        day.exec(u"SELECT SNOCODE, GoWork, AfterWork, Status, KPDate, Shifts "
                 "FROM AttendanceDetails"_s));
    QVERIFY(day.next());
    QCOMPARE(day.value(0).toString(), DateTexts::timeStamp(clockIn));
    QCOMPARE(day.value(1).toString(), DateTexts::timeText(clockIn.time()));
    QCOMPARE(day.value(4).toString(), kpDate);
    // The shift kept on the day row is the one chosen at clock-in.
    QCOMPARE(day.value(5).toString(), shift);
    const int open =
        home.scalar(u"SELECT COUNT(*) FROM AttendanceDetailsTemp WHERE SCode = '001'"_s).toInt();
    if (status == u"open"_s) {
        // A No answer carries an empty message; AfterWork stays NULL and the open row is kept.
        QVERIFY(closed.refusal().message.isEmpty());
        QVERIFY(day.value(2).isNull());
        QCOMPARE(open, 1);
    } else {
        QCOMPARE(day.value(2).toString(), DateTexts::timeText(clockOut.time()));
        QCOMPARE(day.value(3).toString(), status);
        QCOMPARE(closed->status, status);
        QCOMPARE(open, 0);
    }
    // Each case leaves exactly one day row.
    QVERIFY(!day.next());
    QCOMPARE(::fines(home), fines);
}

void TestTimeClock::twoClockInsInOneSecond()
{
    TempInstallation home;
    addShifts(home);
    addStaff(home, u"001"_s, u"张三"_s);
    addStaff(home, u"002"_s, u"李四"_s);
    const TimeClockService clock(home.db(), u"admin"_s);
    // Both employees clock in within the same second, so both rows get the same serial stamp;
    // 001's clock-out must still close only 001's row.
    QVERIFY(clock.clock({u"001"_s, u"早班"_s, at(12, u"08:55:00"_s)}));
    QVERIFY(clock.clock({u"002"_s, u"早班"_s, at(12, u"08:55:00"_s)}));
    QVERIFY(clock.clock({u"001"_s, u"早班"_s, at(12, u"17:30:00"_s)}));

    QSqlQuery day(home.db());
    QVERIFY(day.exec(u"SELECT SCode, AfterWork FROM AttendanceDetails ORDER BY SCode"_s));
    QVERIFY(day.next());
    QCOMPARE(day.value(1).toString(), u"17:30:00"_s);
    QVERIFY(day.next());
    QCOMPARE(day.value(0).toString(), u"002"_s);
    QVERIFY(day.value(1).isNull());
    QCOMPARE(home.scalar(u"SELECT SCode FROM AttendanceDetailsTemp"_s).toString(), u"002"_s);
}

void TestTimeClock::clockOutWritesAClearedDayRow()
{
    TempInstallation home;
    addShifts(home);
    addStaff(home, u"001"_s, u"张三"_s);
    const TimeClockService clock(home.db(), u"admin"_s);
    // 00:30 on the 13th is late for the night shift that began the evening before.
    QVERIFY(clock.clock({u"001"_s, u"夜班"_s, at(13, u"00:30:00"_s)}));
    // With the day rows deleted, only the open row is left to go by.
    QVERIFY(QSqlQuery(home.db()).exec(u"DELETE FROM AttendanceDetails"_s));
    // The clock-out, with 早班 chosen, writes the full day row again from the open row: its serial,
    // name, night shift, clock-in time, lateness and KPDate.
    QVERIFY(clock.clock({u"001"_s, u"早班"_s, at(13, u"06:30:00"_s)}));

    QSqlQuery day(home.db());
    QVERIFY(
        day.exec(u"SELECT SNOCODE, SCode, SName, Shifts, GoWork, AfterWork, Status, KPDate "
                 "FROM AttendanceDetails"_s));
    QVERIFY(day.next());
    QCOMPARE(day.value(0).toString(), u"20140513003000"_s);
    QCOMPARE(day.value(2).toString(), u"张三"_s);
    QCOMPARE(day.value(3).toString(), u"夜班"_s);
    QCOMPARE(day.value(4).toString(), u"00:30:00"_s);
    QCOMPARE(day.value(5).toString(), u"06:30:00"_s);
    QCOMPARE(day.value(6).toString(), u"上班迟到;"_s);
    QCOMPARE(day.value(7).toString(), u"2014/05/13"_s);
    QVERIFY(!day.next());
    QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM AttendanceDetailsTemp"_s).toInt(), 0);
}

void TestTimeClock::refusals()
{
    TempInstallation home;
    addStaff(home, u"001"_s, u"张三"_s);
    addStaff(home, u"009"_s, u"赵六"_s, u"离职"_s);
    const TimeClockService clock(home.db(), u"admin"_s);

    // A new database has no shift.
    Result<ClockOutcome> result = clock.clock({u"001"_s, QString(), at(12, u"09:00:00"_s)});
    // With no shift defined at all, the refusal points at the shift field even though the employee
    // exists.
    QVERIFY(!result);
    QCOMPARE(result.refusal().message, u"请先在考勤设置中添加班次!"_s);
    QCOMPARE(result.refusal().focusAs<TimeClockService::Field>(), TimeClockService::Field::Shift);

    addShifts(home);
    // A row marked 离职 is found but refused.
    result = clock.clock({u"009"_s, u"早班"_s, at(12, u"09:00:00"_s)});
    QCOMPARE(result.refusal().message, u"对不起,离职员工不允许打卡!"_s);
    // An unknown number gives a not-found result, unlike the plain refusals.
    result = clock.clock({u"404"_s, u"早班"_s, at(12, u"09:00:00"_s)});
    QVERIFY(result.isNotFound());
    QCOMPARE(result.refusal().message, u"该员工编号不存在!"_s);
    result = clock.clock({u"001"_s, u"中班"_s, at(12, u"09:00:00"_s)});
    QCOMPARE(result.refusal().message, u"该班次不存在, 请重新选择!"_s);

    // No refusal writes a day row, an open row or a fine.
    for (const QString& table :
         {u"AttendanceDetails"_s, u"AttendanceDetailsTemp"_s, u"RewardsAndPunishmentList"_s}) {
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(), 0);
    }
}

void TestTimeClock::lookupPrefersTheOneInService()
{
    TempInstallation home;
    addShifts(home);
    addStaff(home, u"001"_s, u"旧人"_s, u"离职"_s);
    addStaff(home, u"001"_s, u"新人"_s);
    const TimeClockService clock(home.db(), u"admin"_s);
    // With two rows numbered 001, the one in service wins, and its name goes on the day row.
    const Result<ClockStaff> found = clock.staff(u"001"_s);
    QVERIFY(found);
    QCOMPARE(found->name, u"新人"_s);
    QVERIFY(clock.clock({u"001"_s, u"早班"_s, at(12, u"09:00:00"_s)}));
    QCOMPARE(home.scalar(u"SELECT SName FROM AttendanceDetails"_s).toString(), u"新人"_s);
}

void TestTimeClock::failedClockInLeavesNoFine()
{
    TempInstallation home;
    addShifts(home);
    addStaff(home, u"001"_s, u"张三"_s);
    const TimeClockService clock(home.db(), u"admin"_s);
    // A trigger stops inserts into AttendanceDetails; the 09:30 clock-in would also be late.
    QVERIFY(injectFailure(home.db(), u"stop"_s, u"INSERT"_s, u"AttendanceDetails"_s));
    Result<ClockOutcome> result = clock.clock({u"001"_s, u"早班"_s, at(12, u"09:30:00"_s)});
    QVERIFY(result.isError());
    QVERIFY(result.refusal().message.startsWith(u"上班打卡失败!"_s));
    // The fine and the open row are absent too, so the clock-in is written as one transaction.
    for (const QString& table :
         {u"AttendanceDetails"_s, u"AttendanceDetailsTemp"_s, u"RewardsAndPunishmentList"_s}) {
        QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM "_s + table).toInt(), 0);
    }
    QVERIFY(removeFailure(home.db(), u"stop"_s, u"AttendanceDetails"_s));

    // A failed clock-out keeps the employee clocked in, with no early fine.
    QVERIFY(clock.clock({u"001"_s, u"早班"_s, at(12, u"09:00:00"_s)}));
    // Stopping the delete of the open row must also undo the early fine and the day row's
    // AfterWork.
    QVERIFY(injectFailure(home.db(), u"stop"_s, u"DELETE"_s, u"AttendanceDetailsTemp"_s));
    result = clock.clock({u"001"_s, u"早班"_s, at(12, u"16:00:00"_s), true});
    QVERIFY(result.isError());
    QVERIFY(result.refusal().message.startsWith(u"下班打卡失败!"_s));
    // No early fine remains, the open row is still there and AfterWork stays NULL.
    QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM RewardsAndPunishmentList"_s).toInt(), 0);
    QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM AttendanceDetailsTemp"_s).toInt(), 1);
    QVERIFY(home.scalar(u"SELECT AfterWork FROM AttendanceDetails"_s).isNull());
}

void TestTimeClock::fineRowsAndOpenRows()
{
    TempInstallation home;
    addShifts(home);
    addStaff(home, u"001"_s, u"张三"_s);
    // The operator name given here is written on each fine.
    const TimeClockService clock(home.db(), u"收银员甲"_s);
    // The moment the clock gives, before any tick of a screen: 09:30:00.
    const Result<ClockOutcome> result =
        clock.clock({u"001"_s, u"早班"_s, home.clock().now().addMSecs(600)});
    // The installation's clock stands at 09:30:00 on 2014-05-12, so with 600 ms added the clock-in
    // is half an hour late.
    QVERIFY(result);
    // fines lists each booked amount as a negative Decimal, here the day shift's 50.
    QCOMPARE(result->fines, QList<Decimal>{-Decimal::fromInt(50)});

    QSqlQuery fine(home.db());
    QVERIFY(
        fine.exec(u"SELECT SCode, SName, Penalties, Moneys, Status, AddDate, Operator "
                  "FROM RewardsAndPunishmentList"_s));
    QVERIFY(fine.next());
    QCOMPARE(fine.value(0).toString(), u"001"_s);
    QCOMPARE(fine.value(1).toString(), u"张三"_s);
    QCOMPARE(fine.value(2).toString(), u"处罚"_s);
    QCOMPARE(fine.value(3).toLongLong(), -5000);
    // The fine's Status holds the reason without the trailing ; that the day row's status has.
    QCOMPARE(fine.value(4).toString(), u"上班迟到"_s);
    // AddDate is the day of the clocking, in yyyy/MM/dd.
    QCOMPARE(fine.value(5).toString(), u"2014/05/12"_s);
    QCOMPARE(fine.value(6).toString(), u"收银员甲"_s);

    // openRows lists the employees still clocked in, with AfterWork already showing the shift's
    // end, 17:00:00.
    const Result<GridRows> open = clock.openRows();
    QVERIFY(open);
    QCOMPARE(open->rowCount(), 1);
    // GoWork is shown in whole seconds, so the 600 ms do not appear.
    QCOMPARE(open->value(0, u"GoWork"_s).toString(), u"09:30:00"_s);
    QCOMPARE(open->value(0, u"AfterWork"_s).toString(), u"17:00:00"_s);
    QCOMPARE(open->value(0, u"Status"_s).toString(), u"上班迟到;"_s);
    // EndMoment stores the shift end as a yyyyMMddhhmmss stamp.
    QCOMPARE(home.scalar(u"SELECT EndMoment FROM AttendanceDetailsTemp"_s).toString(),
             u"20140512170000"_s);
}

QTEST_GUILESS_MAIN(TestTimeClock)
#include "tst_time_clock.moc"
