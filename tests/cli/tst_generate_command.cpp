/*
 * Tests the generate command, which fills an empty shop with sample members, products, sales,
 * count consumptions and deposits. initTestCase runs it once on m_shop with the sizes in Sizes.
 * counts and consistent then query the generated rows, and each consistent query counts the rows
 * that break one rule, so it must return zero. The remaining tests use fresh CliShop databases to
 * show three things: a shop with data is refused, the same seed gives the same rows, and bad
 * options leave the shop empty.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include "support/cli_shop.h"
#include "support/row_dump.h"

using namespace Qt::StringLiterals;

namespace {

// Every generated row in one text, to compare two shops.
QString fingerprintOf(const CliShop& shop)
{
    // Rows are ordered by rowid, so the dump compares insertion order as well as content.
    return dumpRows(
        shop.db(),
        {"SELECT CardsName1, TEL1, CardsType1, Levels, CName1, Balance, Budget1, Points1, "
         "Validity1 FROM CustomerInfo ORDER BY rowid",
         "SELECT ProCode, ProName, PinyinCode, Barcode, ProType, Price FROM ProductInfo "
         "ORDER BY rowid",
         "SELECT SerialNO, MemberCode, PaidMoney, CashPay FROM ConsumerRecord ORDER BY rowid",
         "SELECT SerialNO, ProCode, Qs FROM ConsumerRecordList ORDER BY rowid",
         "SELECT SerialNO, MemberNO, AmountCash FROM Deposit ORDER BY rowid"});
}

// Counts of members, products, sales and sale lines joined with '/'; an empty shop gives
// '0/0/0/0'.
QString countsOf(const CliShop& shop)
{
    return shop
        .scalar(
            u"SELECT (SELECT COUNT(*) FROM CustomerInfo) || '/' || (SELECT COUNT(*) "
            "FROM ProductInfo) || '/' || (SELECT COUNT(*) FROM ConsumerRecord) || '/' || "
            "(SELECT COUNT(*) FROM ConsumerRecordList)"_s)
        .toString();
}

// The last entry is the seed value. sameSeedSameRows replaces it to get another seed with the same
// sizes.
const QStringList Sizes{u"generate"_s, u"--members"_s, u"40"_s,     u"--products"_s, u"30"_s,
                        u"--sales"_s,  u"300"_s,       u"--seed"_s, u"7"_s};

}  // namespace

class TestGenerateCommand : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_shop.isValid());
        // Run in initTestCase, so every later test reads the same generated shop.
        const CliRun run = m_shop.run(Sizes);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.code, 0);
        const qint64 lines =
            m_shop.scalar(u"SELECT COUNT(*) FROM ConsumerRecordList"_s).toLongLong();
        // 300 sales with one to five lines each bound the line count between 300 and 1500.
        QVERIFY(lines >= 300 && lines <= 1500);
        // The summary prints one tab-separated count per kind. Only the line count varies, so it
        // is read back from the table.
        QCOMPARE(run.out,
                 u"会员\t40\n商品类别\t1\n商品\t30\n消费记录\t300\n消费明细\t%1\n"
                 "计次消费\t30\n存款记录\t30\n"_s.arg(lines));
    }

    void counts_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("members") << u"SELECT COUNT(*) FROM CustomerInfo"_s << qint64(40);
        QTest::newRow("count cards") << u"SELECT COUNT(*) FROM CustomerInfo WHERE CardsType1 = "
                                        "'计次卡'"_s
                                     << qint64(10);
        QTest::newRow("products") << u"SELECT COUNT(*) FROM ProductInfo"_s << qint64(30);
        // Only serials starting with CP are ordinary sales. Other ConsumerRecord rows are not
        // counted here.
        QTest::newRow("sales") << u"SELECT COUNT(*) FROM ConsumerRecord WHERE SerialNO LIKE 'CP%'"_s
                               << qint64(300);
        QTest::newRow("count consumptions")
            << u"SELECT COUNT(*) FROM ConsumerTimeRecord"_s << qint64(30);
        // Not the openings that bring each card to its balance and counts.
        QTest::newRow("deposits")
            << u"SELECT COUNT(*) FROM Deposit WHERE Cash > 0 AND querydate >= '2023/01/01'"_s
            << qint64(30);
        // The comparison yields 1 when the sales span at least three distinct years.
        QTest::newRow("several years of sales")
            << u"SELECT COUNT(DISTINCT substr(QueryDate, 1, 4)) >= 3 FROM ConsumerRecord"_s
            << qint64(1);
        // The MemberCode = '-' test has the distinct values 0 and 1, so a count of 2 means both
        // member and walk-in sales exist.
        QTest::newRow("member and walk-in sales")
            << u"SELECT COUNT(DISTINCT MemberCode = '-') FROM ConsumerRecord WHERE SerialNO LIKE "
               "'CP%'"_s
            << qint64(2);
    }

    void counts()
    {
        QFETCH(QString, sql);
        QFETCH(qint64, expected);
        QCOMPARE(m_shop.scalar(sql).toLongLong(), expected);
    }

    // Each query counts the rows that break one rule.
    void consistent_data()
    {
        QTest::addColumn<QString>("sql");
        // Count-consumption rows, marked by MemberName '计次消费', are exempt from the discount rule.
        QTest::newRow("paid is sum less discount")
            << u"SELECT COUNT(*) FROM ConsumerRecord WHERE PaidMoney <> SumMoney - FavorableMoney "
               "AND MemberName <> '计次消费'"_s;
        // A negative part, a paid amount of zero or less, or parts that do not add up each count
        // as a break.
        QTest::newRow("payments add up to paid")
            << u"SELECT COUNT(*) FROM ConsumerRecord WHERE CashPay + MCardPay + CreditCardPay <> "
               "PaidMoney OR CashPay < 0 OR MCardPay < 0 OR CreditCardPay < 0 OR "
               "FavorableMoney < 0 OR PaidMoney <= 0"_s;
        QTest::newRow("sum is the lines") << u"SELECT COUNT(*) FROM ConsumerRecord r WHERE "
                                             "SerialNO LIKE 'CP%' AND SumMoney <> (SELECT "
                                             "SUM(Qs * UnitPrice) FROM ConsumerRecordList l WHERE "
                                             "l.SerialNO = r.SerialNO)"_s;
        // A sale fails with more than five lines, or with one product on two lines: COUNT(DISTINCT
        // ProCode) equals COUNT(*) only when all its products differ.
        QTest::newRow("at most five distinct products")
            << u"SELECT COUNT(*) FROM (SELECT SerialNO FROM ConsumerRecordList GROUP BY SerialNO "
               "HAVING COUNT(*) > 5 OR COUNT(DISTINCT ProCode) <> COUNT(*))"_s;
        QTest::newRow("every sale has lines")
            << u"SELECT COUNT(*) FROM ConsumerRecord r WHERE SerialNO LIKE 'CP%' AND NOT EXISTS "
               "(SELECT 1 FROM ConsumerRecordList l WHERE l.SerialNO = r.SerialNO)"_s;
        QTest::newRow("lines belong to a sale")
            << u"SELECT COUNT(*) FROM ConsumerRecordList l WHERE NOT EXISTS (SELECT 1 FROM "
               "ConsumerRecord r WHERE r.SerialNO = l.SerialNO) OR QueryDate IS NULL"_s;
        // Duplicates in ConsumerRecord and in ConsumerTimeRecord are added together, each as rows
        // minus distinct serials.
        QTest::newRow("serials unique")
            << u"SELECT COUNT(*) - COUNT(DISTINCT SerialNO) + (SELECT COUNT(*) - COUNT(DISTINCT "
               "SerialNO) FROM ConsumerTimeRecord) FROM ConsumerRecord"_s;
        // A serial is either 'CP' plus digits at length 16 (14 digits) or 'TCP' plus digits at
        // length 17 (14 digits). In both forms AddDatetime must equal exactly those digits.
        QTest::newRow("serial shapes")
            << u"SELECT COUNT(*) FROM ConsumerRecord WHERE NOT ((SerialNO GLOB 'CP[0-9]*' AND "
               "length(SerialNO) = 16 AND AddDatetime = substr(SerialNO, 3)) OR (SerialNO GLOB "
               "'TCP[0-9]*' AND length(SerialNO) = 17 AND AddDatetime = substr(SerialNO, 4))) OR "
               "AddDatetime GLOB '*[^0-9]*'"_s;
        // QueryDate must be digits 1–4, 5–6 and 7–8 of AddDatetime, joined by slashes.
        QTest::newRow("query date is the serial's day")
            << u"SELECT COUNT(*) FROM ConsumerRecord WHERE QueryDate <> substr(AddDatetime, 1, 4) "
               "|| '/' || substr(AddDatetime, 5, 2) || '/' || substr(AddDatetime, 7, 2)"_s;
        // A member sale must name an existing member whose card is not a count card.
        QTest::newRow("sales of members who exist")
            << u"SELECT COUNT(*) FROM ConsumerRecord WHERE MemberCode <> '-' AND MemberCode NOT "
               "IN (SELECT CardsName1 FROM CustomerInfo WHERE CardsType1 <> '计次卡')"_s;
        // Walk-in rows ('-') may not pay by member card, and outside count consumption they may
        // not earn points. They must carry one of the two allowed names.
        QTest::newRow("walk-in records")
            << u"SELECT COUNT(*) FROM ConsumerRecord WHERE MemberCode = '-' AND ((Points <> 0 AND "
               "MemberName <> '计次消费') OR MCardPay <> 0 OR MemberName NOT IN ('非会员制', "
               "'计次消费'))"_s;
        // Duplicate phones, plus each phone that is not eleven characters long starting with 1.
        QTest::newRow("phones") << u"SELECT COUNT(*) - COUNT(DISTINCT TEL1) + SUM(length(TEL1) <> "
                                   "11 OR TEL1 NOT GLOB '1[0-9]*') FROM CustomerInfo"_s;
        // IS NOT treats NULL as a value, so a level missing from MembershipLevel breaks the rule
        // unless the member's discount is NULL too.
        QTest::newRow("levels and discounts")
            << u"SELECT COUNT(*) FROM CustomerInfo c LEFT JOIN MembershipLevel l ON l.MLevel = "
               "c.Levels WHERE l.Discount IS NOT c.Discount"_s;
        // Duplicate barcodes, plus each product with an empty pinyin code or a type not in
        // ProductType.
        QTest::newRow("barcodes and pinyin")
            << u"SELECT COUNT(*) - COUNT(DISTINCT Barcode) + SUM(PinyinCode = '' OR ProType NOT "
               "IN (SELECT ProType FROM ProductType)) FROM ProductInfo"_s;
        // A deposit's AmountCash may not be below its Cash, and the deposit must belong to a
        // member without a count card.
        QTest::newRow("deposits") << u"SELECT COUNT(*) FROM Deposit WHERE AmountCash < Cash OR "
                                     "MemberNO NOT IN (SELECT CardsName1 FROM CustomerInfo WHERE "
                                     "CardsType1 <> '计次卡')"_s;
    }

    void consistent()
    {
        QFETCH(QString, sql);
        QCOMPARE(m_shop.scalar(sql).toLongLong(), qint64(0));
    }

    void checkPassesAfterwards()
    {
        const CliRun run = m_shop.run({u"check"_s});
        QCOMPARE(run.code, 0);
        // Check must report ok on the generated data.
        QVERIFY2(run.out.startsWith(u"ok"_s), qPrintable(run.out + run.err));
    }

    void refusesWhenNotEmpty()
    {
        // A snapshot of the four counts, which the refused run must leave unchanged.
        const QString before = countsOf(m_shop);
        const CliRun run = m_shop.run({u"generate"_s, u"--members"_s, u"5"_s});
        QCOMPARE(run.code, 1);
        QCOMPARE(run.err, u"数据库中已有会员、商品或消费记录: 示例数据只生成到空的数据库中。\n"_s);
        QCOMPARE(countsOf(m_shop), before);
    }

    void sameSeedSameRows()
    {
        // A second shop built with the same sizes and seed must hold identical rows in the same
        // order.
        const CliShop again(QStringLiteral(CORVANTIS_CLI), u"test-generate-again"_s);
        QVERIFY(again.isValid());
        QCOMPARE(again.run(Sizes).code, 0);
        QCOMPARE(fingerprintOf(again), fingerprintOf(m_shop));

        const CliShop other(QStringLiteral(CORVANTIS_CLI), u"test-generate-other"_s);
        QVERIFY(other.isValid());
        QStringList otherSeed = Sizes;
        // Seed 8 instead of 7 must change the rows but not the numbers of members and products.
        otherSeed.last() = u"8"_s;
        QCOMPARE(other.run(otherSeed).code, 0);
        QVERIFY(fingerprintOf(other) != fingerprintOf(m_shop));
        QCOMPARE(countsOf(other).section(u'/', 0, 1), countsOf(m_shop).section(u'/', 0, 1));
    }

    void badArguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // Code-2 rows are usage errors, checked only by the usage text. The code-1 row must match
        // its message exactly.
        QTest::newRow("nothing asked") << QStringList{} << 2 << QString();
        QTest::newRow("no value") << QStringList{u"--members"_s} << 2 << QString();
        QTest::newRow("negative") << QStringList{u"--members"_s, u"-1"_s} << 2 << QString();
        QTest::newRow("not a number") << QStringList{u"--members"_s, u"ten"_s} << 2 << QString();
        QTest::newRow("too many") << QStringList{u"--members"_s, u"10000001"_s} << 2 << QString();
        QTest::newRow("twice") << QStringList{u"--members"_s, u"5"_s, u"--members"_s, u"6"_s} << 2
                               << QString();
        QTest::newRow("unknown option") << QStringList{u"--staff"_s, u"5"_s} << 2 << QString();
        // --sales without --products gets past the usage check but is then refused with code 1.
        QTest::newRow("sales without products")
            << QStringList{u"--members"_s, u"5"_s, u"--sales"_s, u"5"_s} << 1
            << u"生成消费记录须同时生成商品 (--products)。\n"_s;
    }

    void badArguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, code);
        QFETCH(QString, message);
        // Made for each row, so the final '0/0/0/0' check proves the rejected run wrote nothing.
        const CliShop shop(QStringLiteral(CORVANTIS_CLI), u"test-generate-bad"_s);
        QVERIFY(shop.isValid());
        const CliRun run = shop.run(QStringList{u"generate"_s} + arguments);
        QCOMPARE(run.code, code);
        if (code == 1) {
            QCOMPARE(run.err, message);
        } else {
            QVERIFY(run.err.contains(u"generate [--members N]"_s));
        }
        QCOMPARE(countsOf(shop), u"0/0/0/0"_s);
    }

private:
    // Constructed with the test object, before initTestCase fills it.
    CliShop m_shop{QStringLiteral(CORVANTIS_CLI), u"test-generate-main"_s};
};

QTEST_GUILESS_MAIN(TestGenerateCommand)
#include "tst_generate_command.moc"
