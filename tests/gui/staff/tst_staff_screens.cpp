/*
 * Drives the staff screens (time clock, staff editor, staff management, shift settings and
 * attendance list) through their widgets against a fresh temporary installation built inside each
 * test. Helpers in the anonymous namespace seed shifts and one staff member through the core
 * services, so the screens load them from the database. Message boxes and input boxes are scripted
 * by queuing answers before the click that asks, and the installation's clock is moved explicitly
 * wherever a test depends on time. Amounts go to the database in hundredths: a salary of 3000 is
 * stored as 300000, and the late and early clockings each book -5000.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include "core/staff/attendance_settings_service.h"
#include "core/staff/staff_service.h"
#include "gui/shell/screens.h"
#include "gui/staff/attendance_list.h"
#include "gui/staff/attendance_settings.h"
#include "gui/staff/staff_editor.h"
#include "gui/staff/staff_management.h"
#include "gui/staff/time_clock.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The staff screens driven as the operator does: the time clock by
// keyboard, adding, leaving and re-hiring, and the shift list.

namespace {

// Adds a day shift and an overnight shift whose end time is earlier than its start. QVERIFY here
// returns only from this helper, so a failed seed is recorded while the calling test runs on.
void addShifts(TempInstallation& home)
{
    const AttendanceSettingsService settings(home.db());
    QVERIFY(settings.add({u"早班"_s, QTime(9, 0), QTime(17, 0), u"50"_s}));
    QVERIFY(settings.add({u"夜班"_s, QTime(22, 0), QTime(6, 0), u"30"_s}));
}

// Adds staff 001 with UID 110, which the editor and the leave and rehire calls use to find the
// person; the notes can be overridden to test long remarks.
void addStaff(TempInstallation& home, const QString& notes = u"老员工"_s)
{
    StaffForm form;
    form.number = u"001"_s;
    form.name = u"张三"_s;
    form.department = u"前台"_s;
    form.duty = u"收银员"_s;
    form.uid = u"110"_s;
    form.salary = u"3000"_s;
    form.birthDate = QDate(1990, 1, 1);
    form.inductionDate = QDate(2010, 3, 1);
    form.notes = notes;
    QVERIFY(StaffService(home.db()).add(form));
}

// Gathers the text of every message shown so far, in the order shown, so a whole sequence of
// prompts can be compared at once.
QStringList texts()
{
    QStringList list;
    for (const MessageBox::Shown& shown : MessageBox::shown()) {
        list.append(shown.text);
    }
    return list;
}

}  // namespace

class TestStaffScreens : public QObject {
    Q_OBJECT

private slots:
    void registeredInMenu();
    void timeClockByKeyboard();
    void editingTheNumberClearsThePerson();
    void timeClockRefusals();
    void clockFieldTicksFromTheClock();
    void addLeaveAndRehire();
    void longRemarkLoadsAndSavesWhole();
    void salaryBelowOneIsEmptied();
    void lastShiftStays();
    void attendanceListQueries();
};

void TestStaffScreens::registeredInMenu()
{
    QStringList captions;
    for (const ScreenEntry& entry : staffScreens()) {
        captions.append(entry.caption);
    }
    QCOMPARE(captions, (QStringList{u"员工管理"_s, u"考勤设置"_s, u"员工考勤"_s, u"考勤明细"_s}));
}

void TestStaffScreens::timeClockByKeyboard()
{
    TempInstallation home;
    addShifts(home);
    addStaff(home);
    TimeClock screen(home.context());
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    auto* number = CHILD(QLineEdit, screen, u"numberEdit"_s);
    auto* name = CHILD(QLineEdit, screen, u"nameEdit"_s);
    // The time shows from the start, not "00:00:00".
    QCOMPARE(CHILD(QLabel, screen, u"clockLabel"_s)->text(), u"09:30:00"_s);
    QCOMPARE(CHILD(QLabel, screen, u"hoursLabel"_s)->text(), u"09:00:00  至  17:00:00"_s);
    // Focus starts in the number field, so keystrokes go straight to it.
    QCOMPARE(QApplication::focusWidget(), number);

    QTest::keyClicks(number, u"001"_s);
    // The first Enter only looks the number up and fills in the person's fields; nothing is
    // clocked yet.
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(name->text(), u"张三"_s);
    QCOMPARE(CHILD(QLineEdit, screen, u"departmentEdit"_s)->text(), u"前台"_s);
    QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM AttendanceDetails"_s).toInt(), 0);

    // The clock moves on between ticks: the clocking takes the Clock's moment.
    home.clock().advanceSeconds(5);
    MessageBox::setNextAnswer(true);
    // A second Enter on the number already looked up clocks in, after a Yes to the confirmation.
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(MessageBox::last().title, u"打卡确认"_s);
    QCOMPARE(MessageBox::last().text, u"正在准备打卡, 是否继续?"_s);
    // 09:30:05 is after the shift's 09:00 start, so the record is marked late; SNOCODE is the date
    // and time of the clocking run together.
    QCOMPARE(home.scalar(u"SELECT SNOCODE || ' ' || GoWork || ' ' || Status || ' ' || KPDate "
                         "FROM AttendanceDetails"_s)
                 .toString(),
             u"20140512093005 09:30:05 上班迟到; 2014/05/12"_s);
    // The late clocking also books a -5000 punishment.
    QCOMPARE(home.scalar(u"SELECT Moneys FROM RewardsAndPunishmentList"_s).toLongLong(), -5000);
    QVERIFY(number->text().isEmpty());
    QVERIFY(name->text().isEmpty());
    auto* grid = CHILD(DataGrid, screen, u"openRowsGrid"_s);
    QCOMPARE(grid->rowCount(), 1);
    // The open row carries the shift's scheduled end until the person clocks out.
    QCOMPARE(grid->value(0, u"AfterWork"_s).toString(), u"17:00:00"_s);

    // Out early: two questions, both Yes.
    home.clock().set(QDateTime(QDate(2014, 5, 12), QTime(16, 0)));
    QTest::keyClicks(number, u"001"_s);
    // Looks the number up again; the next Enter clocks out.
    QTest::keyClick(number, Qt::Key_Return);
    MessageBox::clearShown();
    MessageBox::setNextAnswer(true);
    // Two Yes answers are queued, one for each confirmation that follows.
    MessageBox::setNextAnswer(true);
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(texts(),
             (QStringList{u"正在准备打卡, 是否继续?"_s, u"当前为下班早退状态, 是否继续?"_s}));
    QCOMPARE(home.scalar(u"SELECT AfterWork || ' ' || Status FROM AttendanceDetails"_s).toString(),
             u"16:00:00 上班迟到;下班早退;"_s);
    QCOMPARE(home.scalar(u"SELECT SUM(Moneys) FROM RewardsAndPunishmentList"_s).toLongLong(),
             -10000);
    // Clocking out closes the open row.
    QCOMPARE(grid->rowCount(), 0);
}

void TestStaffScreens::editingTheNumberClearsThePerson()
{
    TempInstallation home;
    addShifts(home);
    addStaff(home);
    TimeClock screen(home.context());
    screen.show();
    auto* number = CHILD(QLineEdit, screen, u"numberEdit"_s);
    // The number field does not accept the space, leaving 001.
    QTest::keyClicks(number, u"0 01"_s);
    QCOMPARE(number->text(), u"001"_s);
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(CHILD(QLineEdit, screen, u"nameEdit"_s)->text(), u"张三"_s);
    // Any edit of the number clears the fields filled in by the lookup.
    QTest::keyClick(number, Qt::Key_Backspace);
    QVERIFY(CHILD(QLineEdit, screen, u"nameEdit"_s)->text().isEmpty());
    QVERIFY(CHILD(QLineEdit, screen, u"dutyEdit"_s)->text().isEmpty());

    // Enter now looks the new number up instead of clocking under the old name.
    QTest::keyClick(number, Qt::Key_Return);
    // The shortened number 00 matches nobody, and the number field is cleared.
    QCOMPARE(MessageBox::last().text, u"该员工编号不存在!"_s);
    QVERIFY(number->text().isEmpty());
    QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM AttendanceDetails"_s).toInt(), 0);
}

void TestStaffScreens::timeClockRefusals()
{
    TempInstallation home;
    addStaff(home);
    TimeClock screen(home.context());
    screen.show();
    auto* number = CHILD(QLineEdit, screen, u"numberEdit"_s);
    QTest::keyClicks(number, u"001"_s);
    QTest::keyClick(number, Qt::Key_Return);
    // Without any shift, the second Enter refuses to clock.
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, u"请先在考勤设置中添加班次!"_s);
    QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM AttendanceDetails"_s).toInt(), 0);

    // No on the first question: nothing.
    addShifts(home);
    // A new screen is opened once the shifts exist.
    TimeClock again(home.context());
    again.show();
    number = CHILD(QLineEdit, again, u"numberEdit"_s);
    QTest::keyClicks(number, u"001"_s);
    QTest::keyClick(number, Qt::Key_Return);
    MessageBox::setNextAnswer(false);
    // The OK button asks the same confirmation as Enter, and answering No leaves the temporary
    // attendance table empty.
    CHILD(QPushButton, again, u"okButton"_s)->click();
    QCOMPARE(MessageBox::last().text, u"正在准备打卡, 是否继续?"_s);
    QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM AttendanceDetailsTemp"_s).toInt(), 0);
}

void TestStaffScreens::clockFieldTicksFromTheClock()
{
    TempInstallation home;
    addShifts(home);
    TimeClock screen(home.context());
    screen.show();
    home.clock().set(QDateTime(QDate(2014, 5, 12), QTime(22, 15, 7)));
    // QTRY_COMPARE keeps polling because the label changes only on the screen's next tick after
    // the clock moves.
    QTRY_COMPARE(CHILD(QLabel, screen, u"clockLabel"_s)->text(), u"22:15:07"_s);
    CHILD(QComboBox, screen, u"shiftCombo"_s)->setCurrentIndex(1);
    // The overnight shift shows an end time earlier than its start, unchanged.
    QCOMPARE(CHILD(QLabel, screen, u"hoursLabel"_s)->text(), u"22:00:00  至  06:00:00"_s);
}

void TestStaffScreens::addLeaveAndRehire()
{
    TempInstallation home;
    {
        // An empty UID opens the editor in add mode.
        StaffEditor editor(home.context(), QString());
        editor.show();
        QCOMPARE(CHILD(QPushButton, editor, u"saveButton"_s)->text(), u"添  加 (&A)"_s);
        QVERIFY(!CHILD(QComboBox, editor, u"departmentCombo"_s)->isEditable());
        // The lower-case number is stored as A01.
        QTest::keyClicks(CHILD(QLineEdit, editor, u"numberEdit"_s), u"a01"_s);
        CHILD(QLineEdit, editor, u"nameEdit"_s)->setText(u"李四"_s);
        QTest::keyClicks(CHILD(QLineEdit, editor, u"uidEdit"_s), u"220"_s);
        QTest::keyClicks(CHILD(QLineEdit, editor, u"salaryEdit"_s), u"2500.55"_s);
        // The second decimal digit is refused, so only one decimal remains; 2500.5 is stored as
        // 250050.
        QCOMPARE(CHILD(QLineEdit, editor, u"salaryEdit"_s)->text(), u"2500.5"_s);
        CHILD(QPushButton, editor, u"saveButton"_s)->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    }
    // Department, duty and induction date were never set, so the stored values are the editor's
    // defaults, with the date taken from the clock's day.
    QCOMPARE(home.scalar(u"SELECT StaffID || ' ' || DeptName || ' ' || Duties || ' ' || Salary || "
                         "' ' || InductionDate || ' ' || Status FROM StaffInfo"_s)
                 .toString(),
             u"A01 前台 店长 250050 2014/05/12 在职"_s);

    StaffManagement screen(home.context());
    screen.show();
    auto* grid = CHILD(DataGrid, screen, u"staffGrid"_s);
    QCOMPARE(grid->rowCount(), 1);
    CHILD(QPushButton, screen, u"deleteButton"_s)->click();
    // Deleting someone still in service is refused.
    QCOMPARE(MessageBox::last().text, u"对不起, 在职员工信息不允许删除!"_s);

    // The answer is queued before the click, so the input box takes it instead of waiting for the
    // operator.
    InputBox::queueAnswer(u"2014-05-12"_s);
    CHILD(QPushButton, screen, u"leaveButton"_s)->click();
    QCOMPARE(MessageBox::last().text, u"设置离职成功!"_s);
    QCOMPARE(grid->currentValue(u"Status"_s).toString(), u"离职"_s);
    // The exit date is stored as typed, dashes included.
    QCOMPARE(grid->currentValue(u"ExitDate"_s).toString(), u"2014-05-12"_s);

    InputBox::queueAnswer(u"2014/8/1"_s);
    CHILD(QPushButton, screen, u"rehireButton"_s)->click();
    // A month or day without a leading zero is rejected.
    QCOMPARE(MessageBox::last().text, u"对不起, 您输入的入职日期格式有错, 请重新输入!"_s);
    InputBox::queueAnswer(u"2014/08/01"_s);
    CHILD(QPushButton, screen, u"rehireButton"_s)->click();
    QCOMPARE(MessageBox::last().text, u"员工重新入职成功!"_s);
    // Rehiring records the previous induction and exit dates in the notes.
    QCOMPARE(grid->currentValue(u"Notes"_s).toString(),
             u"入职日期:2014/05/12, 离职日期2014-05-12.  "_s);
    // Zero pending answers shows that every queued input box was actually asked.
    QCOMPARE(InputBox::pendingAnswers(), 0);
}

void TestStaffScreens::longRemarkLoadsAndSavesWhole()
{
    TempInstallation home;
    // 245 characters of notes, which the leave and rehire below lengthen past 250.
    addStaff(home, QString(245, u'备'));
    const StaffService service(home.db());
    QVERIFY(service.leave(u"110"_s, u"2012/06/30"_s));
    QVERIFY(service.rehire(u"110"_s, u"2013/01/15"_s));
    const QString notes = home.scalar(u"SELECT Notes FROM StaffInfo"_s).toString();
    QVERIFY(notes.size() > 250);

    StaffEditor editor(home.context(), u"110"_s);
    editor.show();
    QCOMPARE(CHILD(QLineEdit, editor, u"notesEdit"_s)->text(), notes);
    // In edit mode the UID identifies the person and cannot be changed.
    QVERIFY(!CHILD(QLineEdit, editor, u"uidEdit"_s)->isEnabled());
    QCOMPARE(CHILD(QComboBox, editor, u"dutyCombo"_s)->currentText(), u"收银员"_s);
    CHILD(QPushButton, editor, u"saveButton"_s)->click();
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    QCOMPARE(home.scalar(u"SELECT Notes FROM StaffInfo"_s).toString(), notes);
    // Saving without touching the salary keeps 3000, stored as 300000.
    QCOMPARE(home.scalar(u"SELECT Salary FROM StaffInfo"_s).toLongLong(), 300000);
}

void TestStaffScreens::salaryBelowOneIsEmptied()
{
    TempInstallation home;
    StaffEditor editor(home.context(), QString());
    editor.show();
    QTest::keyClicks(CHILD(QLineEdit, editor, u"numberEdit"_s), u"002"_s);
    CHILD(QLineEdit, editor, u"nameEdit"_s)->setText(u"王五"_s);
    QTest::keyClicks(CHILD(QLineEdit, editor, u"uidEdit"_s), u"330"_s);
    auto* salary = CHILD(QLineEdit, editor, u"salaryEdit"_s);
    QTest::keyClicks(salary, u"0.5"_s);
    CHILD(QPushButton, editor, u"saveButton"_s)->click();
    // The below-one salary is emptied on save, focus returns to it, no message is shown and no row
    // is written.
    QVERIFY(salary->text().isEmpty());
    QCOMPARE(editor.focusWidget(), salary);
    QVERIFY(MessageBox::shown().isEmpty());
    QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM StaffInfo"_s).toInt(), 0);
}

void TestStaffScreens::lastShiftStays()
{
    TempInstallation home;
    addShifts(home);
    AttendanceSettings screen(home.context());
    screen.show();
    auto* grid = CHILD(DataGrid, screen, u"shiftGrid"_s);
    QCOMPARE(grid->rowCount(), 2);
    // The penalty column has no footer total.
    QCOMPARE(grid->footerText(u"Penalties"_s), QString());
    // The first delete removes the current row.
    CHILD(QPushButton, screen, u"deleteButton"_s)->click();
    QCOMPARE(grid->rowCount(), 1);
    CHILD(QPushButton, screen, u"deleteButton"_s)->click();
    // The last remaining shift cannot be deleted.
    QCOMPARE(MessageBox::last().text, u"最后一条记录不允许删除!"_s);
    QCOMPARE(grid->rowCount(), 1);
}

void TestStaffScreens::attendanceListQueries()
{
    TempInstallation home;
    QVERIFY(QSqlQuery(home.db()).exec(
        u"INSERT INTO AttendanceDetails (SCode, SName, Shifts, GoWork, KPDate) VALUES "
        "('001', '张三', '早班', '09:00:00', '2014/05/12'), "
        "('002', '李四', '早班', '09:00:00', '2014/05/11'), "
        "('001', '张三', '早班', '09:00:00', '2014/01/11')"_s));
    AttendanceList screen(home.context());
    screen.show();
    CHILD(QPushButton, screen, u"queryButton"_s)->click();
    auto* grid = CHILD(DataGrid, screen, u"attendanceGrid"_s);
    // The January row falls outside the default date range, leaving the two May rows.
    QCOMPARE(grid->rowCount(), 2);
    // The first column's footer labels the record count.
    QCOMPARE(grid->footerText(u"SCode"_s), u"记录数:"_s);
    CHILD(QComboBox, screen, u"nameCombo"_s)->setEditText(u"张三"_s);
    CHILD(QPushButton, screen, u"queryButton"_s)->click();
    // Filtering by name leaves only 张三's May row.
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->value(0, u"KPDate"_s).toString(), u"2014/05/12"_s);
}

QTEST_MAIN(TestStaffScreens)
#include "tst_staff_screens.moc"
