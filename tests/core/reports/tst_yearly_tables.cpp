/*
 * Tests the yearly report tables of both kinds, money and counts, each against a new temporary
 * installation made before every test and every data row. Each test puts source rows into the
 * shop's record tables with plain SQL. It then calls either fill, which also stores twelve month
 * rows in the kind's scratch table for the current till, or compute, which only returns them. The
 * private helpers read the scratch table back to check what fill stored, replaced or emptied.
 * Footers and cell texts go through the export grid helpers, and the failure path goes through an
 * injected insert failure.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/export/grid_cell.h"
#include "core/export/grid_footer.h"
#include "core/reports/yearly_tables.h"
#include "core/store/database.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
using Kind = YearlyTables::Kind;

// Lets QTest data columns and QFETCH carry the report kind.
Q_DECLARE_METATYPE(YearlyTables::Kind)

class TestYearlyTables : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void silentYear_data();
    void silentYear();
    void oneSourceRow_data();
    void oneSourceRow();
    void sumsAreExact();
    void footers();
    void fillReplacesAndComputeWritesNothing();
    void failedInsertLeavesNothing_data();
    void failedInsertLeavesNothing();
    void yearsKeptInRange();
    void tillsKeepTheirOwnRows_data();
    void tillsKeepTheirOwnRows();

private:
    // The rows of a case run for each table.
    static void bothKinds();
    // Runs one statement on the installation's database. On failure the current test fails with
    // the statement as its message. Being a QVERIFY2 inside a helper, it returns only from the
    // helper, not from the calling test.
    void exec(const QString& sql)
    {
        QSqlQuery query(m_home->db());
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }
    // The Months of the scratch table's rows, every till's, in table order.
    QStringList storedMonths(Kind kind)
    {
        // A query error comes back as the list's only element, so the comparison that uses it
        // prints the error.
        QSqlQuery query(m_home->db());
        if (!query.exec(u"SELECT Months FROM "_s + YearlyTables::scratchTable(kind) +
                        u" ORDER BY rowid"_s)) {
            return {query.lastError().text()};
        }
        QStringList months;
        while (query.next()) {
            months << query.value(0).toString();
        }
        return months;
    }
    // Sums MemberDeposit over every row of SalesYearList, whichever till wrote it; the fill test
    // reads it as the money table's stored total.
    qint64 depositSum()
    {
        return m_home->scalar(u"SELECT SUM(MemberDeposit) FROM SalesYearList"_s).toLongLong();
    }
    // Counts the scratch rows of every till, not only the current one.
    qint64 scratchRows(Kind kind)
    {
        return m_home->scalar(u"SELECT COUNT(*) FROM "_s + YearlyTables::scratchTable(kind))
            .toLongLong();
    }

    // Replaced in init and dropped in cleanup, so no test or data row sees another's rows.
    std::unique_ptr<TempInstallation> m_home;
};

void TestYearlyTables::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
}

void TestYearlyTables::cleanup()
{
    m_home.reset();
}

void TestYearlyTables::bothKinds()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("money") << Kind::Money;
    QTest::newRow("counts") << Kind::Counts;
}

void TestYearlyTables::silentYear_data()
{
    bothKinds();
}

void TestYearlyTables::silentYear()
{
    QFETCH(Kind, kind);
    // Activity in the years around must not leak in.
    exec(
        u"INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES "
        "('A1', 500, '2013/12/31'), ('A1', 700, '2015/01/01')"_s);
    // Covers the walk-in card '-' as well as a member card, on both sides of 2014.
    exec(
        u"INSERT INTO ConsumerTimeRecord (CardName1, CTimes, QueryDate) VALUES "
        "('A1', 2, '2013/12/31'), ('-', 1, '2015/01/01')"_s);

    YearlyTables tables(m_home->db(), kind);
    const Result<GridRows> rows = tables.fill(2014);
    QVERIFY(rows.ok());
    // A year with no activity still yields twelve rows, one for each month.
    QCOMPARE(rows->rowCount(), 12);
    QStringList fields;
    for (const GridColumn& column : YearlyTables::columns(kind)) {
        fields << column.field;
    }
    QCOMPARE(rows->fields(), fields);
    for (int row = 0; row < 12; ++row) {
        // Column 0 holds the month label, "1月份" up to "12月份"; every other column is a value.
        QCOMPARE(rows->at(row, 0).toString(), u"%1月份"_s.arg(row + 1));
        for (int column = 1; column < rows->columnCount(); ++column) {
            QCOMPARE(rows->at(row, column).toLongLong(), qint64(0));
        }
    }
    QCOMPARE(scratchRows(kind), qint64(12));
    QCOMPARE(storedMonths(kind).join(u','),
             u"1月份,2月份,3月份,4月份,5月份,6月份,7月份,8月份,9月份,10月份,11月份,12月份"_s);
    // Builds "WHERE <second field> + <third field> + ... <> 0" from every field but Months, so any
    // stored nonzero value would be counted.
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM "_s + YearlyTables::scratchTable(kind) +
                            u" WHERE "_s + rows->fields().mid(1).join(u" + "_s) + u" <> 0"_s),
             QVariant(0));
}

// One source row, and where it lands: the month and column, or nowhere.
void TestYearlyTables::oneSourceRow_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("insert");
    QTest::addColumn<int>("month");  // 0: counted nowhere
    QTest::addColumn<QString>("field");
    QTest::addColumn<qint64>("value");

    const QString deposit = u"INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES "_s;
    const QString sale =
        u"INSERT INTO ConsumerRecord (MemberCode, MemberName, PaidMoney, QueryDate) VALUES "_s;
    const QString recharge =
        u"INSERT INTO Prepaid (MemberNo1, Times1, Amounts1, QueryDate) VALUES "_s;
    const QString use = u"INSERT INTO ConsumerTimeRecord (CardName1, CTimes, QueryDate) VALUES "_s;

    // The dates sit on month edges, so a row must land by its calendar month: 2014/01/31 in
    // January, 2014/02/01 in February.
    QTest::newRow("deposit on the last day of January")
        << Kind::Money << deposit + u"('A1', 1250, '2014/01/31')"_s << 1 << u"MemberDeposit"_s
        << qint64(1250);
    QTest::newRow("deposit on the first of February")
        << Kind::Money << deposit + u"('A1', 50, '2014/02/01')"_s << 2 << u"MemberDeposit"_s
        << qint64(50);
    QTest::newRow("deposit on new year's eve")
        << Kind::Money << deposit + u"('A1', 800, '2014/12/31')"_s << 12 << u"MemberDeposit"_s
        << qint64(800);
    // A negative Cash is a withdrawal and is added to no column, not even as a negative deposit.
    QTest::newRow("withdrawal") << Kind::Money << deposit + u"('A1', -3000, '2014/03/05')"_s << 0
                                << QString() << qint64(0);
    QTest::newRow("count recharge money")
        << Kind::Money << recharge + u"('A1', 10, 9950, '2014/04/30')"_s << 4 << u"MemberTDeposit"_s
        << qint64(9950);
    // In the money kind the column comes from MemberCode and MemberName together: '-' with '计次消费'
    // gives TimeMoney, '-' with '非会员制' gives ConsumerMoney, and a real code gives MConsumerMoney.
    QTest::newRow("non-member count consumption money")
        << Kind::Money << sale + u"('-', '计次消费', 1500, '2014/05/12')"_s << 5 << u"TimeMoney"_s
        << qint64(1500);
    QTest::newRow("non-member sale")
        << Kind::Money << sale + u"('-', '非会员制', 2050, '2014/06/01')"_s << 6
        << u"ConsumerMoney"_s << qint64(2050);
    QTest::newRow("member sale") << Kind::Money << sale + u"('A1', '张三', 3000, '2014/07/15')"_s
                                 << 7 << u"MConsumerMoney"_s << qint64(3000);
    // A member's count consumption paid in money is still a member sale.
    QTest::newRow("member named like the count consumption")
        << Kind::Money << sale + u"('A1', '计次消费', 100, '2014/08/15')"_s << 8
        << u"MConsumerMoney"_s << qint64(100);
    // A member code with the walk-in name, or '-' with any other name, matches no rule and is
    // counted nowhere.
    QTest::newRow("member code with the walk-in name")
        << Kind::Money << sale + u"('A1', '非会员制', 100, '2014/08/15')"_s << 0 << QString()
        << qint64(0);
    QTest::newRow("no card under another name")
        << Kind::Money << sale + u"('-', '张三', 100, '2014/08/15')"_s << 0 << QString()
        << qint64(0);
    QTest::newRow("sale of the year before")
        << Kind::Money << sale + u"('A1', '张三', 100, '2013/12/31')"_s << 0 << QString()
        << qint64(0);

    // The same Prepaid row feeds both kinds: Times1 goes to MemberPTime in the count kind, and
    // Amounts1 to MemberTDeposit in the money kind.
    QTest::newRow("counts bought") << Kind::Counts << recharge + u"('A1', 12, 9950, '2014/01/31')"_s
                                   << 1 << u"MemberPTime"_s << qint64(12);
    QTest::newRow("member counts used")
        << Kind::Counts << use + u"('A1', 3, '2014/09/30')"_s << 9 << u"MemberCTime"_s << qint64(3);
    QTest::newRow("non-member counts used")
        << Kind::Counts << use + u"('-', 2, '2014/10/01')"_s << 10 << u"CTime"_s << qint64(2);
    QTest::newRow("counts of the next year")
        << Kind::Counts << use + u"('-', 2, '2015/01/01')"_s << 0 << QString() << qint64(0);
    // The money table does not count uses, the count table no money.
    QTest::newRow("uses in the money table")
        << Kind::Money << use + u"('A1', 3, '2014/09/30')"_s << 0 << QString() << qint64(0);
    QTest::newRow("sales in the count table")
        << Kind::Counts << sale + u"('-', '计次消费', 1500, '2014/05/12')"_s << 0 << QString()
        << qint64(0);
}

void TestYearlyTables::oneSourceRow()
{
    QFETCH(Kind, kind);
    QFETCH(QString, insert);
    QFETCH(int, month);
    QFETCH(QString, field);
    QFETCH(qint64, value);

    exec(insert);
    const Result<GridRows> rows = YearlyTables(m_home->db(), kind).compute(2014);
    QVERIFY(rows.ok());
    QCOMPARE(rows->rowCount(), 12);
    for (int row = 0; row < 12; ++row) {
        for (int column = 1; column < rows->columnCount(); ++column) {
            // Only the cell at the expected month and field may be nonzero. With month 0 no row
            // matches, so every cell must be zero.
            const bool here = row + 1 == month && rows->fields().at(column) == field;
            QCOMPARE(rows->at(row, column).toLongLong(), here ? value : qint64(0));
        }
    }
}

void TestYearlyTables::sumsAreExact()
{
    // 10 + 20.5 + 30 in one month; amounts a double could not hold
    // exactly in another.
    exec(
        u"INSERT INTO ConsumerRecord (MemberCode, MemberName, PaidMoney, QueryDate) VALUES "
        "('A1', '张三', 1000, '2014/03/01'), ('A2', '李四', 2050, '2014/03/15'), "
        "('A1', '张三', 3000, '2014/03/31'), "
        "('A3', '王五', 3000000000000001, '2014/11/02'), "
        "('A3', '王五', 3000000000000001, '2014/11/03'), "
        "('A3', '王五', 3000000000000001, '2014/11/30')"_s);
    const Result<GridRows> rows = YearlyTables(m_home->db(), Kind::Money).compute(2014);
    QVERIFY(rows.ok());
    // Row 2 is March: 1000 + 2050 + 3000 = 6050.
    QCOMPARE(rows->value(2, u"MConsumerMoney"_s).toLongLong(), qint64(6050));
    // Row 10 is November: three sales of 3000000000000001 sum to 9000000000000003 with no digit
    // lost.
    QCOMPARE(rows->value(10, u"MConsumerMoney"_s).toLongLong(), qint64(9000000000000003));
}

void TestYearlyTables::footers()
{
    exec(
        u"INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES "
        "('A1', 1250, '2014/01/31'), ('A1', 50, '2014/02/01'), ('A2', -500, '2014/02/02')"_s);
    exec(
        u"INSERT INTO ConsumerTimeRecord (CardName1, CTimes, QueryDate) VALUES "
        "('A1', 3, '2014/01/02'), ('A2', 4, '2014/12/02'), ('-', 1, '2014/06/06')"_s);

    const GridColumns money = YearlyTables::columns(Kind::Money);
    const Result<GridRows> moneyRows = YearlyTables(m_home->db(), Kind::Money).compute(2014);
    QVERIFY(moneyRows.ok());
    // MemberDeposit totals 1250 + 50 = 1300, shown as "13.00". The -500 withdrawal is left out,
    // and the empty money columns show ".00".
    const QStringList moneyFooter =
        GridFooter::texts(money, YearlyTables::footer(Kind::Money), *moneyRows);
    // "#.#0": two places, no 0 before the point.
    QCOMPARE(moneyFooter,
             (QStringList{u"总计(元):"_s, u"13.00"_s, u".00"_s, u".00"_s, u".00"_s, u".00"_s}));
    // Row 1, February, holds 50, which shows as ".50". Money is kept in hundredths and printed
    // without a leading zero.
    QCOMPARE(GridCell::text(money.at(1), moneyRows->value(1, u"MemberDeposit"_s)), u".50"_s);
    QCOMPARE(money.at(1).title, u"会员存款"_s);

    const GridColumns counts = YearlyTables::columns(Kind::Counts);
    const Result<GridRows> countRows = YearlyTables(m_home->db(), Kind::Counts).compute(2014);
    QVERIFY(countRows.ok());
    // Member uses are 3 + 4 = 7 and the walk-in use is 1. No counts were bought, so MemberPTime
    // totals 0.
    QCOMPARE(GridFooter::texts(counts, YearlyTables::footer(Kind::Counts), *countRows),
             (QStringList{u"总计:"_s, u"0"_s, u"7"_s, u"1"_s}));
    QStringList titles;
    for (const GridColumn& column : counts) {
        titles << column.title;
    }
    QCOMPARE(titles,
             (QStringList{u"月份"_s, u"会员充值次数"_s, u"会员消费次数"_s, u"非会员消费次数"_s}));
}

void TestYearlyTables::fillReplacesAndComputeWritesNothing()
{
    exec(
        u"INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES "
        "('A1', 100, '2013/05/05'), ('A1', 200, '2014/05/05')"_s);
    // Rows a crash left behind.
    QSqlQuery stale(m_home->db());
    QVERIFY(stale.prepare(
        u"INSERT INTO SalesYearList (Months, MemberDeposit, TillName) VALUES ('5月份', 999, ?)"_s));
    // The stale row carries the current till's name, so fill must treat it as its own and replace
    // it.
    stale.addBindValue(Database::tillName(m_home->db()));
    QVERIFY2(stale.exec(), qPrintable(stale.lastError().text()));

    YearlyTables tables(m_home->db(), Kind::Money);
    QVERIFY(tables.fill(2014).ok());
    QCOMPARE(scratchRows(Kind::Money), qint64(12));
    // The stale 999 is gone and only 2014's 200 remains; 2013's 100 is not counted.
    QCOMPARE(depositSum(), qint64(200));

    // The command line's reading leaves the open screen's rows alone.
    const Result<GridRows> before = tables.compute(2013);
    QVERIFY(before.ok());
    // Row 4 is May, holding 2013's deposit of 100.
    QCOMPARE(before->value(4, u"MemberDeposit"_s).toLongLong(), qint64(100));
    // compute left the stored 2014 rows untouched.
    QCOMPARE(depositSum(), qint64(200));

    QVERIFY(tables.fill(2013).ok());
    QCOMPARE(scratchRows(Kind::Money), qint64(12));
    // Filling another year replaces the till's twelve rows rather than adding twelve more.
    QCOMPARE(depositSum(), qint64(100));

    // Closing the screen.
    QVERIFY(tables.empty().ok());
    QCOMPARE(scratchRows(Kind::Money), qint64(0));
}

void TestYearlyTables::failedInsertLeavesNothing_data()
{
    bothKinds();
}

void TestYearlyTables::failedInsertLeavesNothing()
{
    QFETCH(Kind, kind);
    const QString table = YearlyTables::scratchTable(kind);
    YearlyTables tables(m_home->db(), kind);
    QVERIFY(tables.fill(2014).ok());

    // Makes the June insert fail, partway through the twelve rows of the next fill.
    QVERIFY(injectFailure(m_home->db(), u"stop"_s, u"INSERT"_s, table, u"NEW.Months = '6月份'"_s));
    const Result<GridRows> rows = tables.fill(2013);
    // A failed write is an error, set apart from the refusal that an out-of-range year gets.
    QVERIFY(rows.isError());
    QVERIFY2(rows.refusal().message.startsWith(YearlyTables::failedMessage()),
             qPrintable(rows.refusal().message));
    // Not a year without June, and not last year's rows either.
    QCOMPARE(scratchRows(kind), qint64(0));
}

void TestYearlyTables::yearsKeptInRange()
{
    // keptYear clamps a year into 1900..9999, for example 1899 to 1900 and 10000 to 9999.
    QCOMPARE(YearlyTables::keptYear(1899), 1900);
    QCOMPARE(YearlyTables::keptYear(1900), 1900);
    QCOMPARE(YearlyTables::keptYear(2014), 2014);
    QCOMPARE(YearlyTables::keptYear(10000), 9999);
    // The caption pads the year text with one space on each side.
    QCOMPARE(YearlyTables::frameCaption(2014), u" 2014年 "_s);

    YearlyTables tables(m_home->db(), Kind::Money);
    for (const int year : {1899, 10000}) {
        const Result<GridRows> rows = tables.fill(year);
        // fill refuses years outside 1900..9999 instead of clamping them, and writes no rows.
        QVERIFY(rows.isRefused());
        QCOMPARE(rows.refusal().message, YearlyTables::yearMessage());
    }
    QCOMPARE(scratchRows(Kind::Money), qint64(0));

    // The last year's end still falls inside its text bounds.
    exec(
        u"INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES ('A1', 10, '9999/12/31'), "
        "('A1', 20, '1900/01/01')"_s);
    // Row 11 is December: 9999/12/31 still falls inside the year 9999.
    QCOMPARE(tables.compute(9999)->value(11, u"MemberDeposit"_s).toLongLong(), qint64(10));
    // Row 0 is January: 1900/01/01 falls inside the first allowed year.
    QCOMPARE(tables.compute(1900)->value(0, u"MemberDeposit"_s).toLongLong(), qint64(20));
}

void TestYearlyTables::tillsKeepTheirOwnRows_data()
{
    bothKinds();
}

// Tills sharing one database each fill and empty only their own table.
void TestYearlyTables::tillsKeepTheirOwnRows()
{
    QFETCH(Kind, kind);
    // The till name is set on the installation's shared Database, and the same tables object picks
    // it up at each fill.
    Database& database = m_home->context().database();
    YearlyTables tables(m_home->db(), kind);
    database.setTillName(u"东门"_s);
    QVERIFY(tables.fill(2014).ok());
    database.setTillName(u"西门"_s);
    QVERIFY(tables.fill(2013).ok());
    // Twelve rows for 东门's 2014 and twelve for 西门's 2013.
    QCOMPARE(scratchRows(kind), qint64(24));
    QVERIFY(tables.fill(2014).ok());
    // Refilling as 西门 replaces only 西门's twelve rows.
    QCOMPARE(scratchRows(kind), qint64(24));
    QVERIFY(tables.empty().ok());
    // empty removes only the current till's rows, leaving 东门's twelve.
    QCOMPARE(scratchRows(kind), qint64(12));
    QCOMPARE(m_home
                 ->scalar(u"SELECT COUNT(*) FROM "_s + YearlyTables::scratchTable(kind) +
                              u" WHERE TillName = ?"_s,
                          {u"东门"_s})
                 .toLongLong(),
             qint64(12));
}

QTEST_GUILESS_MAIN(TestYearlyTables)
#include "tst_yearly_tables.moc"
