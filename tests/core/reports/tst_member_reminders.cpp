/*
 * Checks MemberReminders against a throwaway installation. init builds a fresh TempInstallation
 * and cleanup destroys it, so each test starts from empty tables and default settings. Tests seed
 * CustomerInfo through member(), set a kind's sysconfig keys, call fill or rows for one Kind, then
 * compare the returned GridRows and the MemberBirthdayReminder scratch table. fill writes birthday
 * matches to that table under the current till name, rows only computes, and clearBirthdays
 * removes this till's rows. The installation's clock fixes today; birthdayWindow and todayLabel
 * move it to reach lunar-calendar edge cases.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/export/grid_footer.h"
#include "core/reports/birthday_window.h"
#include "core/reports/member_reminders.h"
#include "core/store/database.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
using Kind = MemberReminders::Kind;

// Registers Kind with the meta-type system so it can be a QTest data column, read back with QFETCH
// in disabled and badThresholds.
Q_DECLARE_METATYPE(MemberReminders::Kind)

class TestMemberReminders : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void columnsAndFooters();
    void todayLabel();

    void birthdayWindow_data();
    void birthdayWindow();
    void unreadableBirthdaysSkipped();
    void staleRowsReplacedAndClosingEmpties();
    void rowsWriteNothing();
    void failedFillLeavesTableAsItWas();
    void tillsKeepTheirOwnRows();

    void disabled_data();
    void disabled();
    void keysMissingMeanThresholdOne();
    void badThresholds_data();
    void badThresholds();
    void balanceAndCounts();
    void validity_data();
    void validity();

private:
    // Builds the service over the installation's database, sysconfig path and test clock. Tests
    // call it after changing config or the clock, and tillsKeepTheirOwnRows keeps one instance
    // across till changes.
    MemberReminders reminders()
    {
        return MemberReminders(m_home->db(), m_home->context().installation().sysconfigPath(),
                               m_home->clock());
    }
    // Binds values by position. A failing QVERIFY2 returns from this helper only, so the test is
    // marked failed while the caller goes on.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(m_home->db());
        QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text()));
        for (int i = 0; i < values.size(); ++i) {
            query.bindValue(i, values.at(i));
        }
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    // Every member gets the same level, card type, sex, phone, email, address and opening date.
    // CName1 is 顾客 plus the number, so B0129 gives 顾客B0129. balanceFen goes to Balance in fen and
    // counts goes to Budget1. The default validity of 2099/12/31 keeps a member out of the short
    // validity windows used here.
    void member(const QString& number, const QString& birthday, qint64 balanceFen = 0,
                qint64 counts = 0, const QString& validity = u"2099/12/31"_s)
    {
        exec(
            u"INSERT INTO CustomerInfo (CardsName1, CName1, Levels, CardsType1, sex1, Birthday1, "
            "TEL1, Email1, Add1, Balance, Budget1, ActivationDate1, Validity1) "
            "VALUES (?, ?, '普通', '储值卡', '男', ?, '13800000000', 'a@b.cn', '某地', ?, ?, "
            "'2010/01/01', ?)"_s,
            QVariantList{number, QString(u"顾客"_s + number), birthday, balanceFen, counts,
                         validity});
    }
    // A row of this till's birthday list, as a crash with the screen open
    // leaves it.
    void staleRow(const QString& number, const QString& name = {}, const QString& birthday = {})
    {
        // Tags the row with the database's current till name, so the service treats it as this
        // till's leftover that a fill must replace or delete.
        exec(
            u"INSERT INTO MemberBirthdayReminder (CardsName1, CName1, Birthday1, TillName) "
            "VALUES (?, ?, ?, ?)"_s,
            {number, name, birthday, Database::tillName(m_home->db())});
    }
    // Counts every till's rows, not only the current one's.
    qint64 scratchRows()
    {
        return m_home->scalar(u"SELECT COUNT(*) FROM MemberBirthdayReminder"_s).toLongLong();
    }
    // Every till's rows of the scratch table, in table order.
    QStringList scratchNumbers()
    {
        QSqlQuery query(m_home->db());
        // On a failed query the list holds just the error text, so the following QCOMPARE fails
        // and prints it.
        if (!query.exec(u"SELECT CardsName1 FROM MemberBirthdayReminder ORDER BY rowid"_s)) {
            return {query.lastError().text()};
        }
        QStringList numbers;
        while (query.next()) {
            numbers << query.value(0).toString();
        }
        return numbers;
    }
    // Reads one field from each row in row order as text, so a compare checks both which members
    // appear and in what order.
    static QStringList column(const GridRows& rows, const QString& field)
    {
        QStringList values;
        for (int row = 0; row < rows.rowCount(); ++row) {
            values << rows.value(row, field).toString();
        }
        return values;
    }

    // Created in init and destroyed in cleanup, so no table rows, config or clock setting carry
    // from one test to the next.
    std::unique_ptr<TempInstallation> m_home;
};

void TestMemberReminders::init()
{
    m_home = std::make_unique<TempInstallation>();
    // A failure here fails the test before its body runs.
    QVERIFY(m_home->isValid());
}

void TestMemberReminders::cleanup()
{
    m_home.reset();
}

void TestMemberReminders::columnsAndFooters()
{
    // Joins the titles with spaces, so one compare pins both the titles and their order for a
    // kind.
    const auto titles = [](Kind kind) {
        QStringList list;
        for (const GridColumn& column : MemberReminders::columns(kind)) {
            list << column.title;
        }
        return list.join(u' ');
    };
    QCOMPARE(titles(Kind::Birthday),
             u"会员编号 顾客姓名 会员级别 卡片类型 性别 会员生日 联系电话 电子邮箱 开卡日期 "
             "有效期至 顾客地址"_s);
    QCOMPARE(titles(Kind::Balance),
             u"会员编号 顾客姓名 会员级别 卡片类型 性别 会员余额 会员生日 证件号码 联系电话 "
             "电子邮件 开卡日期 有效期至 顾客地址"_s);
    QCOMPARE(titles(Kind::Times),
             u"会员编号 顾客姓名 会员级别 卡片类型 性别 会员余次 会员生日 证件号码 联系电话 "
             "电子邮箱 开卡日期 有效期至 顾客地址"_s);
    QCOMPARE(titles(Kind::Valid),
             u"会员编号 顾客姓名 会员级别 卡片类型 性别 开卡日期 有效期至 联系电话 电子邮箱 "
             "会员生日 证件号码 顾客地址 用户备注"_s);
    QCOMPARE(MemberReminders::frozenColumns(Kind::Birthday), 6);
    QCOMPARE(MemberReminders::frozenColumns(Kind::Balance), 6);
    QCOMPARE(MemberReminders::frozenColumns(Kind::Valid), 7);

    // Both balances, 10.50 and 49.90 yuan, are at or below the 50 yuan threshold, so both are
    // listed. Their sum of 60.40 appears as 60.4 in the sixth footer cell, under 会员余额, after the
    // record count and the 总计: label.
    member(u"A1"_s, {}, 1050);
    member(u"A2"_s, {}, 4990);
    m_home->setConfig(SysconfigKeys::RemindContent::BalanceCondition, u"50"_s);
    const Result<GridRows> rows = reminders().fill(Kind::Balance);
    QVERIFY(rows);
    const GridColumns columns = MemberReminders::columns(Kind::Balance);
    const QStringList footer =
        GridFooter::texts(columns, MemberReminders::footer(Kind::Balance), *rows);
    QCOMPARE(footer.mid(0, 6), (QStringList{u"记录数:"_s, u"2"_s, {}, {}, u"总计:"_s, u"60.4"_s}));
    // An empty GridRows carrying only two fields: the birthday footer still counts, giving 0, and
    // has no total cell among its first five.
    const QStringList birthdayFooter = GridFooter::texts(
        MemberReminders::columns(Kind::Birthday), MemberReminders::footer(Kind::Birthday),
        GridRows(QStringList{u"CardsName1"_s, u"CName1"_s}));
    QCOMPARE(birthdayFooter.mid(0, 5), (QStringList{u"记录数:"_s, u"0"_s, {}, {}, {}}));
}

void TestMemberReminders::todayLabel()
{
    // The default clock's date reads as lunar 2014, fourth month, day 14.
    QCOMPARE(reminders().todayLabel(), u"今天是：农历 2014年4月14 日"_s);
    m_home->clock().set(QDateTime(QDate(2017, 7, 27), QTime(8, 0)));
    // 2017-07-27 falls in a leap sixth month, marked (闰), and day five is written 初5.
    QCOMPARE(reminders().todayLabel(), u"今天是：农历 2017年6月(闰)初5 日"_s);
    m_home->clock().set(QDateTime(QDate(2051, 3, 1), QTime(8, 0)));
    // A date past the lunar table gives the out-of-range text in place of a date.
    QCOMPARE(reminders().todayLabel(), u"今天是：输入越界 日"_s);
}

void TestMemberReminders::birthdayWindow_data()
{
    // today is the Gregorian clock date. days is the BirthdayCondition text: how many days past
    // today's lunar month/day the window reaches, compared with the month/day of each stored
    // birthday.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QStringList>("listed");  // month/day of Birthday1, soonest first
    QTest::addColumn<QStringList>("notListed");

    // Lunar 1/29 plus three days runs from 1/29 to 2/01, counted with January's 31 days, so stored
    // 01/30 and 01/31 are both inside the window.
    QTest::newRow("lunar 1/29, N 3: Gregorian month lengths")
        << QDate(2014, 2, 28) << u"3"_s << QStringList{u"01/29"_s, u"01/31"_s, u"02/01"_s}
        << QStringList{u"01/28"_s, u"02/02"_s};
    // The window wraps from 12/31 to 01/01. 12/28 plus five days ends at 01/02, and rows are
    // listed in window order, not month order.
    QTest::newRow("lunar 2013/12/28, N 5: across the year end")
        << QDate(2014, 1, 28) << u"5"_s << QStringList{u"12/28"_s, u"12/31"_s, u"01/02"_s}
        << QStringList{u"12/27"_s, u"01/03"_s};
    // Today lunar 2/28 with N 1 reaches 03/01 because 2/28 is read as February's last day. Stored
    // 02/29 and 02/30 fall on that same day and are listed with it.
    QTest::newRow("lunar 2/28, N 1: 2/29 and 2/30 as the last day of February")
        << QDate(2014, 3, 28) << u"1"_s
        << QStringList{u"02/28"_s, u"02/29"_s, u"02/30"_s, u"03/01"_s}
        << QStringList{u"02/27"_s, u"03/02"_s};
    // Today lunar 2/30 is moved to February's last day, giving the same window as the row above.
    QTest::newRow("lunar 2/30, N 1: starts on the last day of February")
        << QDate(2014, 3, 30) << u"1"_s
        << QStringList{u"02/28"_s, u"02/29"_s, u"02/30"_s, u"03/01"_s}
        << QStringList{u"02/27"_s, u"03/02"_s};
    // In 2020 February ends on 2/29, so a window of today's 2/29 alone lists 02/29 and 02/30 but
    // not 02/28.
    QTest::newRow("lunar 2/29 of a leap year, N 0")
        << QDate(2020, 3, 22) << u"0"_s << QStringList{u"02/29"_s, u"02/30"_s}
        << QStringList{u"02/28"_s, u"03/01"_s};
    // A window starting in the leap sixth month matches stored 06/05 just as the ordinary sixth
    // month does in the next row, and 07/05 stays out.
    QTest::newRow("leap month 6/5, N 0") << QDate(2017, 7, 27) << u"0"_s << QStringList{u"06/05"_s}
                                         << QStringList{u"06/04"_s, u"06/06"_s, u"07/05"_s};
    QTest::newRow("ordinary month 6/5, N 0")
        << QDate(2017, 6, 28) << u"0"_s << QStringList{u"06/05"_s}
        << QStringList{u"06/04"_s, u"07/05"_s};
    // 400 days covers more than a year, yet each member appears once: starting at today's 04/14,
    // through 12/31, then from 01/01 to 04/13.
    QTest::newRow("a year and more lists everyone once")
        << QDate(2014, 5, 12) << u"400"_s
        << QStringList{u"04/14"_s, u"12/31"_s, u"01/01"_s, u"02/29"_s, u"04/13"_s} << QStringList{};
    // When today is past the lunar table nobody is listed, and fill still succeeds.
    QTest::newRow("today after the table")
        << QDate(2051, 2, 11) << u"30"_s << QStringList{} << QStringList{u"01/01"_s, u"12/31"_s};
}

void TestMemberReminders::birthdayWindow()
{
    QFETCH(QDate, today);
    QFETCH(QString, days);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, notListed);

    m_home->clock().set(QDateTime(today, QTime(10, 0)));
    m_home->setConfig(SysconfigKeys::RemindContent::BirthdayCondition, days);
    // Inserted in reverse so that the order shown is not the table's.
    QStringList all = listed + notListed;
    std::reverse(all.begin(), all.end());
    for (const QString& monthDay : all) {
        // The number is B plus month and day without the slash, so 01/29 gives B0129 and the name
        // 顾客B0129, which the copied-name check below rebuilds.
        member(u"B"_s + QString(monthDay).remove(u'/'), u"1980/"_s + monthDay);
    }
    const Result<GridRows> rows = reminders().fill(Kind::Birthday);
    QVERIFY(rows);
    QStringList shown;
    for (const QString& birthday : column(*rows, u"Birthday1"_s)) {
        // Drops the 1980/ prefix, leaving the MM/dd form the data rows use.
        shown << birthday.mid(5);
    }
    QCOMPARE(shown, listed);
    // fill writes exactly one scratch row per listed member and none for the others.
    QCOMPARE(scratchRows(), qint64(listed.size()));
    if (!listed.isEmpty()) {
        // Copied from the member's row.
        QCOMPARE(m_home
                     ->scalar(u"SELECT CName1 FROM MemberBirthdayReminder WHERE Birthday1 = ?"_s,
                              {QVariant(u"1980/"_s + listed.first())})
                     .toString(),
                 u"顾客B"_s + QString(listed.first()).remove(u'/'));
    }
}

void TestMemberReminders::unreadableBirthdaysSkipped()
{
    // Today is lunar 4/14 and the default window reaches 04/15. Only OK has a full yyyy/MM/dd date
    // in it: E2 lacks zero padding, E3 is not a real date, E4 has no separators and E1 is empty.
    member(u"E1"_s, {});
    member(u"E2"_s, u"1980/4/14"_s);
    member(u"E3"_s, u"1980/04/31"_s);
    member(u"E4"_s, u"19800414"_s);
    // The right month and day, but not a date throughout.
    member(u"E6"_s, u"19x0/04/14"_s);
    member(u"E7"_s, u"1980/04/14 "_s);
    member(u"E8"_s, u"1980-04/14"_s);
    member(u"OK"_s, u"1979/04/14"_s);
    // E5 is inserted without Birthday1, leaving it null; it must be skipped without failing the
    // fill.
    exec(u"INSERT INTO CustomerInfo (CardsName1, CName1) VALUES ('E5', 'null birthday')"_s);
    const Result<GridRows> rows = reminders().fill(Kind::Birthday);
    QVERIFY(rows);
    QCOMPARE(column(*rows, u"CardsName1"_s), QStringList{u"OK"_s});
}

void TestMemberReminders::staleRowsReplacedAndClosingEmpties()
{
    // With the default one-day window, T1 and T2 are listed, while T3, a day later, is not.
    member(u"T1"_s, u"1980/04/14"_s);
    member(u"T2"_s, u"1980/04/15"_s);
    member(u"T3"_s, u"1980/04/16"_s);
    // Left by a crash with the screen open.
    staleRow(u"T1"_s, u"顾客T1"_s, u"1980/04/14"_s);
    staleRow(u"X9"_s, u"旧"_s, u"1980/01/01"_s);
    // One instance serves the fill, the clear and the refill.
    const MemberReminders service = reminders();
    const Result<GridRows> first = service.fill(Kind::Birthday);
    QVERIFY(first);
    // The stale X9 row is gone and the stale T1 row is replaced, not duplicated, leaving two rows.
    QCOMPARE(column(*first, u"CardsName1"_s), (QStringList{u"T1"_s, u"T2"_s}));
    QCOMPARE(scratchRows(), 2);
    // The stale T1 row had no TEL1 or Validity1. Finding both shows the row was rewritten from the
    // member's full record.
    QCOMPARE(m_home
                 ->scalar(u"SELECT COUNT(*) FROM MemberBirthdayReminder WHERE CardsName1 = "
                          "'T1' AND TEL1 = '13800000000' AND Validity1 = '2099/12/31'"_s)
                 .toInt(),
             1);
    // clearBirthdays removes this till's rows, and a later fill lists and writes the same two
    // again.
    QVERIFY(service.clearBirthdays());
    QCOMPARE(scratchRows(), 0);
    const Result<GridRows> again = service.fill(Kind::Birthday);
    QVERIFY(again);
    QCOMPARE(again->rowCount(), 2);
    QCOMPARE(scratchRows(), 2);
}

void TestMemberReminders::rowsWriteNothing()
{
    member(u"T1"_s, u"1980/04/14"_s);
    staleRow(u"X9"_s);
    // rows lists T1 without touching the scratch table: the stale X9 row is neither deleted nor
    // joined by T1.
    const Result<GridRows> rows = reminders().rows(Kind::Birthday);
    QVERIFY(rows);
    QCOMPARE(column(*rows, u"CardsName1"_s), QStringList{u"T1"_s});
    QCOMPARE(scratchNumbers(), QStringList{u"X9"_s});
}

void TestMemberReminders::failedFillLeavesTableAsItWas()
{
    member(u"T1"_s, u"1980/04/14"_s);
    member(u"T2"_s, u"1980/04/15"_s);
    staleRow(u"X9"_s);
    // Installs a failure named broken on INSERT into the scratch table when the new row's
    // CardsName1 is T2. T1 is written first in window order, so the fill fails part way.
    QVERIFY(injectFailure(m_home->db(), u"broken"_s, u"INSERT"_s, u"MemberBirthdayReminder"_s,
                          u"NEW.CardsName1 = 'T2'"_s));
    const Result<GridRows> rows = reminders().fill(Kind::Birthday);
    QVERIFY(rows.isError());
    // The refusal message starts with the read-failure prefix and carries the injected error text.
    QVERIFY(rows.refusal().message.startsWith(u"会员提醒列表读取失败"_s));
    QVERIFY(rows.refusal().message.contains(u"injected broken"_s));
    // Neither the delete nor T1's row stands.
    QCOMPARE(scratchNumbers(), QStringList{u"X9"_s});
}

// Tills sharing one database each fill, list and empty only their own
// birthday rows.
void TestMemberReminders::tillsKeepTheirOwnRows()
{
    member(u"T1"_s, u"1980/04/14"_s);
    Database& database = m_home->context().database();
    const MemberReminders service = reminders();
    // Each fill uses the till name current at the call, though the service was built before the
    // change.
    database.setTillName(u"东门"_s);
    // Only T1 exists yet, so the east till stores a single row.
    QCOMPARE(service.fill(Kind::Birthday)->rowCount(), 1);
    member(u"T2"_s, u"1980/04/15"_s);
    database.setTillName(u"西门"_s);
    const Result<GridRows> west = service.fill(Kind::Birthday);
    QVERIFY(west);
    QCOMPARE(column(*west, u"CardsName1"_s), (QStringList{u"T1"_s, u"T2"_s}));
    // In rowid order: the east till's single T1 row first, then the west till's T1 and T2.
    QCOMPARE(scratchNumbers(), (QStringList{u"T1"_s, u"T1"_s, u"T2"_s}));

    database.setTillName(u"东门"_s);
    const Result<GridRows> east = service.fill(Kind::Birthday);
    QVERIFY(east);
    QCOMPARE(column(*east, u"CardsName1"_s), (QStringList{u"T1"_s, u"T2"_s}));
    // The east refill deleted its own single row and wrote two, so each till now holds two.
    QCOMPARE(scratchRows(), 4);
    // Clearing as the east till leaves both west rows in place.
    QVERIFY(service.clearBirthdays());
    QCOMPARE(scratchNumbers(), (QStringList{u"T1"_s, u"T2"_s}));
    QCOMPARE(m_home
                 ->scalar(u"SELECT COUNT(*) FROM MemberBirthdayReminder WHERE TillName = ?"_s,
                          {u"西门"_s})
                 .toInt(),
             2);
}

void TestMemberReminders::disabled_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("value");
    // Each kind gets two rows, threshold 0 and threshold abc, with the kind switched off in both.
    for (const Kind kind : MemberReminders::kinds()) {
        QTest::addRow("%s off", qPrintable(MemberReminders::name(kind))) << kind << u"0"_s;
        // Off wins over a threshold that would be refused.
        QTest::addRow("%s off, bad threshold", qPrintable(MemberReminders::name(kind)))
            << kind << u"abc"_s;
    }
}

void TestMemberReminders::disabled()
{
    QFETCH(Kind, kind);
    QFETCH(QString, value);
    // If its kind were enabled, D1 would match each one: birthday on today's lunar 04/14, a 100
    // fen balance, one count left and validity ending today.
    member(u"D1"_s, u"1980/04/14"_s, 100, 1, u"2014/05/12"_s);
    staleRow(u"X9"_s);
    m_home->setConfig(MemberReminders::keys(kind).enabled, u"0"_s);
    m_home->setConfig(MemberReminders::keys(kind).threshold, value);
    const Result<GridRows> rows = reminders().fill(kind);
    QVERIFY(rows);
    // A disabled kind yields an empty list, not a refusal, and leaves the stale X9 row in place;
    // todayLabel is unaffected.
    QCOMPARE(rows->rowCount(), 0);
    QCOMPARE(scratchRows(), 1);
    QCOMPARE(reminders().todayLabel(), u"今天是：农历 2014年4月14 日"_s);
}

void TestMemberReminders::keysMissingMeanThresholdOne()
{
    // Today 2014/05/12 is lunar 4/14.
    member(u"M1"_s, u"1980/04/14"_s, 0, 0, u"2014/05/11"_s);
    member(u"M2"_s, u"1980/04/15"_s, 100, 1, u"2014/05/12"_s);
    member(u"M3"_s, u"1980/04/16"_s, 101, 2, u"2014/05/13"_s);
    member(u"M4"_s, u"1980/04/13"_s, 50, 1, u"2014/05/14"_s);
    const MemberReminders service = reminders();
    const auto numbers = [&service](Kind kind) {
        const Result<GridRows> rows = service.fill(kind);
        return rows ? column(*rows, u"CardsName1"_s) : QStringList{rows.refusal().message};
    };
    // Birthday window of today 04/14 and the next day 04/15, so M4 (a day back) and M3 (two days
    // on) stay out.
    QCOMPARE(numbers(Kind::Birthday), (QStringList{u"M1"_s, u"M2"_s}));
    // Balance above zero and at most one yuan, ascending: M4 with 50 fen, then M2 with 100. M1's
    // zero and M3's 101 are left out.
    QCOMPARE(numbers(Kind::Balance), (QStringList{u"M4"_s, u"M2"_s}));
    // Count above zero and at most one: M2 and M4 both have 1 and appear in table order, while
    // M1's 0 and M3's 2 are left out.
    QCOMPARE(numbers(Kind::Times), (QStringList{u"M2"_s, u"M4"_s}));
    // Validity from today to tomorrow: M2 ends 05/12 and M3 ends 05/13. M1 has already expired and
    // M4 is two days off.
    QCOMPARE(numbers(Kind::Valid), (QStringList{u"M2"_s, u"M3"_s}));
}

void TestMemberReminders::badThresholds_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("threshold");
    // The refused texts are: empty, non-numeric, negative, nine digits where eight are accepted,
    // SQL-like text, a decimal and a full-width digit.
    const QStringList bad{u""_s,         u"abc"_s, u"-1"_s, u"123456789"_s,
                          u"1 OR 1=1"_s, u"2.5"_s, u"５"_s};
    for (const Kind kind : MemberReminders::kinds()) {
        for (const QString& text : bad) {
            QTest::addRow("%s '%s'", qPrintable(MemberReminders::name(kind)), qPrintable(text))
                << kind << text;
        }
    }
}

void TestMemberReminders::badThresholds()
{
    QFETCH(Kind, kind);
    QFETCH(QString, threshold);
    member(u"D1"_s, u"1980/04/14"_s, 100, 1, u"2014/05/12"_s);
    staleRow(u"X9"_s);
    m_home->setConfig(MemberReminders::keys(kind).threshold, threshold);
    // Both results are built before the loop runs, so fill and rows are each checked against the
    // same refusal.
    for (const Result<GridRows>& rows : {reminders().fill(kind), reminders().rows(kind)}) {
        QVERIFY(rows.isRefused());
        QCOMPARE(rows.refusal().message, u"提醒条件设置错误, 请在系统参数配置中重新设置!"_s);
    }
    // A refused fill leaves the stale X9 row untouched.
    QCOMPARE(scratchRows(), 1);
}

void TestMemberReminders::balanceAndCounts()
{
    // With 50 yuan and 5 counts, only those above zero and at or below the threshold are listed.
    // Z0 and NEG fall out at the bottom, and HIGH, at 5001 fen or 6 counts, at the top.
    member(u"Z0"_s, {}, 0, 0);
    member(u"NEG"_s, {}, -500, -1);
    member(u"EQ"_s, {}, 5000, 5);
    member(u"LOW"_s, {}, 1, 1);
    member(u"HIGH"_s, {}, 5001, 6);
    m_home->setConfig(SysconfigKeys::RemindContent::BalanceCondition, u"50"_s);
    // Leading zeros are accepted: 00000005 reads as 5.
    m_home->setConfig(SysconfigKeys::RemindContent::TimeCondition, u"00000005"_s);
    const Result<GridRows> balance = reminders().fill(Kind::Balance);
    QVERIFY(balance);
    QCOMPARE(column(*balance, u"CardsName1"_s), (QStringList{u"LOW"_s, u"EQ"_s}));
    // Balance comes back in fen, 5000, not converted to yuan.
    QCOMPARE(balance->value(1, u"Balance"_s).toLongLong(), 5000);
    const Result<GridRows> times = reminders().fill(Kind::Times);
    QVERIFY(times);
    QCOMPARE(column(*times, u"CardsName1"_s), (QStringList{u"LOW"_s, u"EQ"_s}));
    // The largest threshold: a hundred million yuan less a fen is not reached.
    m_home->setConfig(SysconfigKeys::RemindContent::BalanceCondition, u"99999999"_s);
    // Only Z0 and NEG stay out, so three of the five are listed.
    QCOMPARE(reminders().fill(Kind::Balance)->rowCount(), 3);
}

void TestMemberReminders::validity_data()
{
    QTest::addColumn<QString>("days");
    QTest::addColumn<QStringList>("listed");
    // days is ValidCondition: validity dates from today, 2014/05/12, through today plus days are
    // listed, earliest first.
    QTest::newRow("0: today only") << u"0"_s << QStringList{u"V0"_s};
    QTest::newRow("2") << u"2"_s << QStringList{u"V0"_s, u"V1"_s, u"V2"_s};
    // A huge day count would run past 9999/12/31, so the end stops there and VMAX is still
    // included. PAST and NONE are listed in no row.
    QTest::newRow("end capped at 9999/12/31")
        << u"99999999"_s << QStringList{u"V0"_s, u"V1"_s, u"V2"_s, u"V3"_s, u"VMAX"_s};
}

void TestMemberReminders::validity()
{
    QFETCH(QString, days);
    QFETCH(QStringList, listed);
    // Inserted latest first, so the expected earliest-first order proves sorting rather than table
    // order.
    member(u"VMAX"_s, {}, 0, 0, u"9999/12/31"_s);
    member(u"V3"_s, {}, 0, 0, u"2014/05/15"_s);
    member(u"V2"_s, {}, 0, 0, u"2014/05/14"_s);
    member(u"V1"_s, {}, 0, 0, u"2014/05/13"_s);
    member(u"V0"_s, {}, 0, 0, u"2014/05/12"_s);
    member(u"PAST"_s, {}, 0, 0, u"2014/05/11"_s);
    member(u"NONE"_s, {}, 0, 0, {});
    m_home->setConfig(SysconfigKeys::RemindContent::ValidCondition, days);
    const Result<GridRows> rows = reminders().fill(Kind::Valid);
    QVERIFY(rows);
    QCOMPARE(column(*rows, u"CardsName1"_s), listed);
}

QTEST_GUILESS_MAIN(TestMemberReminders)
#include "tst_member_reminders.moc"
