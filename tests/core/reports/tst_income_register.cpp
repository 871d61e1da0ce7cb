/*
 * Tests the income and expense register and its two reports against a temporary installation that
 * is built anew for every test and every data row. IncomeRegisterService checks one entry (item,
 * type, handler, amount, date) and either stores it or returns a refusal that names the field to
 * focus. IncomeYearReport rebuilds a twelve-month scratch table for one year. IncomeDetailQuery
 * lists the entries between two dates. Failures are injected into the store through the support
 * helpers, and the tests then count rows to show that a failed write leaves the earlier data as it
 * was.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/export/grid_footer.h"
#include "core/reports/income_detail_query.h"
#include "core/reports/income_register_service.h"
#include "core/reports/income_year_report.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
using Field = IncomeRegisterService::Field;

class TestIncomeRegister : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choices();
    void amounts_data();
    void amounts();
    void refusedChoices_data();
    void refusedChoices();
    void emptyLists_data();
    void emptyLists();
    void failedInsertWritesNothing();

    void yearReport();
    void emptyYear();
    void failedYearReportKeepsLastOne();
    void detailPeriod();
    void tillsKeepTheirOwnYearReports();

private:
    // Builds a new service on the installation's database as user "admin", which the amounts test
    // later reads back as the Operator. The default item 房租 and handler 张三 are both valid choices,
    // so most tests only need to vary the type, the amount and the date.
    Result<> record(const QString& type, const QString& amount, QDate date,
                    const QString& item = u"房租"_s, const QString& handler = u"张三"_s);
    // Counts the stored entries; tests that expect a refusal or a failed insert check that this is
    // still 0.
    qint64 records()
    {
        return m_home->scalar(u"SELECT COUNT(*) FROM IncomeAndExpenseItems"_s).toLongLong();
    }
    // A failing QVERIFY2 here returns only from this helper. The failure is still recorded, but
    // the calling test keeps running.
    void exec(const QString& sql)
    {
        QSqlQuery query(m_home->db());
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }

    // Owned here; init replaces it before each test function and each data row, so no rows carry
    // over from one row to the next.
    std::unique_ptr<TempInstallation> m_home;
};

void TestIncomeRegister::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // Two staff rows are in service (001, 003) and one is not (002, 李四); choices expects only the
    // first two as handlers, and refusedChoices uses 李四 as the handler who left.
    exec(
        u"INSERT INTO StaffInfo (StaffID, StaffName, Status) VALUES "
        "('001', '张三', '在职'), ('002', '李四', '离职'), ('003', '王五', '在职')"_s);
}

void TestIncomeRegister::cleanup()
{
    m_home.reset();
}

Result<> TestIncomeRegister::record(const QString& type, const QString& amount, QDate date,
                                    const QString& item, const QString& handler)
{
    return IncomeRegisterService(m_home->db(), u"admin"_s)
        .record({item, type, handler, amount, date});
}

void TestIncomeRegister::choices()
{
    const IncomeRegisterService service(m_home->db(), u"admin"_s);
    // The item list is read from the store: emptyLists removes it by deleting the
    // UnitOfMeasurement rows whose MTypes is 收支项目.
    QCOMPARE(service.items().value(),
             (QStringList{u"房租"_s, u"水电费"_s, u"员工工资"_s, u"其他收入"_s}));
    // Only the staff in service handle money.
    QCOMPARE(service.handlers().value(), (QStringList{u"张三"_s, u"王五"_s}));
    // types is static and does not touch the database, so it cannot be emptied the way items and
    // handlers can.
    QCOMPARE(IncomeRegisterService::types(), (QStringList{u"收入"_s, u"支出"_s}));
}

void TestIncomeRegister::amounts_data()
{
    QTest::addColumn<QString>("amount");
    // Accepted amounts are stored in fen, a hundredth of the typed value: "300" is 300 × 100 =
    // 30000.
    QTest::addColumn<qint64>("storedFen");  // -1: refused
    // An empty message means the refusal is silent.
    QTest::addColumn<QString>("message");
    // Whether IncomeRegisterService::emptiesAmount reports that the refused amount field should be
    // cleared.
    QTest::addColumn<bool>("emptied");

    QTest::newRow("whole") << u"300"_s << qint64(30000) << QString() << false;
    QTest::newRow("one decimal") << u"12.5"_s << qint64(1250) << QString() << false;
    // A trailing point with no digits after it is accepted: "5." is stored as 500.
    QTest::newRow("trailing point") << u"5."_s << qint64(500) << QString() << false;
    // 0.1 is the smallest one-decimal amount above the bound and becomes 10 fen.
    QTest::newRow("smallest above the bound") << u"0.1"_s << qint64(10) << QString() << false;
    QTest::newRow("point alone") << u"."_s << qint64(-1) << u"金额输入错误!"_s << false;
    QTest::newRow("letters") << u"12a"_s << qint64(-1) << u"金额输入错误!"_s << false;
    // Only one decimal digit is accepted, so 12.55 gets the format message.
    QTest::newRow("two decimals") << u"12.55"_s << qint64(-1) << u"金额输入错误!"_s << false;
    QTest::newRow("signed") << u"-5"_s << qint64(-1) << u"金额输入错误!"_s << false;
    // This is 21 digits, larger than qint64 even before it is scaled by 100; it must be refused
    // with the format message rather than overflow.
    QTest::newRow("beyond fen range")
        << u"999999999999999999999"_s << qint64(-1) << u"金额输入错误!"_s << false;
    // 0.01 and 0.005 have more than one decimal, yet they get the silent, emptying refusal and not
    // the format message, so an amount at or below the bound is judged before its decimal count.
    QTest::newRow("the bound itself") << u"0.01"_s << qint64(-1) << QString() << true;
    QTest::newRow("zero") << u"0"_s << qint64(-1) << QString() << true;
    QTest::newRow("zero point") << u"0."_s << qint64(-1) << QString() << true;
    QTest::newRow("below the bound") << u"0.005"_s << qint64(-1) << QString() << true;
    // Focused, and emptied as it already is.
    QTest::newRow("empty") << u""_s << qint64(-1) << QString() << true;
}

void TestIncomeRegister::amounts()
{
    QFETCH(QString, amount);
    QFETCH(qint64, storedFen);
    QFETCH(QString, message);
    QFETCH(bool, emptied);

    // Stored as 支出 on 2014-05-12; the accepted branch expects the date back as the text
    // 2014/05/12.
    const Result<> done = record(u"支出"_s, amount, QDate(2014, 5, 12));
    // Because the store is fresh for each row, an accepted row leaves exactly one entry, and the
    // scalar queries below read that entry.
    if (storedFen >= 0) {
        QVERIFY(done.ok());
        QCOMPARE(m_home->scalar(u"SELECT Moneys FROM IncomeAndExpenseItems"_s).toLongLong(),
                 storedFen);
        // Joins the other stored fields with '|' so that a single comparison checks the item,
        // type, handler, date format and operator.
        QCOMPARE(m_home
                     ->scalar(u"SELECT ItemName || '|' || IEType || '|' || DoingThing || '|' "
                              "|| AddDate || '|' || Operator FROM IncomeAndExpenseItems"_s)
                     .toString(),
                 u"房租|支出|张三|2014/05/12|admin"_s);
        return;
    }
    QVERIFY(done.isRefused());
    QCOMPARE(done.refusal().message, message);
    // focusAs converts the stored focus into the Field enum.
    QCOMPARE(done.refusal().focusAs<Field>(), Field::Amount);
    QCOMPARE(IncomeRegisterService::emptiesAmount(done.refusal()), emptied);
    QCOMPARE(records(), qint64(0));
}

void TestIncomeRegister::refusedChoices_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<QString>("amount");
    // Held as int so that the data column needs no metatype for Field; the test compares it with
    // refusal().focus as an int.
    QTest::addColumn<int>("focus");
    QTest::addColumn<bool>("silent");

    // Missing choices are checked in screen order, before the amount.
    QTest::newRow("no item") << u""_s << u"支出"_s << u"张三"_s << u"."_s << int(Field::Item)
                             << true;
    // 工资 is only part of the listed item 员工工资, so an item must match a whole list entry.
    QTest::newRow("not an item") << u"工资"_s << u"支出"_s << u"张三"_s << u"10"_s
                                 << int(Field::Item) << true;
    QTest::newRow("no handler") << u"房租"_s << u"支出"_s << u""_s << u"."_s << int(Field::Handler)
                                << true;
    // 李四 is in StaffInfo but not in service, so being in the table is not enough to handle money.
    QTest::newRow("handler who left")
        << u"房租"_s << u"支出"_s << u"李四"_s << u"10"_s << int(Field::Handler) << true;
    // Unlike a missing item or handler, an unknown type is refused with a message.
    QTest::newRow("unknown type") << u"房租"_s << u"借出"_s << u"张三"_s << u"10"_s
                                  << int(Field::Type) << false;
}

void TestIncomeRegister::refusedChoices()
{
    QFETCH(QString, item);
    QFETCH(QString, type);
    QFETCH(QString, handler);
    QFETCH(QString, amount);
    QFETCH(int, focus);
    QFETCH(bool, silent);

    const Result<> done = record(type, amount, QDate(2014, 5, 12), item, handler);
    QVERIFY(done.isRefused());
    QCOMPARE(done.refusal().focus, focus);
    QCOMPARE(done.refusal().message.isEmpty(), silent);
    QCOMPARE(records(), qint64(0));
}

void TestIncomeRegister::emptyLists_data()
{
    QTest::addColumn<QString>("emptying");
    QTest::addColumn<int>("focus");
    QTest::addColumn<QString>("message");

    // With no items left, an otherwise valid entry is refused on Item with noItemsMessage.
    QTest::newRow("no items") << u"DELETE FROM UnitOfMeasurement WHERE MTypes = '收支项目'"_s
                              << int(Field::Item) << IncomeRegisterService::noItemsMessage();
    // Marking every staff row as not in service empties the handler list, so the refusal moves to
    // Handler.
    QTest::newRow("no staff in service")
        << u"UPDATE StaffInfo SET Status = '离职'"_s << int(Field::Handler)
        << IncomeRegisterService::noHandlersMessage();
}

void TestIncomeRegister::emptyLists()
{
    QFETCH(QString, emptying);
    QFETCH(int, focus);
    QFETCH(QString, message);

    // The entry below uses the default item and handler, which are valid until this statement
    // runs.
    exec(emptying);
    const Result<> done = record(u"支出"_s, u"10"_s, QDate(2014, 5, 12));
    QVERIFY(done.isRefused());
    QCOMPARE(done.refusal().focus, focus);
    QCOMPARE(done.refusal().message, message);
    QCOMPARE(records(), qint64(0));
}

void TestIncomeRegister::failedInsertWritesNothing()
{
    // Makes every INSERT into IncomeAndExpenseItems fail through a failure registered as "stop".
    QVERIFY(injectFailure(m_home->db(), u"stop"_s, u"INSERT"_s, u"IncomeAndExpenseItems"_s));
    const Result<> done = record(u"收入"_s, u"10"_s, QDate(2014, 5, 12));
    // isError separates a storage failure from a validation refusal, but refusal() still carries
    // the message to show.
    QVERIFY(done.isError());
    QCOMPARE(done.refusal().message, u"登记失败!"_s);
    QCOMPARE(records(), qint64(0));

    // Removing the failure by the same name lets the same entry through, and the count goes from 0
    // to 1, so the failed attempt left nothing half-written.
    QVERIFY(removeFailure(m_home->db(), u"stop"_s, u"IncomeAndExpenseItems"_s));
    QVERIFY(record(u"收入"_s, u"10"_s, QDate(2014, 5, 12)).ok());
    QCOMPARE(records(), qint64(1));
}

void TestIncomeRegister::yearReport()
{
    // The 2015-12-31 expense lies outside 2016 and must not show up in its months; 2016-02-29
    // checks the leap day.
    const struct {
        const char16_t* type;
        const char16_t* amount;
        QDate date;
    } entries[] = {
        {u"收入", u"500", QDate(2016, 1, 1)},    {u"支出", u"1200", QDate(2016, 1, 31)},
        {u"支出", u"300.5", QDate(2016, 2, 29)}, {u"收入", u"99.5", QDate(2016, 3, 1)},
        {u"收入", u"1000", QDate(2016, 12, 31)}, {u"支出", u"800", QDate(2015, 12, 31)},
    };
    for (const auto& entry : entries) {
        QVERIFY(record(QString::fromUtf16(entry.type), QString::fromUtf16(entry.amount), entry.date)
                    .ok());
    }
    // A stale report of another year is replaced.
    QVERIFY(IncomeYearReport(m_home->db()).run(2015).ok());

    const Result<GridRows> rows = IncomeYearReport(m_home->db()).run(2016);
    QVERIFY(rows.ok());
    QStringList lines;
    // All twelve months come back, including those with no entries.
    for (int row = 0; row < rows->rowCount(); ++row) {
        lines << u"%1 %2 %3"_s.arg(rows->value(row, u"Months"_s).toString())
                     .arg(rows->value(row, u"Income"_s).toLongLong())
                     .arg(rows->value(row, u"Expense"_s).toLongLong());
    }
    // Rows hold fen per month. January is 500 income → 50000 and 1200 expense → 120000, February
    // is 300.5 → 30050, March is 99.5 → 9950, and December is 1000 → 100000.
    QCOMPARE(lines, (QStringList{u"1月份 50000 120000"_s, u"2月份 0 30050"_s, u"3月份 9950 0"_s,
                                 u"4月份 0 0"_s, u"5月份 0 0"_s, u"6月份 0 0"_s, u"7月份 0 0"_s,
                                 u"8月份 0 0"_s, u"9月份 0 0"_s, u"10月份 0 0"_s, u"11月份 0 0"_s,
                                 u"12月份 100000 0"_s}));
    // The footer shows yuan. Income is 500 + 99.5 + 1000 = 1599.5, and expense is 1200 + 300.5 =
    // 1500.5.
    QCOMPARE(GridFooter::texts(IncomeYearReport::columns(), IncomeYearReport::footer(), *rows),
             (QStringList{u"总计(元):"_s, u"1599.5"_s, u"1500.5"_s}));

    // The scratch table holds the same twelve rows, in month order.
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM IncomeAndExpenseItemsYearReport"_s).toInt(), 12);
    QSqlQuery stored(m_home->db());
    // rowid order is the order of insertion; the filter keeps only the four months that have
    // entries.
    QVERIFY(
        stored.exec(u"SELECT Months, Income, Expense FROM IncomeAndExpenseItemsYearReport "
                    "WHERE Income + Expense > 0 ORDER BY rowid"_s));
    QStringList months;
    while (stored.next()) {
        months << u"%1:%2:%3"_s.arg(stored.value(0).toString(), stored.value(1).toString(),
                                    stored.value(2).toString());
    }
    QCOMPARE(months.join(u' '), u"1月份:50000:120000 2月份:0:30050 3月份:9950:0 12月份:100000:0"_s);
    // The caption has a blank on each side of the year.
    QCOMPARE(IncomeYearReport::frameCaption(2016), u" 2016年 "_s);
}

void TestIncomeRegister::emptyYear()
{
    QVERIFY(record(u"收入"_s, u"10"_s, QDate(2014, 5, 12)).ok());
    // 2013 has no entries, yet the report still has twelve rows and footer totals of 0.
    const Result<GridRows> rows = IncomeYearReport(m_home->db()).run(2013);
    QVERIFY(rows.ok());
    QCOMPARE(rows->rowCount(), 12);
    QCOMPARE(GridFooter::texts(IncomeYearReport::columns(), IncomeYearReport::footer(), *rows),
             (QStringList{u"总计(元):"_s, u"0"_s, u"0"_s}));
}

void TestIncomeRegister::failedYearReportKeepsLastOne()
{
    QVERIFY(record(u"收入"_s, u"10"_s, QDate(2014, 5, 12)).ok());
    // The 2014 report holds twelve rows, with 10 yuan (1000 fen) of income in May.
    QVERIFY(IncomeYearReport(m_home->db()).run(2014).ok());
    // The seventh month fails to be written.
    QVERIFY(injectFailure(m_home->db(), u"stop"_s, u"INSERT"_s,
                          u"IncomeAndExpenseItemsYearReport"_s, u"NEW.Months = '7月份'"_s));
    // The 2013 run fails on its seventh month after writing earlier months. The 2014 rows remain,
    // twelve of them summing to 1000, so a failed run leaves the last complete report in place.
    const Result<GridRows> rows = IncomeYearReport(m_home->db()).run(2013);
    QVERIFY(rows.isError());
    QCOMPARE(rows.refusal().message, IncomeYearReport::failedMessage());
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM IncomeAndExpenseItemsYearReport"_s).toInt(), 12);
    QCOMPARE(
        m_home->scalar(u"SELECT SUM(Income) FROM IncomeAndExpenseItemsYearReport"_s).toLongLong(),
        qint64(1000));
}

void TestIncomeRegister::detailPeriod()
{
    // These dates sit on both sides of each end of the range 2014-02-12 to 2014-05-12.
    for (const QDate date :
         {QDate(2014, 2, 11), QDate(2014, 2, 12), QDate(2014, 5, 12), QDate(2014, 5, 13)}) {
        QVERIFY(record(u"支出"_s, u"1.5"_s, date).ok());
    }
    const Result<GridRows> rows =
        IncomeDetailQuery(m_home->db()).rows(QDate(2014, 2, 12), QDate(2014, 5, 12));
    QVERIFY(rows.ok());
    // Both ends are included, so only 02-12 and 05-12 are listed, in date order; 1.5 is stored as
    // 150 fen.
    QCOMPARE(rows->rowCount(), 2);
    QCOMPARE(rows->value(0, u"AddDate"_s).toString(), u"2014/02/12"_s);
    QCOMPARE(rows->value(1, u"AddDate"_s).toString(), u"2014/05/12"_s);
    QCOMPARE(rows->value(0, u"Moneys"_s).toLongLong(), qint64(150));
    // PostgreSQL names the fields in lower case.
    QCOMPARE(rows->fields().join(u',').toLower(),
             u"itemname,ietype,doingthing,moneys,adddate,operator"_s);
}

// Tills sharing one database each replace only their own year report.
void TestIncomeRegister::tillsKeepTheirOwnYearReports()
{
    QVERIFY(record(u"收入"_s, u"10"_s, QDate(2014, 5, 12)).ok());
    Database& database = m_home->context().database();
    database.setTillName(u"东门"_s);
    // 东门 writes twelve rows for 2014 holding 1000 fen of income.
    QVERIFY(IncomeYearReport(m_home->db()).run(2014).ok());
    database.setTillName(u"西门"_s);
    // 西门 runs 2013 twice; the second run replaces the first instead of adding to it, so the total
    // is 12 + 12 = 24.
    QVERIFY(IncomeYearReport(m_home->db()).run(2013).ok());
    QVERIFY(IncomeYearReport(m_home->db()).run(2013).ok());
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM IncomeAndExpenseItemsYearReport"_s).toInt(), 24);
    // 东门's income is unchanged after 西门's runs, so replacing a report touches only the current
    // till's rows.
    QCOMPARE(m_home
                 ->scalar(u"SELECT SUM(Income) FROM IncomeAndExpenseItemsYearReport "
                          "WHERE TillName = ?"_s,
                          {u"东门"_s})
                 .toLongLong(),
             qint64(1000));
}

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestIncomeRegister)
#include "tst_income_register.moc"
