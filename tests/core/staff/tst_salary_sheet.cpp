/*
 * Tests the monthly salary sheet service against a fixed shop in a temporary installation. Each
 * test fills StaffInfo and RewardsAndPunishmentList through Shop and asks SalarySheetService to
 * generate a month into MonthlySalaryTemp. It then reads the rows or the grid footer, or checks
 * what save, history and removeHistory leave in MonthlySalary. Amounts are written in fen and read
 * back as yuan strings through Money. The last test opens a second Database on the same store
 * under another till name, to check that each till's generate, sheet, save and clear touch only
 * its own temporary rows.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/common/decimal.h"
#include "core/export/grid_footer.h"
#include "core/staff/salary_sheet_service.h"
#include "core/store/database.h"
#include "core/store/money.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// The month most fixture-based tests work on: its entries fall from 05/01 to 05/31, while the June
// and April entries lie just outside it.
const SalaryMonth May2014{2014, 5};

// The shop of May 2014: two employees named 王五 with their own numbers, a
// fine of 李四 in halves, and 赵六 who has left.
struct Shop {
    // Owns the temporary database; every insert and every service below uses its connection, so
    // the data lives as long as the Shop.
    TempInstallation home;

    // Salaries are in fen: the four in service add up to 300000 + 250050 + 280000 + 260000 =
    // 1090050, the 10900.5 yuan of every footer below, while 赵六 is stored as 离职.
    Shop()
    {
        staff(u"001"_s, u"张三"_s, 300000, u"在职"_s);
        staff(u"002"_s, u"李四"_s, 250050, u"在职"_s);
        staff(u"003"_s, u"王五"_s, 280000, u"在职"_s);
        staff(u"005"_s, u"赵六"_s, 270000, u"离职"_s);
        staff(u"004"_s, u"王五"_s, 260000, u"在职"_s);
        entry(u"001"_s, u"张三"_s, 20000, u"2014/05/31"_s);
        entry(u"001"_s, u"张三"_s, -5000, u"2014/05/12"_s);
        entry(u"001"_s, u"张三"_s, -5000, u"2014/05/20"_s);
        entry(u"001"_s, u"张三"_s, 10000, u"2014/06/01"_s);
        entry(u"001"_s, u"张三"_s, 8000, u"2014/04/30"_s);
        // Three fines of -50 fen, on 05/01, 05/02 and 05/03, add up to the -1.5 yuan of 李四's row.
        for (int i = 0; i < 3; ++i) {
            entry(u"002"_s, u"李四"_s, -50, u"2014/05/0%1"_s.arg(i + 1));
        }
        entry(u"003"_s, u"王五"_s, 30000, u"2014/05/15"_s);
        entry(u"004"_s, u"王五"_s, -2000, u"2014/05/15"_s);
        entry(u"005"_s, u"赵六"_s, 50000, u"2014/05/15"_s);
    }

    // Inserts one employee; UID is "UID" plus the number, so the two 王五 rows differ in number and
    // UID but not in name.
    void staff(const QString& id, const QString& name, qint64 salaryFen, const QString& status)
    {
        QSqlQuery query(home.db());
        query.prepare(
            u"INSERT INTO StaffInfo (StaffID, StaffName, UID, Salary, Status) "
            "VALUES (?, ?, ?, ?, ?)"_s);
        query.addBindValue(id);
        query.addBindValue(name);
        query.addBindValue(QString(u"UID"_s + id));
        query.addBindValue(salaryFen);
        query.addBindValue(status);
        QVERIFY(query.exec());
    }

    // Inserts one reward or fine: Penalties is 奖励 for a positive amount and 处罚 otherwise, Status
    // is left empty and the operator is admin. Dates are stored as yyyy/MM/dd text.
    void entry(const QString& id, const QString& name, qint64 fen, const QString& date)
    {
        QSqlQuery query(home.db());
        query.prepare(
            u"INSERT INTO RewardsAndPunishmentList (SCode, SName, Penalties, Moneys, "
            "Status, AddDate, Operator) VALUES (?, ?, ?, ?, '', ?, 'admin')"_s);
        query.addBindValue(id);
        query.addBindValue(name);
        query.addBindValue(fen > 0 ? u"奖励"_s : u"处罚"_s);
        query.addBindValue(fen);
        query.addBindValue(date);
        QVERIFY(query.exec());
    }

    // Builds a new service on each call, so whatever carries over between calls in a test is what
    // the tables hold.
    SalarySheetService service() { return SalarySheetService(home.db()); }
    // Counts the rows of a table named by the test itself.
    qint64 count(const QString& table)
    {
        return home.scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
    }
};

// Reads a stored fen column of one sheet row as a yuan string: 250050 becomes "2500.5" and 300000
// becomes "3000".
QString yuan(const GridRows& rows, int row, const QString& field)
{
    return Money::fromColumn(rows.value(row, field)).toString();
}

// Produces the sheet grid's footer line: as the expectations below show, a blank cell, the 总计(元):
// label, then the sums of the salary, reward, fine and pay columns.
QStringList footerTexts(const GridRows& rows)
{
    return GridFooter::texts(SalarySheetService::columns(), SalarySheetService::footer(), rows);
}

}  // namespace

class TestSalarySheet : public QObject {
    Q_OBJECT

private slots:
    void monthWindow_data();
    void monthWindow();
    void sheetOfMay();
    void sheetOfMay_data();
    void sheetFooters();
    void monthWithoutEntriesPaysTheSalary();
    void nobodyInServiceIsRefused();
    void savingTwiceIsRefused();
    void failedSaveWritesNothing();
    void historyShowsAndDeletesTheMonth();
    void eachTillKeepsItsOwnSheet();
};

void TestSalarySheet::monthWindow_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("yearMonth");
    QTest::addColumn<QDate>("last");
    QTest::newRow("May") << 2014 << 5 << u"2014年5月"_s << QDate(2014, 5, 31);
    QTest::newRow("leap February") << 2016 << 2 << u"2016年2月"_s << QDate(2016, 2, 29);
    QTest::newRow("December") << 2015 << 12 << u"2015年12月"_s << QDate(2015, 12, 31);
}

void TestSalarySheet::monthWindow()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, yearMonth);
    QFETCH(QDate, last);
    const SalaryMonth sheet{year, month};
    QCOMPARE(sheet.yearMonth(), yearMonth);
    QCOMPARE(sheet.first(), QDate(year, month, 1));
    QCOMPARE(sheet.last(), last);
    // Every sheet is dated on the 10th of its month, which sheetOfMay sees as 2014/05/10 in the
    // Dates column.
    QCOMPARE(sheet.dated(), QDate(year, month, 10));
}

void TestSalarySheet::sheetOfMay_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("salary");
    QTest::addColumn<QString>("reward");
    QTest::addColumn<QString>("punish");
    QTest::addColumn<QString>("pay");
    // Rewards on the month's last day count; those of June and April do not.
    QTest::newRow("张三") << 0 << u"张三"_s << u"3000"_s << u"200"_s << u"-100"_s << u"3100"_s;
    // Pay is salary plus rewards plus the negative fines: 2500.5 + 0 - 1.5 = 2499.
    QTest::newRow("李四 fined in halves")
        << 1 << u"李四"_s << u"2500.5"_s << u"0"_s << u"-1.5"_s << u"2499"_s;
    // Both rows named 王五 keep their own entries: 003 gets the 30000 fen reward and 004 the -2000
    // fen fine, and nothing is merged by name.
    QTest::newRow("王五 003 keeps his reward")
        << 2 << u"王五"_s << u"2800"_s << u"300"_s << u"0"_s << u"3100"_s;
    QTest::newRow("王五 004 keeps his fine")
        << 3 << u"王五"_s << u"2600"_s << u"0"_s << u"-20"_s << u"2580"_s;
}

void TestSalarySheet::sheetOfMay()
{
    QFETCH(int, row);
    QFETCH(QString, name);
    QFETCH(QString, salary);
    QFETCH(QString, reward);
    QFETCH(QString, punish);
    QFETCH(QString, pay);
    // A new Shop for each data row, so every row sees a sheet generated from an empty temporary
    // table.
    Shop shop;
    const Result<GridRows> sheet = shop.service().generate(May2014);
    // The refusal message is read only when generation has failed, and then it is printed with the
    // failure.
    QVERIFY2(sheet.ok(), qPrintable(sheet.ok() ? QString() : sheet.refusal().message));
    // 赵六 has left: not on the sheet although he has a reward in May.
    QCOMPARE(sheet->rowCount(), 4);
    QCOMPARE(sheet->value(row, u"StaffName"_s).toString(), name);
    QCOMPARE(sheet->value(row, u"YearMonth"_s).toString(), u"2014年5月"_s);
    QCOMPARE(sheet->value(row, u"Dates"_s).toString(), u"2014/05/10"_s);
    QCOMPARE(yuan(*sheet, row, u"Salary"_s), salary);
    QCOMPARE(yuan(*sheet, row, u"Reward"_s), reward);
    QCOMPARE(yuan(*sheet, row, u"Punish"_s), punish);
    QCOMPARE(yuan(*sheet, row, u"SAM"_s), pay);
}

void TestSalarySheet::sheetFooters()
{
    Shop shop;
    const Result<GridRows> sheet = shop.service().generate(May2014);
    QVERIFY(sheet.ok());
    // Salaries 3000 + 2500.5 + 2800 + 2600 = 10900.5, rewards 200 + 300 = 500, fines -100 - 1.5 -
    // 20 = -121.5, and pay 10900.5 + 500 - 121.5 = 11279; 赵六's 500 yuan reward is absent.
    QCOMPARE(footerTexts(*sheet),
             QStringList({u""_s, u"总计(元):"_s, u"10900.5"_s, u"500"_s, u"-121.5"_s, u"11279"_s}));
    // Generating again replaces the sheet rather than adding to it.
    QVERIFY(shop.service().generate(May2014).ok());
    // Four rows, not eight, after May is generated a second time.
    QCOMPARE(shop.count(u"MonthlySalaryTemp"_s), qint64(4));
}

void TestSalarySheet::monthWithoutEntriesPaysTheSalary()
{
    Shop shop;
    // July has no entries at all, so the reward and fine sums are 0 and pay equals the 10900.5 of
    // salaries.
    const Result<GridRows> sheet = shop.service().generate({2014, 7});
    QVERIFY(sheet.ok());
    QCOMPARE(footerTexts(*sheet),
             QStringList({u""_s, u"总计(元):"_s, u"10900.5"_s, u"0"_s, u"0"_s, u"10900.5"_s}));
}

void TestSalarySheet::nobodyInServiceIsRefused()
{
    Shop shop;
    QVERIFY(shop.service().generate(May2014).ok());
    // Marks everyone as left, so the next generate finds nobody in service.
    QVERIFY(QSqlQuery(shop.home.db()).exec(u"UPDATE StaffInfo SET Status = '离职'"_s));
    const Result<GridRows> sheet = shop.service().generate(May2014);
    QVERIFY(sheet.isRefused());
    QCOMPARE(sheet.refusal().message, u"对不起, 当前无员工信息!"_s);
    // The old sheet does not linger to be saved.
    QCOMPARE(shop.count(u"MonthlySalaryTemp"_s), qint64(0));
    // With the temporary table emptied, saving May writes nothing and reports 0 rows instead of a
    // refusal.
    QCOMPARE(shop.service().save(u"2014年5月"_s).valueOr(-1), 0);
    QCOMPARE(shop.count(u"MonthlySalary"_s), qint64(0));
}

void TestSalarySheet::savingTwiceIsRefused()
{
    Shop shop;
    QVERIFY(shop.service().generate(May2014).ok());
    const Result<int> saved = shop.service().save(u"2014年5月"_s);
    QVERIFY(saved.ok());
    // One saved row per employee in service.
    QCOMPARE(*saved, 4);
    // 1127900 fen is the footer's 11279 yuan pay total; ActualPay is stored in fen like the other
    // amounts.
    QCOMPARE(shop.home.scalar(u"SELECT SUM(ActualPay) FROM MonthlySalary"_s).toLongLong(),
             qint64(1127900));

    // Generating May again still succeeds; only the save of a month already in MonthlySalary is
    // refused, and the four saved rows stay.
    QVERIFY(shop.service().generate(May2014).ok());
    const Result<int> again = shop.service().save(u"2014年5月"_s);
    QVERIFY(again.isRefused());
    QCOMPARE(again.refusal().message, u"对不起, 当月薪水报表已存在!"_s);
    QCOMPARE(shop.count(u"MonthlySalary"_s), qint64(4));
}

void TestSalarySheet::failedSaveWritesNothing()
{
    Shop shop;
    QVERIFY(shop.service().generate(May2014).ok());
    // The third row (王五 003) fails: none of the month may stay saved.
    QVERIFY(injectFailure(shop.home.db(), u"stop"_s, u"INSERT"_s, u"MonthlySalary"_s,
                          u"NEW.Salary = 280000"_s));
    // 280000 fen is 王五 003's salary, so the trigger stops the third insert after two rows went in;
    // the count of 0 shows those two were undone with it.
    const Result<int> saved = shop.service().save(u"2014年5月"_s);
    QVERIFY(saved.isError());
    QVERIFY(saved.refusal().message.startsWith(u"对不起, 薪水报表保存失败!"_s));
    QCOMPARE(shop.count(u"MonthlySalary"_s), qint64(0));

    // Once the trigger is removed, the same sheet saves its four rows, so the failed save left
    // MonthlySalaryTemp as it was.
    QVERIFY(removeFailure(shop.home.db(), u"stop"_s, u"MonthlySalary"_s));
    QCOMPARE(shop.service().save(u"2014年5月"_s).valueOr(-1), 4);
}

void TestSalarySheet::historyShowsAndDeletesTheMonth()
{
    Shop shop;
    QVERIFY(shop.service().generate(May2014).ok());
    QCOMPARE(shop.service().save(u"2014年5月"_s).valueOr(-1), 4);
    // June is generated and saved as well, so history and removeHistory have to pick their rows by
    // month.
    QVERIFY(shop.service().generate({2014, 6}).ok());
    QCOMPARE(shop.service().save(u"2014年6月"_s).valueOr(-1), 4);

    const Result<GridRows> may = shop.service().history(May2014);
    QVERIFY(may.ok());
    QCOMPARE(may->rowCount(), 4);
    QCOMPARE(footerTexts(*may),
             QStringList({u""_s, u"总计(元):"_s, u"10900.5"_s, u"500"_s, u"-121.5"_s, u"11279"_s}));
    const Result<GridRows> june = shop.service().history({2014, 6});
    QVERIFY(june.ok());
    // June's only entry is 张三's 10000 fen reward of 06/01, shown as 100 on his row.
    QCOMPARE(yuan(*june, 0, u"Reward"_s), u"100"_s);

    // Deleting May reports 4 rows and leaves June's four in place.
    QCOMPARE(shop.service().removeHistory(May2014).valueOr(-1), 4);
    QCOMPARE(shop.service().history(May2014)->rowCount(), 0);
    QCOMPARE(shop.service().history({2014, 6})->rowCount(), 4);
}

void TestSalarySheet::eachTillKeepsItsOwnSheet()
{
    Shop shop;
    // The installation's database gets one till name; second opens the same store, server or file,
    // under another connection name and till name.
    Database& first = shop.home.context().database();
    first.setTillName(u"前台一"_s);
    Database second(u"till-two"_s);
    QVERIFY(first.isServer() ? second.openServer(first.connInfo()) : second.open(first.filePath()));
    second.setTillName(u"前台二"_s);
    // Both services share the same tables; the till name of each connection is what keeps their
    // rows apart.
    const SalarySheetService one(first.connection());
    const SalarySheetService two(second.connection());

    QVERIFY(one.generate(May2014).ok());
    QVERIFY(two.generate({2014, 6}).ok());
    const Result<GridRows> may = one.sheet();
    QVERIFY(may.ok());
    QCOMPARE(may->rowCount(), 4);
    // Row 3 is the fourth employee; every row of one's sheet carries 2014年5月 even though two has
    // just computed June.
    QCOMPARE(may->value(3, u"YearMonth"_s).toString(), u"2014年5月"_s);
    QCOMPARE(footerTexts(*may),
             QStringList({u""_s, u"总计(元):"_s, u"10900.5"_s, u"500"_s, u"-121.5"_s, u"11279"_s}));
    const Result<GridRows> june = two.sheet();
    QVERIFY(june.ok());
    QCOMPARE(june->rowCount(), 4);
    QCOMPARE(june->value(0, u"YearMonth"_s).toString(), u"2014年6月"_s);

    // A till saves only the month it computed.
    QCOMPARE(two.save(u"2014年5月"_s).valueOr(-1), 0);
    // two holds June rows, so saving May through it wrote 0 rows; one holds May and saves its 4.
    QCOMPARE(one.save(u"2014年5月"_s).valueOr(-1), 4);

    // Computing again and clearing empty only the till's own rows.
    QVERIFY(one.generate({2014, 7}).ok());
    // one's July generate replaced only one's rows, so two still shows June.
    QCOMPARE(two.sheet()->value(0, u"YearMonth"_s).toString(), u"2014年6月"_s);
    QVERIFY(two.clear().ok());
    QCOMPARE(two.sheet()->rowCount(), 0);
    QCOMPARE(one.sheet()->rowCount(), 4);
    // After two clears, only one's four July rows are left in the shared temporary table.
    QCOMPARE(shop.count(u"MonthlySalaryTemp"_s), qint64(4));
}

QTEST_GUILESS_MAIN(TestSalarySheet)
#include "tst_salary_sheet.moc"
