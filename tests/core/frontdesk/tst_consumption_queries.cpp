/*
 * Checks ConsumptionQueries over a small fixed set of rows inserted by plain SQL into a temporary
 * installation: sales with their lines, count consumptions and shift hand-overs. Each list is read
 * whole with rows, in pages by offset and limit, block by block through a GridRowSource, and as a
 * Listing with its footer. All of these must agree in order, row count and totals. Other slots fix
 * the key matching of each list, the inclusive date range and the static column shapes.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/frontdesk/consumption_queries.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

using List = ConsumptionQueries::List;

// Sales of members 0012345, 1230, 0124, a walk-in sale and the money row of
// a walk-in count consumption ("计次消费"); count consumptions of 123, 1234
// and a walk-in; two shifts.
struct Shop {
    TempInstallation home;

    // Money goes in as fen. The sales' paid amounts sum to 1000 + 2550 + 300 + 405 = 4255, or
    // 42.55 yuan, with the count consumption money row left out.
    Shop()
    {
        sale(u"CP20140301100000"_s, u"0012345"_s, u"张三"_s, 1000, 2, u"2014/03/01"_s);
        sale(u"CP20140402100000"_s, u"1230"_s, u"李四"_s, 2550, 1, u"2014/04/02"_s);
        sale(u"CP20140403100000"_s, u"0124"_s, u"王五"_s, 300, 0, u"2014/04/03"_s);
        sale(u"CP20140510100000"_s, u"-"_s, u"非会员制"_s, 405, 0, u"2014/05/10"_s);
        // The count consumption money row shares the ConsumerRecord table but must stay out of the
        // sales list.
        sale(u"TCP20140511100000"_s, u"-"_s, u"计次消费"_s, 2000, 0, u"2014/05/11"_s);
        line(u"CP20140402100000"_s, u"P1"_s, 3, 250);
        line(u"CP20140402100000"_s, u"P2"_s, 2, 900);
        line(u"CP20140301100000"_s, u"P1"_s, 4, 250);
        uses(u"TCP20140401100000"_s, u"123"_s, 2, u"2014/04/01"_s);
        uses(u"TCP20140402100000"_s, u"1234"_s, 1, u"2014/04/02"_s);
        uses(u"TCP20140511100000"_s, u"-"_s, 1, u"2014/05/11"_s);
        // Shift money of 12345 + 100 fen gives 124.45, and the counts 2 + 1 give 3, as footers
        // checks.
        exec(
            u"INSERT INTO Including (SerialNo, ShiftName, TCMoney, TimeConsumer, QueryDate) "
            "VALUES ('GZ20140510180000', '早班', 12345, 2, '2014/05/10'), "
            "('GZ20140511180000', '晚班', 100, 1, '2014/05/11')"_s);
    }
    void exec(const QString& sql, const QVariantList& values = {})
    {
        QSqlQuery query(home.db());
        query.prepare(sql);
        for (const QVariant& value : values) {
            query.addBindValue(value);
        }
        // A failed insert fails the running test with the database's error text.
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    void sale(const QString& serial, const QString& member, const QString& name, qint64 paid,
              qint64 points, const QString& date)
    {
        // FavorableMoney is 0, so sum, paid and cash each take the paid value.
        exec(
            u"INSERT INTO ConsumerRecord (SerialNO, MemberCode, MemberName, SumMoney, "
            "FavorableMoney, PaidMoney, Points, CashPay, MCardPay, CreditCardPay, Cashier, "
            "QueryDate) VALUES (?, ?, ?, ?, 0, ?, ?, ?, 0, 0, 'admin', ?)"_s,
            {serial, member, name, paid, paid, points, paid, date});
    }
    void line(const QString& serial, const QString& code, qint64 quantity, qint64 price)
    {
        exec(
            u"INSERT INTO ConsumerRecordList (SerialNO, ProCode, ProName, MeasurementUnit, Qs, "
            "UnitPrice) VALUES (?, ?, '商品', '个', ?, ?)"_s,
            {serial, code, quantity, price});
    }
    void uses(const QString& serial, const QString& member, qint64 times, const QString& date)
    {
        // AddDateTime takes the serial's last 14 characters, its timestamp.
        exec(
            u"INSERT INTO ConsumerTimeRecord (SerialNO, CardName1, MemberName, CardType, "
            "CTimes, Operator1, QueryDate, AddDateTime) VALUES (?, ?, '', '计次卡', ?, 'admin', "
            "?, ?)"_s,
            {serial, member, times, date, serial.right(14)});
    }
    ConsumptionQueries queries() { return ConsumptionQueries(home.db()); }
};

// Collects one field's values down the rows, in order, as text.
QStringList column(const GridRows& rows, const QString& field)
{
    QStringList values;
    for (int row = 0; row < rows.rowCount(); ++row) {
        values << rows.value(row, field).toString();
    }
    return values;
}

}  // namespace

class TestConsumptionQueries : public QObject {
    Q_OBJECT

private slots:
    void keys_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("serials");
        const int sales = int(List::Sales);
        const int counts = int(List::CountConsumptions);
        const int shifts = int(List::Shifts);
        // Sales come newest first, and the count money row is left out.
        QTest::newRow("sales: all, newest first, no count money")
            << sales << QString()
            << QStringList{u"CP20140510100000"_s, u"CP20140403100000"_s, u"CP20140402100000"_s,
                           u"CP20140301100000"_s};
        // The key only has to be contained in the member code: 123 matches 1230 and 0012345 but
        // not 0124.
        QTest::newRow("sales: contained")
            << sales << u"123"_s << QStringList{u"CP20140402100000"_s, u"CP20140301100000"_s};
        QTest::newRow("sales: walk-in") << sales << u"-"_s << QStringList{u"CP20140510100000"_s};
        // % is matched as a literal character, not as an SQL wildcard.
        QTest::newRow("sales: wildcard is a character") << sales << u"%"_s << QStringList();
        // Count consumptions match the member exactly once the key is normalized: spaces are
        // dropped, and 123 does not find 1234.
        QTest::newRow("counts: exact")
            << counts << u" 12 3"_s << QStringList{u"TCP20140401100000"_s};
        QTest::newRow("counts: walk-in listed")
            << counts << u"-"_s << QStringList{u"TCP20140511100000"_s};
        QTest::newRow("counts: all, newest first")
            << counts << QString()
            << QStringList{u"TCP20140511100000"_s, u"TCP20140402100000"_s, u"TCP20140401100000"_s};
        // Shift serials match exactly after normalizing, which also upper-cases the key; shifts
        // list oldest first.
        QTest::newRow("shifts: exact serial, capitals")
            << shifts << u"gz2014051018000 0"_s << QStringList{u"GZ20140510180000"_s};
        QTest::newRow("shifts: a part finds nothing") << shifts << u"GZ2014"_s << QStringList();
        QTest::newRow("shifts: all")
            << shifts << QString() << QStringList{u"GZ20140510180000"_s, u"GZ20140511180000"_s};
    }
    void keys()
    {
        QFETCH(int, list);
        QFETCH(QString, key);
        QFETCH(QStringList, serials);
        Shop shop;
        const List which = List(list);
        const Result<GridRows> rows =
            shop.queries().rows(which, ListQuery{key, QDate(2014, 2, 12), QDate(2014, 5, 12)});
        QVERIFY2(rows, qPrintable(rows ? QString() : rows.refusal().message));
        // The shift table spells its serial column SerialNo.
        const QString field = which == List::Shifts ? u"SerialNo"_s : u"SerialNO"_s;
        QCOMPARE(column(*rows, field), serials);
        const Result<ListSummary> summary =
            shop.queries().summary(which, ListQuery{key, QDate(2014, 2, 12), QDate(2014, 5, 12)});
        QVERIFY(summary);
        // summary counts the same rows that rows lists.
        QCOMPARE(summary->rowCount, serials.size());
    }

    void dates_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("count");
        // Both end days are included, giving the 2 sales on them.
        QTest::newRow("both ends included") << QDate(2014, 4, 2) << QDate(2014, 4, 3) << 2;
        QTest::newRow("one day") << QDate(2014, 3, 1) << QDate(2014, 3, 1) << 1;
        // A start after the end yields no rows instead of an error.
        QTest::newRow("start after end") << QDate(2014, 5, 12) << QDate(2014, 2, 12) << 0;
        // Null dates leave the range open, so all four sales are listed.
        QTest::newRow("open: the screen on opening") << QDate() << QDate() << 4;
    }
    void dates()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, count);
        Shop shop;
        const Result<GridRows> rows = shop.queries().rows(List::Sales, ListQuery{{}, from, to});
        QVERIFY(rows);
        QCOMPARE(rows->rowCount(), count);
        // The columns' fields and the ID the grid reads on after.
        QCOMPARE(rows->columnCount(), ConsumptionQueries::columns(List::Sales).size() + 1);
        const Result<ListSummary> summary =
            shop.queries().summary(List::Sales, ListQuery{{}, from, to});
        QVERIFY(summary);
        QCOMPARE(summary->rowCount, count);
    }

    void pages()
    {
        Shop shop;
        const ListQuery all;
        const Result<GridRows> whole = shop.queries().rows(List::Sales, all);
        QVERIFY(whole);
        QStringList paged;
        // Two pages of three over four sales: the second page is short, and together the pages
        // equal the whole list.
        for (int offset = 0; offset < 6; offset += 3) {
            const Result<GridRows> page = shop.queries().rows(List::Sales, all, offset, 3);
            QVERIFY(page);
            QVERIFY(page->rowCount() <= 3);
            paged << column(*page, u"SerialNO"_s);
        }
        QCOMPARE(paged, column(*whole, u"SerialNO"_s));
        // Offset 3 with no limit gives the rest, which is the oldest sale.
        const Result<GridRows> rest = shop.queries().rows(List::Sales, all, 3);
        QVERIFY(rest);
        QCOMPARE(column(*rest, u"SerialNO"_s), QStringList{u"CP20140301100000"_s});
    }

    // A grid reading on block by block gets the whole list once, in order,
    // with the totals of all of it.
    void sources_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("block");
        QTest::newRow("sales by one") << int(List::Sales) << 1;
        QTest::newRow("sales by three") << int(List::Sales) << 3;
        QTest::newRow("sales at once") << int(List::Sales) << 100;
        QTest::newRow("counts by two") << int(List::CountConsumptions) << 2;
        QTest::newRow("shifts by one") << int(List::Shifts) << 1;
    }
    void sources()
    {
        QFETCH(int, list);
        QFETCH(int, block);
        Shop shop;
        // Two sales on one day: the ID tells them apart.
        shop.sale(u"CP20140403110000"_s, u"0099"_s, u"赵六"_s, 100, 0, u"2014/04/03"_s);
        const List which = List(list);
        const QString field = which == List::Shifts ? u"SerialNo"_s : u"SerialNO"_s;
        const Result<GridRows> whole = shop.queries().rows(which, ListQuery{});
        QVERIFY(whole);
        const std::unique_ptr<GridRowSource> source = shop.queries().source(which, ListQuery{});
        QStringList read;
        // The guard stops a source that never reaches its end. Each block may be short but is
        // never larger than asked.
        for (int guard = 0; !source->atEnd() && guard < 20; ++guard) {
            const Result<GridRows> next = source->next(block);
            QVERIFY(next);
            QVERIFY(next->rowCount() <= block);
            read << column(*next, field);
        }
        QVERIFY(source->atEnd());
        QCOMPARE(read, column(*whole, field));
        // Reading past the end gives an empty block, not an error.
        const Result<GridRows> after = source->next(block);
        QVERIFY(after);
        QCOMPARE(after->rowCount(), 0);

        const Result<GridTotals> totals = source->totals();
        QVERIFY(totals);
        QCOMPARE(totals->rowCount, whole->rowCount());
        if (which == List::Sales) {
            // The sums row reads as the grid's footer reads rows.
            const QStringList footer =
                GridFooter::texts(ConsumptionQueries::columns(which),
                                  {GridFooterCell::sum(u"PaidMoney"_s, 2)}, totals->sums);
            // Index 5 is the paid column: 42.55 plus the 1.00 added above gives 43.55.
            QCOMPARE(footer.at(5), u"43.55"_s);
        }
    }

    // The footer is summed in SQL over every listed row, whatever page the
    // grid holds, and reads as the grid's own footer over all rows would.
    void footers()
    {
        Shop shop;
        const Result<Listing> sales = shop.queries().listing(List::Sales, ListQuery{});
        QVERIFY(sales);
        // 4 rows; 42.55 in sum, paid and cash; zero in favorable, member card and bank card; 3
        // points from 2 + 1; blank cells for the last two columns.
        const QStringList expected{u"记录数:"_s, u"4"_s,     u"总计(元):"_s, u"42.55"_s,
                                   u"0.00"_s,    u"42.55"_s, u"42.55"_s,     u"0.00"_s,
                                   u"0.00"_s,    u"3"_s,     QString(),      QString()};
        QCOMPARE(sales->footer, expected);
        // The footer summed in SQL must equal the grid footer worked out from the listed rows.
        QCOMPARE(sales->footer,
                 GridFooter::texts(ConsumptionQueries::columns(List::Sales),
                                   ConsumptionQueries::footer(List::Sales), sales->rows));

        const Result<Listing> shifts = shop.queries().listing(List::Shifts, ListQuery{});
        QVERIFY(shifts);
        QCOMPARE(shifts->footer.at(4), u"124.45"_s);
        QCOMPARE(shifts->footer.at(7), u"3"_s);

        // A reversed range gives a zero-row summary whose footer still shows the labels and zero
        // totals.
        const Result<ListSummary> none = shop.queries().summary(
            List::CountConsumptions, ListQuery{{}, QDate(2014, 5, 12), QDate(2014, 5, 11)});
        QVERIFY(none);
        QCOMPARE(none->footerTexts(ConsumptionQueries::columns(List::CountConsumptions),
                                   ConsumptionQueries::footer(List::CountConsumptions)),
                 (QStringList{u"记录数:"_s, u"0"_s, QString(), u"总计:"_s, u"0"_s, QString(),
                              QString()}));
    }

    void saleLines()
    {
        Shop shop;
        const Result<GridRows> lines = shop.queries().saleLines(u"CP20140402100000"_s);
        QVERIFY(lines);
        QCOMPARE(column(*lines, u"ProCode"_s), (QStringList{u"P1"_s, u"P2"_s}));
        // SAM is quantity times unit price: 2 × 900 = 1800 fen.
        QCOMPARE(lines->value(1, u"SAM"_s).toLongLong(), 1800);
        const Result<Listing> listing =
            shop.queries().listing(List::SaleLines, ListQuery{u"CP20140402100000"_s, {}, {}});
        QVERIFY(listing);
        // 2 lines, 3 + 2 = 5 pieces, and 750 + 1800 = 2550 fen shown as 25.50.
        QCOMPARE(listing->footer,
                 (QStringList{u"记录数:"_s, u"2"_s, u"总计:"_s, u"5"_s, QString(), u"25.50"_s}));
        // An empty serial lists nothing instead of failing.
        const Result<GridRows> none = shop.queries().saleLines(QString());
        QVERIFY(none);
        QCOMPARE(none->rowCount(), 0);
    }

    void shapes()
    {
        QCOMPARE(ConsumptionQueries::frozenColumns(List::Sales), 3);
        QCOMPARE(ConsumptionQueries::columns(List::Sales).at(0).title, u"流水编号"_s);
        QCOMPARE(ConsumptionQueries::columns(List::SaleLines).at(4).decimals, 2);
        QCOMPARE(ConsumptionQueries::columns(List::Shifts).size(), 16);
        QCOMPARE(ConsumptionQueries::columns(List::CountConsumptions).size(), 7);
        // Normalizing drops spaces and upper-cases letters, keeping other characters such as the
        // dash.
        QCOMPARE(ConsumptionQueries::normalizedKey(u" a1 b-2 "_s), u"A1B-2"_s);
    }
};

QTEST_GUILESS_MAIN(TestConsumptionQueries)
#include "tst_consumption_queries.moc"
