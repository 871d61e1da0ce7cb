/*
 * Checks the member balance query behind an export grid: its fixed column layout, which members a
 * typed card number selects, and the totals the source reports once its rows are drained. Each
 * data row builds a fresh shop of three members and fetches from the row source. It then compares
 * the card numbers in the order returned and requires the source to be exhausted before it reads
 * the totals.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/export/grid_cell.h"
#include "core/members/member_balance_query.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// Three members stored out of card-number order, so the expected B2, A1, C3 shows that rows come
// back in stored order; C3 holds zero in both figures.
struct Shop {
    TempInstallation home;

    Shop()
    {
        QSqlQuery query(home.db());
        QVERIFY(
            query.exec(u"INSERT INTO CustomerInfo (CardsName1, CName1, Balance, Budget1) "
                       "VALUES ('B2', '乙', 10, 3), ('A1', '甲', 20, 4), ('C3', '丙', 0, 0)"_s));
    }
};

// Formats one column's sum the way the grid shows a number, so each expectation is plain text such
// as 0.3 rather than a Decimal.
QString sumText(const GridTotals& totals, const QString& field)
{
    return GridCell::numberText(totals.sums.value(0, field).value<Decimal>(), -1);
}

}  // namespace

class TestMemberBalanceQuery : public QObject {
    Q_OBJECT

private slots:
    void columns()
    {
        const GridColumns columns = MemberBalanceQuery::columns();
        QCOMPARE(columns.size(), 7);
        QCOMPARE(columns.last().title, u"片卡余次"_s);
        QCOMPARE(columns.at(5).title, u"卡片余额"_s);
    }

    void query_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("counts");
        // 0.1 + 0.2 added as fen: exactly 0.3, never 0.30000000000000004.
        QTest::newRow("all") << QString() << QStringList{u"B2"_s, u"A1"_s, u"C3"_s} << u"0.3"_s
                             << u"7"_s;
        // Matching ignores case and, as the next row shows, blanks anywhere in the typed number,
        // but a prefix alone matches nothing.
        QTest::newRow("one") << u"a1"_s << QStringList{u"A1"_s} << u"0.2"_s << u"4"_s;
        QTest::newRow("blank in number")
            << u" A 1 "_s << QStringList{u"A1"_s} << u"0.2"_s << u"4"_s;
        QTest::newRow("unknown") << u"Z9"_s << QStringList{} << u"0"_s << u"0"_s;
        QTest::newRow("partial finds nothing") << u"A"_s << QStringList{} << u"0"_s << u"0"_s;
    }
    void query()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, numbers);
        QFETCH(QString, balance);
        QFETCH(QString, counts);
        Shop shop;
        // Each row gets its own shop, so results never depend on another row; the single next(100)
        // call must return every match and leave the source at its end.
        std::unique_ptr<GridRowSource> source = MemberBalanceQuery(shop.home.db()).source(typed);
        Result<GridRows> rows = source->next(100);
        QVERIFY(rows);
        QStringList found;
        for (int row = 0; row < rows->rowCount(); ++row) {
            found << rows->value(row, u"CardsName1"_s).toString();
        }
        QCOMPARE(found, numbers);
        QVERIFY(source->atEnd());
        Result<GridTotals> totals = source->totals();
        QVERIFY(totals);
        // Totals count only the matched rows and sum only their balances and counts; with no match
        // both sums read 0.
        QCOMPARE(totals->rowCount, qint64(numbers.size()));
        QCOMPARE(sumText(*totals, u"Balance"_s), balance);
        QCOMPARE(sumText(*totals, u"Budget1"_s), counts);
    }
};

QTEST_GUILESS_MAIN(TestMemberBalanceQuery)
#include "tst_member_list_balance_query.moc"
