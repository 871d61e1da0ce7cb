/*
 * Checks Ranking for member spending, member deposits and product sales over a TempInstallation
 * owned by each test's Shop. Shop seeds the source tables. filled() runs fill for a date range,
 * reads the stored ranking back with rows and turns each row into a pipe-joined line, while
 * compute returns the same rows without writing. fill replaces the current till's rows in the
 * kind's scratch table, and rows, source, top and clear act on those rows only. Tests cover
 * inclusive date bounds, names taken from each range's first row, tie order, rollback of a failed
 * fill and reading in blocks with SQL totals.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/export/grid_footer.h"
#include "core/reports/rankings.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// Registers RankingKind so it can be a QTest data column read back with QFETCH.
Q_DECLARE_METATYPE(RankingKind)

namespace {

// Both bounds are inclusive: memberSpending counts sales dated on each one and drops those a day
// outside.
const QDate MayFirst(2014, 5, 1);
const QDate MayLast(2014, 5, 31);

// Each test builds its own Shop, so the installation and its tables live exactly as long as that
// test's scope.
struct Shop {
    TempInstallation home;

    // Binds values in list order with addBindValue. A failing QVERIFY2 returns from this helper
    // only, marking the test failed.
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(home.db());
        QVERIFY2(query.prepare(sql), qPrintable(query.lastError().text()));
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    // PaidMoney is in fen, and QueryDate is written as yyyy/MM/dd text, as in every test here.
    void sale(const QString& code, const QString& name, qint64 paidFen, const QString& date)
    {
        exec(
            u"INSERT INTO ConsumerRecord (MemberCode, MemberName, PaidMoney, QueryDate) "
            "VALUES (?, ?, ?, ?)"_s,
            {code, name, paidFen, date});
    }
    // Qs is the quantity and UnitPrice is in fen. The product ranking sums quantity and quantity
    // times price, so 2 at 300 plus 1 at 350 give 3 and 950.
    void line(const QString& code, const QString& name, const QString& unit, qint64 qs,
              qint64 priceFen, const QString& date)
    {
        exec(
            u"INSERT INTO ConsumerRecordList (ProCode, ProName, MeasurementUnit, Qs, UnitPrice, "
            "QueryDate) VALUES (?, ?, ?, ?, ?, ?)"_s,
            {code, name, unit, qs, priceFen, date});
    }
    void member(const QString& number, const QString& name)
    {
        exec(u"INSERT INTO CustomerInfo (CardsName1, CName1) VALUES (?, ?)"_s, {number, name});
    }
    // Cash is in fen and may be negative for a withdrawal.
    void deposit(const QString& number, qint64 cashFen, const QString& date)
    {
        exec(u"INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES (?, ?, ?)"_s,
             {number, cashFen, date});
    }
    // Counts every till's rows in the kind's scratch table, not only the current till's.
    qint64 stored(RankingKind kind)
    {
        return home.scalar(u"SELECT count(*) FROM "_s + Ranking::scratchTable(kind)).toLongLong();
    }
};

// Each row as "field|field|…", for compact comparisons.
QStringList lines(const GridRows& rows, const GridColumns& columns)
{
    // Cells follow the kind's column order, so a compare checks the column layout as well as the
    // values.
    QStringList out;
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList cells;
        for (const GridColumn& column : columns) {
            cells << rows.value(row, column.field).toString();
        }
        out << cells.join(u'|');
    }
    return out;
}

QStringList filled(Ranking& ranking, const QDate& from, const QDate& to)
{
    // A refused fill becomes one line starting with refused: and an unreadable rows result becomes
    // unreadable, so a failed compare shows which step broke.
    const Result<> fill = ranking.fill(from, to);
    if (!fill) {
        return {u"refused: "_s + fill.refusal().message};
    }
    const Result<GridRows> rows = ranking.rows();
    return rows ? lines(*rows, Ranking::columns(ranking.kind())) : QStringList{u"unreadable"_s};
}

}  // namespace

class TestRankings : public QObject {
    Q_OBJECT

private slots:
    void memberSpending()
    {
        Shop shop;
        // A1's three May sales sum to 1000 + 2050 + 3000 = 6050 fen, with both end days included.
        shop.sale(u"A1"_s, u"张三"_s, 1000, u"2014/05/01"_s);
        shop.sale(u"A1"_s, u"张三"_s, 2050, u"2014/05/15"_s);
        shop.sale(u"A1"_s, u"张三"_s, 3000, u"2014/05/31"_s);  // last day: in
        shop.sale(u"A1"_s, u"张三"_s, 9900, u"2014/06/01"_s);  // day after: out
        shop.sale(u"A1"_s, u"张三"_s, 9900, u"2014/04/30"_s);  // day before: out
        // Rows with the code - are left out of the ranking, whatever their amount.
        shop.sale(u"-"_s, u"非会员制"_s, 90000, u"2014/05/02"_s);
        shop.sale(u"-"_s, u"计次消费"_s, 90000, u"2014/05/02"_s);
        shop.sale(u"B2"_s, u"李四"_s, 50, u"2014/05/03"_s);

        Ranking ranking(shop.home.db(), RankingKind::MemberSpending);
        QCOMPARE(filled(ranking, MayFirst, MayLast),
                 QStringList({u"A1|张三|6050"_s, u"B2|李四|50"_s}));

        const GridRows rows = *ranking.rows();
        const QStringList footer =
            GridFooter::texts(Ranking::columns(RankingKind::MemberSpending),
                              Ranking::footer(RankingKind::MemberSpending), rows);
        // Footer: count 2, and a total of 6050 + 50 = 6100 fen shown as 61.00.
        QCOMPARE(footer, QStringList({u"记录数:"_s, u"2"_s, u"61.00"_s}));

        // Start after end: nothing.
        QCOMPARE(filled(ranking, MayLast, MayFirst), QStringList());
    }

    void memberDeposits()
    {
        Shop shop;
        shop.member(u"M1"_s, u"王五"_s);
        shop.member(u"M2"_s, u"赵六"_s);
        shop.deposit(u"M1"_s, 10000, u"2014/05/02"_s);
        shop.deposit(u"M1"_s, -8000, u"2014/05/03"_s);  // a withdrawal
        shop.deposit(u"M1"_s, 50, u"2014/05/31"_s);
        shop.deposit(u"M2"_s, 0, u"2014/05/04"_s);
        shop.deposit(u"M2"_s, 20000, u"2014/06/01"_s);
        shop.deposit(u"GONE"_s, 99999, u"2014/05/05"_s);  // member no longer there
        shop.deposit(u"M3"_s, -500, u"2014/05/05"_s);     // withdrawals only
        // The name is the member's current one.
        shop.exec(u"UPDATE CustomerInfo SET CName1 = '王五新' WHERE CardsName1 = 'M1'"_s);

        Ranking ranking(shop.home.db(), RankingKind::MemberDeposits);
        // M1's May total is 10000 + 50 = 10050: the -8000 withdrawal is not subtracted. M2's zero
        // deposit does not list it, and GONE and M3 do not appear.
        QCOMPARE(filled(ranking, MayFirst, MayLast), QStringList({u"M1|王五新|10050"_s}));
        // Extending to June adds M2's 20000, which ranks above M1 since larger totals come first.
        QCOMPARE(filled(ranking, MayFirst, QDate(2014, 6, 30)),
                 QStringList({u"M2|赵六|20000"_s, u"M1|王五新|10050"_s}));
    }

    void productSales()
    {
        Shop shop;
        shop.line(u"P1"_s, u"可乐"_s, u"瓶"_s, 2, 300, u"2014/05/02"_s);
        shop.line(u"P1"_s, u"可乐"_s, u"瓶"_s, 1, 350, u"2014/05/31"_s);
        shop.line(u"P2"_s, u"薯片"_s, u"袋"_s, 1, 50, u"2014/05/09"_s);
        shop.line(u"P2"_s, u"薯片"_s, u"袋"_s, 7, 50, u"2014/06/01"_s);

        Ranking ranking(shop.home.db(), RankingKind::ProductSales);
        // P1's two May lines give quantity 3 and 950 fen; P2's June line falls outside May,
        // leaving quantity 1 and 50 fen.
        QCOMPARE(filled(ranking, MayFirst, MayLast),
                 QStringList({u"P1|可乐|瓶|3|950"_s, u"P2|薯片|袋|1|50"_s}));
        const QStringList footer =
            GridFooter::texts(Ranking::columns(RankingKind::ProductSales),
                              Ranking::footer(RankingKind::ProductSales), *ranking.rows());
        // Footer: count 2, then 总计:, quantity 2 + 1 + 1 = 4 and 950 + 50 = 1000 fen shown as
        // 10.00.
        QCOMPARE(footer, QStringList({u"记录数:"_s, u"2"_s, u"总计:"_s, u"4"_s, u"10.00"_s}));
    }

    // Each fill takes names and units from the first row of its own range,
    // in table order, not from the alphabet or the latest row.
    void firstRowNamesPerRange()
    {
        Shop shop;
        shop.line(u"P1"_s, u"旧名"_s, u"个"_s, 1, 100, u"2014/05/20"_s);
        shop.line(u"P1"_s, u"新名"_s, u"盒"_s, 1, 100, u"2014/06/02"_s);
        shop.line(u"P1"_s, u"A名"_s, u"包"_s, 1, 100, u"2014/06/03"_s);
        // Written later but dated earlier: still after the first row in table order.
        shop.line(u"P1"_s, u"补录"_s, u"件"_s, 1, 100, u"2014/05/01"_s);
        shop.sale(u"A1"_s, u"甲"_s, 100, u"2014/05/20"_s);
        shop.sale(u"A1"_s, u"乙"_s, 100, u"2014/06/02"_s);

        Ranking products(shop.home.db(), RankingKind::ProductSales);
        // Over May and June, the first P1 row in range in table order is 旧名/个, since 补录, dated
        // 05/01, was written last. All four lines count, giving 4 and 400.
        QCOMPARE(filled(products, MayFirst, QDate(2014, 6, 30)),
                 QStringList({u"P1|旧名|个|4|400"_s}));
        // June alone starts at 新名/盒 and counts only the two June lines.
        QCOMPARE(filled(products, QDate(2014, 6, 1), QDate(2014, 6, 30)),
                 QStringList({u"P1|新名|盒|2|200"_s}));

        Ranking members(shop.home.db(), RankingKind::MemberSpending);
        // The member ranking follows the same rule: 甲 over both months, 乙 for June alone.
        QCOMPARE(filled(members, MayFirst, QDate(2014, 6, 30)), QStringList({u"A1|甲|200"_s}));
        QCOMPARE(filled(members, QDate(2014, 6, 1), QDate(2014, 6, 30)),
                 QStringList({u"A1|乙|100"_s}));
    }

    // Equal amounts keep the order their groups first occur in, whatever
    // their codes' order.
    void tiesKeepFirstOccurrence_data()
    {
        QTest::addColumn<RankingKind>("kind");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("spending") << RankingKind::MemberSpending
                                  << QStringList({u"Z9|末|700"_s, u"K5|中|500"_s, u"A1|首|500"_s});
        QTest::newRow("deposits") << RankingKind::MemberDeposits
                                  << QStringList({u"Z9|末|700"_s, u"K5|中|500"_s, u"A1|首|500"_s});
        QTest::newRow("products") << RankingKind::ProductSales
                                  << QStringList({u"Z9|末|个|7|700"_s, u"K5|中|个|5|500"_s,
                                                  u"A1|首|个|5|500"_s});
    }
    void tiesKeepFirstOccurrence()
    {
        QFETCH(RankingKind, kind);
        QFETCH(QStringList, expected);
        Shop shop;
        // Members are added so deposit rows can find their names; every kind draws on the same
        // five entries.
        const QList<std::pair<QString, QString>> people = {
            {u"A1"_s, u"首"_s}, {u"K5"_s, u"中"_s}, {u"Z9"_s, u"末"_s}};
        for (const auto& [code, name] : people) {
            shop.member(code, name);
        }
        // First occurrences: K5, A1, Z9; K5 and A1 tie at 5 yuan.
        const QList<std::pair<int, qint64>> rows = {
            {1, 300}, {0, 100}, {2, 700}, {0, 400}, {1, 200}};
        // who indexes people. For product lines, fen/100 becomes the quantity at 100 fen each, so
        // every kind reaches the same totals.
        for (const auto& [who, fen] : rows) {
            const auto& [code, name] = people.at(who);
            switch (kind) {
                case RankingKind::MemberSpending:
                    shop.sale(code, name, fen, u"2014/05/10"_s);
                    break;
                case RankingKind::MemberDeposits:
                    shop.deposit(code, fen, u"2014/05/10"_s);
                    break;
                case RankingKind::ProductSales:
                    shop.line(code, name, u"个"_s, fen / 100, 100, u"2014/05/10"_s);
                    break;
            }
        }
        // Totals are Z9 700, K5 300 + 200 = 500 and A1 100 + 400 = 500.
        Ranking ranking(shop.home.db(), kind);
        // K5 occurs first, so it comes before A1.
        QCOMPARE(filled(ranking, MayFirst, MayLast), expected);
    }

    // The CLI's rows without --fill: the same ranking, nothing written.
    void computeWritesNothing()
    {
        Shop shop;
        shop.sale(u"A1"_s, u"张三"_s, 1000, u"2014/05/01"_s);
        shop.sale(u"B2"_s, u"李四"_s, 2000, u"2014/05/02"_s);
        Ranking ranking(shop.home.db(), RankingKind::MemberSpending);
        // compute returns the ranking rows without storing them.
        const Result<GridRows> rows = ranking.compute(MayFirst, MayLast);
        QVERIFY(rows);
        // Checked before filled runs, since filled writes the table.
        QCOMPARE(shop.stored(RankingKind::MemberSpending), 0);
        // The computed lines must equal what fill then rows give for the same range.
        QCOMPARE(lines(*rows, Ranking::columns(RankingKind::MemberSpending)),
                 filled(ranking, MayFirst, MayLast));
    }

    // A fill failing halfway leaves nothing: no partial ranking, and not the
    // previous one either, since the screen then shows an empty grid.
    void failedFillLeavesTableEmpty()
    {
        Shop shop;
        shop.sale(u"A1"_s, u"张三"_s, 3000, u"2014/05/01"_s);
        shop.sale(u"B2"_s, u"李四"_s, 2000, u"2014/05/02"_s);
        shop.sale(u"C3"_s, u"王五"_s, 1000, u"2014/05/03"_s);
        Ranking ranking(shop.home.db(), RankingKind::MemberSpending);
        // A successful fill stores three rows first, so the later failure must also remove rows
        // from the earlier fill.
        QCOMPARE(filled(ranking, MayFirst, MayLast).size(), 3);

        // The second row written fails, after the first one went in.
        QVERIFY(injectFailure(shop.home.db(), u"refuse_b2"_s, u"INSERT"_s,
                              u"MemberConsumerRanking"_s, u"NEW.MemberCode = 'B2'"_s));
        const Result<> fill = ranking.fill(MayFirst, MayLast);
        QVERIFY(fill.isError());
        QVERIFY(fill.refusal().message.startsWith(Ranking::failedMessage()));
        // Zero rows: the row for A1 just written and the three from before are all gone.
        QCOMPARE(shop.stored(RankingKind::MemberSpending), 0);
        // The totals query behind the screen also counts no rows.
        const Result<GridTotals> totals = ranking.source()->totals();
        QVERIFY(totals);
        QCOMPARE(totals->rowCount, 0);
    }

    // Tills sharing one database each keep their own ranking in the scratch
    // table: a fill, a read or a close touches this till's rows only.
    void tillsKeepTheirOwnRows_data()
    {
        QTest::addColumn<RankingKind>("kind");
        QTest::newRow("spending") << RankingKind::MemberSpending;
        QTest::newRow("deposits") << RankingKind::MemberDeposits;
        QTest::newRow("products") << RankingKind::ProductSales;
    }
    void tillsKeepTheirOwnRows()
    {
        QFETCH(RankingKind, kind);
        Shop shop;
        // Each kind's source table gets one A1 entry in May and one B2 entry in June, so May lists
        // A1 alone and May to June lists A1 above B2.
        Database& database = shop.home.context().database();
        shop.member(u"A1"_s, u"张三"_s);
        shop.member(u"B2"_s, u"李四"_s);
        shop.sale(u"A1"_s, u"张三"_s, 1000, u"2014/05/02"_s);
        shop.sale(u"B2"_s, u"李四"_s, 500, u"2014/06/02"_s);
        shop.deposit(u"A1"_s, 1000, u"2014/05/02"_s);
        shop.deposit(u"B2"_s, 500, u"2014/06/02"_s);
        shop.line(u"A1"_s, u"张三"_s, u"个"_s, 10, 100, u"2014/05/02"_s);
        shop.line(u"B2"_s, u"李四"_s, u"个"_s, 5, 100, u"2014/06/02"_s);
        Ranking ranking(shop.home.db(), kind);
        // Reads the first column's field for every kind; a failed read ends the loop and yields an
        // empty list.
        const auto codes = [&] {
            QStringList out;
            const Result<GridRows> rows = ranking.rows();
            for (int row = 0; rows && row < rows->rowCount(); ++row) {
                out << rows->value(row, Ranking::columns(kind).at(0).field).toString();
            }
            return out;
        };
        // Fetches one block of up to ten rows and the SQL totals through a fresh source, and
        // reports both counts.
        const auto shown = [&] {
            const std::unique_ptr<GridRowSource> source = ranking.source();
            const Result<GridRows> rows = source->next(10);
            const Result<GridTotals> totals = source->totals();
            return rows && totals
                       ? u"%1 rows, %2 counted"_s.arg(rows->rowCount()).arg(totals->rowCount)
                       : u"unreadable"_s;
        };

        database.setTillName(u"东门"_s);
        QVERIFY(ranking.fill(MayFirst, MayLast));
        database.setTillName(u"西门"_s);
        QVERIFY(ranking.fill(MayFirst, QDate(2014, 6, 30)));
        QCOMPARE(codes(), QStringList({u"A1"_s, u"B2"_s}));
        QCOMPARE(shown(), u"2 rows, 2 counted"_s);
        // East stored one row and west two, three in all.
        QCOMPARE(shop.stored(kind), 3);

        database.setTillName(u"东门"_s);
        // Back on east, rows, source and top all see only its A1 row.
        QCOMPARE(codes(), QStringList({u"A1"_s}));
        QCOMPARE(shown(), u"1 rows, 1 counted"_s);
        QCOMPARE(ranking.top(5)->rowCount(), 1);
        // Filling again replaces only this till's ranking.
        QVERIFY(ranking.fill(QDate(2014, 6, 1), QDate(2014, 6, 30)));
        QCOMPARE(codes(), QStringList({u"B2"_s}));
        // Still three: east's A1 is replaced by B2, and west's two rows are untouched.
        QCOMPARE(shop.stored(kind), 3);
        QVERIFY(ranking.clear());
        QCOMPARE(codes(), QStringList());
        // clear removes only east's row, leaving west's two.
        QCOMPARE(shop.stored(kind), 2);

        database.setTillName(u"西门"_s);
        QCOMPARE(codes(), QStringList({u"A1"_s, u"B2"_s}));
    }

    void clearEmptiesTable()
    {
        Shop shop;
        shop.line(u"P1"_s, u"可乐"_s, u"瓶"_s, 2, 300, u"2014/05/02"_s);
        Ranking ranking(shop.home.db(), RankingKind::ProductSales);
        QVERIFY(ranking.fill(MayFirst, MayLast));
        // One May product line gives one stored row.
        QCOMPARE(shop.stored(RankingKind::ProductSales), 1);
        QVERIFY(ranking.clear());
        QCOMPARE(shop.stored(RankingKind::ProductSales), 0);
    }

    // The screen's rows: blocks in ranking order, totals from SQL.
    void sourceReadsInBlocks()
    {
        Shop shop;
        for (int i = 1; i <= 5; ++i) {
            // M1 to M5 pay 150 to 750 fen, so the ranking runs from M5 down to M1.
            shop.sale(u"M%1"_s.arg(i), u"会员%1"_s.arg(i), i * 150, u"2014/05/10"_s);
        }
        Ranking ranking(shop.home.db(), RankingKind::MemberSpending);
        QVERIFY(ranking.fill(MayFirst, MayLast));
        const std::unique_ptr<GridRowSource> source = ranking.source();
        // next returns at most the requested count and moves on; atEnd is false after two of five
        // rows and true once all five are read.
        const Result<GridRows> first = source->next(2);
        QVERIFY(first);
        QCOMPARE(first->rowCount(), 2);
        QCOMPARE(first->value(0, u"MemberCode"_s).toString(), u"M5"_s);
        QVERIFY(!source->atEnd());
        const Result<GridRows> rest = source->next(10);
        QVERIFY(rest);
        QCOMPARE(rest->rowCount(), 3);
        QCOMPARE(rest->value(2, u"MemberCode"_s).toString(), u"M1"_s);
        QVERIFY(source->atEnd());

        const Result<GridTotals> totals = source->totals();
        QVERIFY(totals);
        QCOMPARE(totals->rowCount, 5);
        // The sum is 150 × (1+2+3+4+5) = 2250 fen, a Decimal printed as 22.5.
        QCOMPARE(totals->sums.value(0, u"PaidMoney"_s).value<Decimal>().toString(), u"22.5"_s);

        // top(2) reads the first two rows directly, M5 then M4.
        const Result<GridRows> top = ranking.top(2);
        QVERIFY(top);
        QCOMPARE(top->rowCount(), 2);
        QCOMPARE(top->value(1, u"MemberCode"_s).toString(), u"M4"_s);
    }
};

QTEST_GUILESS_MAIN(TestRankings)
#include "tst_rankings.moc"
