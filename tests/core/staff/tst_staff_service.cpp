/*
 * Tests StaffService on a temporary installation. add checks the form field by field and reports
 * the first bad field through the refusal's focus, and it stores the salary text in fen. Numbers
 * must be unique only among staff in service. leave, rehire, remove and edit change the stored
 * row, and rehire puts a remark built from the stored induction and exit dates in front of the
 * notes. Injected trigger failures show that a failed rehire leaves the row as it was.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/staff/staff_service.h"
#include "core/store/money.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The staff register: the form's checks in order, numbers unique among the
// staff in service, leaving and re-hiring with the remark built from the
// stored row.

namespace {

using Field = StaffService::Field;

// Builds a form that add accepts as it stands; each test changes one or two fields. number and uid
// are parameters so several employees can coexist.
StaffForm form(const QString& number, const QString& uid)
{
    StaffForm form;
    form.number = number;
    form.name = u"张三"_s;
    form.department = u"前台"_s;
    form.duty = u"收银员"_s;
    form.birthDate = QDate(1990, 1, 1);
    form.uid = uid;
    form.salary = u"3000"_s;
    form.inductionDate = QDate(2010, 3, 1);
    form.notes = u"老员工"_s;
    return form;
}

}  // namespace

class TestStaffService : public QObject {
    Q_OBJECT

private slots:
    void formChecks_data();
    void formChecks();
    void salaryIsStoredInFen();
    void numbersUniqueInService();
    void rehiringTwiceStacksTheRemark();
    void datesAreCheckedAndKeptAsTyped_data();
    void datesAreCheckedAndKeptAsTyped();
    void deleteOnlyThoseWhoLeft();
    void editKeepsALongRemarkWhole();
    void failedRehireWritesNothing();
};

void TestStaffService::formChecks_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("focus");
    QTest::addColumn<QString>("message");
    // An empty message with a focus marks a required field left blank; of the blanks, only the
    // document number has its own message.
    QTest::newRow("no number") << u"number"_s << u""_s << int(Field::Number) << u""_s;
    QTest::newRow("no name") << u"name"_s << u""_s << int(Field::Name) << u""_s;
    QTest::newRow("no department") << u"department"_s << u""_s << int(Field::Department) << u""_s;
    QTest::newRow("no duty") << u"duty"_s << u""_s << int(Field::Duty) << u""_s;
    QTest::newRow("no document") << u"uid"_s << u""_s << int(Field::Uid)
                                 << u"对不起, 证件号码为必填项!"_s;
    QTest::newRow("no salary") << u"salary"_s << u""_s << int(Field::Salary) << u""_s;
    // Salary 0.5 is refused with an empty message, just like a blank salary.
    QTest::newRow("salary 0.5") << u"salary"_s << u"0.5"_s << int(Field::Salary) << u""_s;
    // abc, a lone dot and 12.55 are refused as bad input, while 2500.5 and "5." pass in
    // salaryIsStoredInFen, so at most one decimal is allowed.
    QTest::newRow("salary text") << u"salary"_s << u"abc"_s << int(Field::Salary) << u"输入错误!"_s;
    QTest::newRow("salary dot") << u"salary"_s << u"."_s << int(Field::Salary) << u"输入错误!"_s;
    QTest::newRow("salary two decimals")
        << u"salary"_s << u"12.55"_s << int(Field::Salary) << u"输入错误!"_s;
    // A number with a lower-case letter is refused as bad input, with the focus on the number.
    QTest::newRow("lower-case number")
        << u"number"_s << u"a01"_s << int(Field::Number) << u"输入错误!"_s;
}

void TestStaffService::formChecks()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, focus);
    QFETCH(QString, message);
    TempInstallation home;
    StaffForm typed = form(u"001"_s, u"110"_s);
    // Picks the field named by the data row; any name not listed falls through to salary.
    QString* target = field == u"number"_s       ? &typed.number
                      : field == u"name"_s       ? &typed.name
                      : field == u"department"_s ? &typed.department
                      : field == u"duty"_s       ? &typed.duty
                      : field == u"uid"_s        ? &typed.uid
                                                 : &typed.salary;
    *target = value;
    const StaffService service(home.db());
    const Result<> result = service.add(typed);
    // The refusal must point at the changed field, and no row may be written.
    QVERIFY(!result);
    QCOMPARE(result.refusal().focus, focus);
    QCOMPARE(result.refusal().message, message);
    QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM StaffInfo"_s).toInt(), 0);
}

void TestStaffService::salaryIsStoredInFen()
{
    TempInstallation home;
    const StaffService service(home.db());
    StaffForm typed = form(u"001"_s, u"110"_s);
    // 2500.5 yuan is stored as 250050 fen and "5." as 500; byUid gives the salary back as
    // "2500.5".
    typed.salary = u"2500.5"_s;
    QVERIFY(service.add(typed));
    typed = form(u"002"_s, u"111"_s);
    typed.salary = u"5."_s;
    QVERIFY(service.add(typed));
    QCOMPARE(home.scalar(u"SELECT Salary FROM StaffInfo WHERE UID = '110'"_s).toLongLong(), 250050);
    QCOMPARE(home.scalar(u"SELECT Salary FROM StaffInfo WHERE UID = '111'"_s).toLongLong(), 500);
    // add stores a new employee as 在职 with no exit date.
    QCOMPARE(home.scalar(u"SELECT Status FROM StaffInfo WHERE UID = '111'"_s).toString(),
             u"在职"_s);
    QVERIFY(home.scalar(u"SELECT ExitDate FROM StaffInfo WHERE UID = '111'"_s).isNull());
    const Result<StaffForm> loaded = service.byUid(u"110"_s);
    QVERIFY(loaded);
    QCOMPARE(loaded->salary, u"2500.5"_s);
    QCOMPARE(loaded->birthDate, QDate(1990, 1, 1));

    // The document number stays unique.
    const Result<> again = service.add(form(u"003"_s, u"110"_s));
    // UID 110 already belongs to employee 001, so employee 003 is refused with the document
    // message.
    QCOMPARE(again.refusal().message, u"对不起, 员工证件号码已存在!"_s);
}

void TestStaffService::numbersUniqueInService()
{
    TempInstallation home;
    const StaffService service(home.db());
    QVERIFY(service.add(form(u"001"_s, u"110"_s)));
    // The same number while 001 is still in service is refused, with the focus on the number
    // field.
    Result<> result = service.add(form(u"001"_s, u"111"_s));
    QCOMPARE(result.refusal().message, u"对不起, 员工编号已存在!"_s);
    QCOMPARE(result.refusal().focusAs<Field>(), Field::Number);

    // Once the first has left, the number may be given again, but the one
    // who left cannot come back under it while it is taken.
    QVERIFY(service.leave(u"110"_s, u"2014/05/12"_s));
    // After 110 has left, 111 may take number 001.
    QVERIFY(service.add(form(u"001"_s, u"111"_s)));
    // 110 cannot come back while 111 holds 001 in service.
    result = service.rehire(u"110"_s, u"2014/08/01"_s);
    QCOMPARE(result.refusal().message, u"对不起, 员工编号已存在!"_s);
    QVERIFY(service.add(form(u"002"_s, u"112"_s)));
    // Editing 112 onto 001 clashes with 111, but 111 editing its own row with the same number
    // passes: its own row is not counted as a clash.
    result = service.edit(u"112"_s, form(u"001"_s, u"112"_s));
    QCOMPARE(result.refusal().message, u"对不起, 员工编号已存在!"_s);
    QVERIFY(service.edit(u"111"_s, form(u"001"_s, u"111"_s)));
}

void TestStaffService::rehiringTwiceStacksTheRemark()
{
    TempInstallation home;
    const StaffService service(home.db());
    QVERIFY(service.add(form(u"001"_s, u"110"_s)));
    QVERIFY(service.leave(u"110"_s, u"2012/06/30"_s));
    // Leaving twice and rehiring twice are refused by the current status.
    QCOMPARE(service.leave(u"110"_s, u"2012/07/30"_s).refusal().message,
             u"操作失败! 该员工当前已经离职!"_s);
    QVERIFY(service.rehire(u"110"_s, u"2013/01/15"_s));
    QCOMPARE(service.rehire(u"110"_s, u"2013/01/16"_s).refusal().message,
             u"操作失败! 该员工当前为在职状态!"_s);
    QVERIFY(service.leave(u"110"_s, u"2014/05/12"_s));
    QVERIFY(service.rehire(u"110"_s, u"2014/08/01"_s));

    const Result<StaffForm> loaded = service.byUid(u"110"_s);
    QVERIFY(loaded);
    // Each rehire puts "入职日期:<previous induction>, 离职日期<exit>.  " in front of the notes, so the
    // newer period, 2013/01/15 to 2014/05/12, comes before 2010/03/01 to 2012/06/30, followed by
    // the original 老员工.
    QCOMPARE(loaded->notes,
             u"入职日期:2013/01/15, 离职日期2014/05/12.  入职日期:2010/03/01, 离职日期2012/06/30.  "
             "老员工"_s);
    // The induction date becomes the rehire date, and the exit date is cleared.
    QCOMPARE(loaded->inductionDate, QDate(2014, 8, 1));
    QCOMPARE(loaded->status, u"在职"_s);
    QVERIFY(home.scalar(u"SELECT ExitDate FROM StaffInfo"_s).isNull());
}

void TestStaffService::datesAreCheckedAndKeptAsTyped_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("accepted");
    // A date is accepted with two-digit month and day, one separator used twice (slash, dash or
    // dot) and a real day; 2014/05-12, 2014/5/12, 2014/02/30, ten letters and the empty text are
    // refused.
    QTest::newRow("slashes") << u"2014/05/12"_s << true;
    QTest::newRow("dashes") << u"2014-05-12"_s << true;
    QTest::newRow("dots") << u"2014.05.12"_s << true;
    QTest::newRow("mixed") << u"2014/05-12"_s << false;
    QTest::newRow("short") << u"2014/5/12"_s << false;
    QTest::newRow("no such day") << u"2014/02/30"_s << false;
    QTest::newRow("ten letters") << u"abcdefghij"_s << false;
    QTest::newRow("empty") << u""_s << false;
}

void TestStaffService::datesAreCheckedAndKeptAsTyped()
{
    QFETCH(QString, date);
    QFETCH(bool, accepted);
    TempInstallation home;
    const StaffService service(home.db());
    QVERIFY(service.add(form(u"001"_s, u"110"_s)));
    const Result<> left = service.leave(u"110"_s, date);
    QCOMPARE(left.ok(), accepted);
    if (!accepted) {
        QCOMPARE(left.refusal().message, u"对不起, 您输入的离职日期格式有错, 请重新输入!"_s);
        // A refused date leaves the employee in service.
        QCOMPARE(home.scalar(u"SELECT Status FROM StaffInfo"_s).toString(), u"在职"_s);
        return;
    }
    // The exit date is stored as typed, separators included, and the same text is accepted again
    // as the rehire date.
    QCOMPARE(home.scalar(u"SELECT ExitDate FROM StaffInfo"_s).toString(), date);
    // Month 13 is refused for the rehire with the induction-date message.
    QCOMPARE(service.rehire(u"110"_s, u"2014/13/01"_s).refusal().message,
             u"对不起, 您输入的入职日期格式有错, 请重新输入!"_s);
    QVERIFY(service.rehire(u"110"_s, date));
    QCOMPARE(home.scalar(u"SELECT InductionDate FROM StaffInfo"_s).toString(), date);
}

void TestStaffService::deleteOnlyThoseWhoLeft()
{
    TempInstallation home;
    const StaffService service(home.db());
    QVERIFY(service.add(form(u"001"_s, u"110"_s)));
    // Only employees who have left can be removed.
    QCOMPARE(service.remove(u"110"_s).refusal().message, u"对不起, 在职员工信息不允许删除!"_s);
    QVERIFY(service.leave(u"110"_s, u"2014/05/12"_s));
    QVERIFY(service.remove(u"110"_s));
    QCOMPARE(home.scalar(u"SELECT COUNT(*) FROM StaffInfo"_s).toInt(), 0);
}

void TestStaffService::editKeepsALongRemarkWhole()
{
    TempInstallation home;
    const StaffService service(home.db());
    StaffForm typed = form(u"001"_s, u"110"_s);
    // 240 characters of notes; after one rehire, the remark in front makes them longer than
    // NotesLength.
    typed.notes = QString(240, u'备');
    QVERIFY(service.add(typed));
    QVERIFY(service.leave(u"110"_s, u"2012/06/30"_s));
    QVERIFY(service.rehire(u"110"_s, u"2013/01/15"_s));
    Result<StaffForm> loaded = service.byUid(u"110"_s);
    QVERIFY(loaded->notes.size() > StaffService::NotesLength);
    const QString notes = loaded->notes;
    StaffForm edited = *loaded;
    edited.name = u"张叁"_s;
    // Editing the name through the loaded form must write the notes back whole, not cut to
    // NotesLength.
    QVERIFY(service.edit(u"110"_s, edited));
    loaded = service.byUid(u"110"_s);
    QCOMPARE(loaded->notes, notes);
    QCOMPARE(loaded->name, u"张叁"_s);
}

void TestStaffService::failedRehireWritesNothing()
{
    TempInstallation home;
    const StaffService service(home.db());
    QVERIFY(service.add(form(u"001"_s, u"110"_s)));
    QVERIFY(service.leave(u"110"_s, u"2012/06/30"_s));
    // A trigger stops every UPDATE of StaffInfo, so the rehire fails.
    QVERIFY(injectFailure(home.db(), u"stop"_s, u"UPDATE"_s, u"StaffInfo"_s));
    const Result<> result = service.rehire(u"110"_s, u"2013/01/15"_s);
    QVERIFY(result.isError());
    QVERIFY(result.refusal().message.startsWith(u"对不起, 该员工重新入职失败!"_s));
    // Neither the status nor the notes change, so the remark is not kept without the status.
    QCOMPARE(home.scalar(u"SELECT Status FROM StaffInfo"_s).toString(), u"离职"_s);
    QCOMPARE(home.scalar(u"SELECT Notes FROM StaffInfo"_s).toString(), u"老员工"_s);
}

QTEST_GUILESS_MAIN(TestStaffService)
#include "tst_staff_service.moc"
