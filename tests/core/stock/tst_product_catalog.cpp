/*
 * Tests how ProductCatalog and MakeTree read the product catalogue. init gives every case a fresh
 * installation filled from Products, whose codes, pinyin codes and types carry LIKE wildcard
 * characters, backslashes and apostrophes so the filters can be shown to take them literally.
 * shape turns a type tree into nested text, so a whole tree is compared as one string. Most cases
 * read through a new catalogue. Others keep one catalogue across writes made by a second
 * connection, across dropped and restored tables, and across a server session that is ended and
 * opened again.
 */
#include <QDeadlineTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QThread>
#include <memory>

#include "core/stock/make_tree.h"
#include "core/stock/product_catalog.h"
#include "core/store/database.h"
#include "core/store/money.h"
#include "support/temp_installation.h"
#include "support/test_server.h"

using namespace Qt::StringLiterals;

// The catalogue as the screens read it: the type tree, the lists of the
// product screens and pickers, and the barcode and code lookups.

namespace {

using TypeRows = QList<ProductTypeRow>;

// A tree as text: 全部类别(饮料(果汁),食品),孤儿
QString shape(const TypeTreeNodes& nodes)
{
    // Recursive: a leaf is its name alone, and a node with children is its name followed by its
    // children in parentheses; siblings are joined by commas. For example, 饮料 with the child 果汁
    // gives "饮料(果汁)", and an empty list gives "".
    QStringList parts;
    for (const TypeTreeNode& node : nodes) {
        parts << (node.children.empty() ? node.name
                                        : node.name + u'(' + shape(node.children) + u')');
    }
    return parts.join(u',');
}

void addType(TempInstallation& home, qint64 id, qint64 parentId, const QString& name)
{
    QSqlQuery insert(home.db());
    // Values are bound rather than put in the SQL text, so names such as O'Brien insert as
    // written.
    insert.prepare(u"INSERT INTO ProductType (ID, ParentID, ProType) VALUES (?, ?, ?)"_s);
    insert.addBindValue(id);
    insert.addBindValue(parentId);
    insert.addBindValue(name);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
}

// One product as the table holds it, with amounts in whole fen. Pointers to UTF-16 literals let
// Products be a constant array.
struct ProductRow {
    const char16_t* code;
    const char16_t* name;
    const char16_t* pinyin;
    const char16_t* barcode;
    const char16_t* type;
    qint64 inventory;
    qint64 costFen;
    qint64 priceFen;
    qint64 memberPriceFen;
};

void addProduct(TempInstallation& home, const ProductRow& row)
{
    QSqlQuery insert(home.db());
    // Unit and notes are the same for every row (瓶, 冷藏); lookupReadsEveryColumn expects exactly
    // these.
    insert.prepare(
        u"INSERT INTO ProductInfo (ProCode, ProName, PinyinCode, Barcode, ProType, Inventory, "
        "MeasurementUnit, Cost, Price, MemberPrice, Notes) "
        "VALUES (?, ?, ?, ?, ?, ?, '瓶', ?, ?, ?, '冷藏')"_s);
    // Values are bound in the order of the nine placeholders: code, name, pinyin, barcode, type,
    // inventory, cost, price, member price.
    for (const QVariant& value :
         QVariantList{QString::fromUtf16(row.code), QString::fromUtf16(row.name),
                      QString::fromUtf16(row.pinyin), QString::fromUtf16(row.barcode),
                      QString::fromUtf16(row.type), row.inventory, row.costFen, row.priceFen,
                      row.memberPriceFen}) {
        insert.addBindValue(value);
    }
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));
}

// Added out of code order: lists keep the order of adding.
const ProductRow Products[] = {
    {u"P140512093003", u"雪碧", u"XB", u"6903", u"饮料", 7, 250, 300, 280},
    {u"P140512093001", u"可口可乐", u"KKKL", u"6901", u"饮料", 10, 1250, 1500, 1400},
    {u"P140512093002", u"Coca可乐", u"CocaKL", u"6902", u"饮料", -3, 30, 45, 45},
    {u"P140512093004", u"百分比", u"K%L", u"6904", u"O'Brien", 0, 100, 200, 200},
    {u"P140512093005", u"下划线", u"K_L", u"6905", u"O'Brien", 1, 100, 200, 200},
    {u"P140512093006", u"反斜杠", u"K\\L", u"6906", u"饮料类", 2, 100, 200, 200},
    {u"P14051209_007", u"怪编号", u"GBH", u"0007", u"饮料类", 3, 100, 200, 200},
};

// Keeps the list's order, so browse comparisons check the order as well as which products are
// listed.
QStringList codesOf(const QList<Product>& products)
{
    QStringList codes;
    for (const Product& product : products) {
        codes << product.code;
    }
    return codes;
}

}  // namespace

class TestProductCatalog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void makeTree_data();
    void makeTree();
    void typeTreeFromTheTable();
    void lookups_data();
    void lookups();
    void lookupReadsEveryColumn();
    void browse_data();
    void browse();
    void repeatedLookupsSeeNewRows();
    void storeFailureIsAnError();
    void lookupsAfterTheServerConnectionCameBack();

private:
    // Held by pointer so init can end the previous installation before it builds the next.
    std::unique_ptr<TempInstallation> m_home;
};

// A fresh installation for every case: one database connection at a time.
void TestProductCatalog::init()
{
    m_home.reset();
    m_home = std::make_unique<TempInstallation>();
    // Checked before any insert, so a failed setup stops the case here.
    QVERIFY(m_home->isValid());
    for (const ProductRow& row : Products) {
        addProduct(*m_home, row);
    }
}

void TestProductCatalog::makeTree_data()
{
    QTest::addColumn<TypeRows>("rows");
    QTest::addColumn<QString>("tree");

    // The root's name comes from the header constant, so the expectations follow whatever it is.
    const QString all = QString::fromUtf16(AllProductTypes);
    // No rows give an empty list, which shape turns into an empty string.
    QTest::newRow("no rows") << TypeRows{} << u""_s;
    // Children keep the order of the rows: 食品 (ID 3) comes before 饮料 (ID 2) because its row comes
    // first.
    QTest::newRow("types under the root, in row order")
        << TypeRows{{1, 0, all}, {3, 1, u"食品"_s}, {2, 1, u"饮料"_s}} << all + u"(食品,饮料)"_s;
    QTest::newRow("deeper levels")
        << TypeRows{{1, 0, all},       {2, 1, u"饮料"_s}, {3, 1, u"食品"_s},
                    {4, 2, u"果汁"_s}, {5, 3, u"零食"_s}, {6, 4, u"橙汁"_s}}
        << all + u"(饮料(果汁(橙汁)),食品(零食))"_s;
    // Every row with ParentID 0 is a top-level node beside the root.
    QTest::newRow("a second top row")
        << TypeRows{{1, 0, all}, {7, 0, u"其他"_s}} << all + u",其他"_s;
    // A node whose parent ID has no row is kept at the top level, not dropped.
    QTest::newRow("parent missing: top level")
        << TypeRows{{1, 0, all}, {2, 1, u"饮料"_s}, {3, 9, u"孤儿"_s}} << all + u"(饮料),孤儿"_s;
    // Ordered by ParentID, 4 (parent 6) comes before 6 (parent 7, which is missing).
    QTest::newRow("parent built only later: top level")
        << TypeRows{{1, 0, all}, {4, 6, u"子"_s}, {6, 7, u"父"_s}} << all + u",子,父"_s;
    // A node that names itself as its parent is placed at the top level instead of under itself.
    QTest::newRow("its own parent: top level")
        << TypeRows{{1, 0, all}, {5, 5, u"自己"_s}} << all + u",自己"_s;
}

void TestProductCatalog::makeTree()
{
    QFETCH(TypeRows, rows);
    QFETCH(QString, tree);
    // MakeTree works on the rows alone, without a database.
    QCOMPARE(shape(MakeTree(rows)), tree);
}

void TestProductCatalog::typeTreeFromTheTable()
{
    // The fresh installation already holds the root, whose ID of 1 the expectations below rely on.
    TempInstallation& home = *m_home;
    // Inserted out of order: the catalogue reads by ParentID, then ID.
    addType(home, 5, 2, u"果汁"_s);
    addType(home, 3, 1, u"O'Brien"_s);
    addType(home, 2, 1, u"饮料"_s);
    // Parent 42 has no row, so 失散 goes to the top level after the root.
    addType(home, 8, 42, u"失散"_s);
    const ProductCatalog catalog(home.db());

    const Result<TypeTreeNodes> tree = catalog.typeTree();
    QVERIFY(tree.ok());
    // Under the root, 饮料 (ID 2) precedes O'Brien (ID 3) by ID, even though O'Brien was inserted
    // first.
    QCOMPARE(shape(*tree), QString::fromUtf16(AllProductTypes) + u"(饮料(果汁),O'Brien),失散"_s);
    QCOMPARE(tree->front().id, 1);
    QCOMPARE(tree->front().children.front().id, 2);

    const Result<QStringList> names = catalog.typeNames();
    QVERIFY(names.ok());
    // The root is left out of the names; the rest follow the ParentID-then-ID order: parent 1
    // gives 饮料 and O'Brien, parent 2 gives 果汁, and parent 42 gives 失散.
    QCOMPARE(*names, (QStringList{u"饮料"_s, u"O'Brien"_s, u"果汁"_s, u"失散"_s}));
}

void TestProductCatalog::lookups_data()
{
    QTest::addColumn<bool>("byBarcode");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("found");

    // Barcodes are compared as text: "0007" finds its product while "7" does not, and "690" and
    // "690%" match no barcode.
    QTest::newRow("barcode") << true << u"6902"_s << u"P140512093002"_s;
    QTest::newRow("barcode with leading zeros") << true << u"0007"_s << u"P14051209_007"_s;
    QTest::newRow("barcode without its zeros") << true << u"7"_s << u""_s;
    QTest::newRow("barcode is exact, not a prefix") << true << u"690"_s << u""_s;
    QTest::newRow("a pattern is no barcode") << true << u"690%"_s << u""_s;
    QTest::newRow("empty barcode") << true << u""_s << u""_s;
    // Codes are exact too: an underscore or an apostrophe in the key is an ordinary character, so
    // these keys find nothing.
    QTest::newRow("code") << false << u"P140512093004"_s << u"P140512093004"_s;
    QTest::newRow("unknown code") << false << u"P140512093099"_s << u""_s;
    QTest::newRow("a wildcard is no code") << false << u"P140512093_07"_s << u""_s;
    QTest::newRow("an apostrophe is no code") << false << u"P1' OR '1'='1"_s << u""_s;
}

void TestProductCatalog::lookups()
{
    QFETCH(bool, byBarcode);
    QFETCH(QString, key);
    QFETCH(QString, found);
    const ProductCatalog catalog(m_home->db());
    const Result<Product> product = byBarcode ? catalog.byBarcode(key) : catalog.byCode(key);
    // An empty expectation means the lookup must report not-found, which is distinct from an
    // error.
    if (found.isEmpty()) {
        QVERIFY(product.isNotFound());
    } else {
        QVERIFY(product.ok());
        QCOMPARE(product->code, found);
    }
}

void TestProductCatalog::lookupReadsEveryColumn()
{
    const Result<Product> product = ProductCatalog(m_home->db()).byBarcode(u"6901"_s);
    QVERIFY(product.ok());
    QCOMPARE(product->code, u"P140512093001"_s);
    QCOMPARE(product->name, u"可口可乐"_s);
    QCOMPARE(product->pinyinCode, u"KKKL"_s);
    QCOMPARE(product->barcode, u"6901"_s);
    QCOMPARE(product->type, u"饮料"_s);
    QCOMPARE(product->inventory, 10);
    QCOMPARE(product->unit, u"瓶"_s);
    // Cost 1250 fen reads as 12.5, and the stock value is inventory times cost: 10 × 12.5 = 125.
    QCOMPARE(product->cost.toString(), u"12.5"_s);
    QCOMPARE(product->price.toString(), u"15"_s);
    QCOMPARE(product->memberPrice.toString(), u"14"_s);
    QCOMPARE(product->notes, u"冷藏"_s);
    QCOMPARE(product->stockValue().toString(), u"125"_s);

    const Result<Product> negative = ProductCatalog(m_home->db()).byCode(u"P140512093002"_s);
    QVERIFY(negative.ok());
    QCOMPARE(negative->inventory, -3);
    QCOMPARE(negative->cost.toString(), u"0.3"_s);
    // A negative stock gives a negative value: -3 × 0.3 = -0.9.
    QCOMPARE(negative->stockValue().toString(), u"-0.9"_s);
}

void TestProductCatalog::browse_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("pinyin");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QStringList>("codes");

    const QString all = QString::fromUtf16(AllProductTypes);
    // The order of adding from Products, not the order of the codes: P140512093003 comes first.
    const QStringList every = {u"P140512093003"_s, u"P140512093001"_s, u"P140512093002"_s,
                               u"P140512093004"_s, u"P140512093005"_s, u"P140512093006"_s,
                               u"P14051209_007"_s};
    QTest::newRow("everything, in the order added") << u""_s << u""_s << u""_s << every;
    // Choosing the root's name as the type applies no type filter.
    QTest::newRow("全部类别 is everything") << all << u""_s << u""_s << every;
    QTest::newRow("one type") << u"饮料"_s << u""_s << u""_s
                              << QStringList{u"P140512093003"_s, u"P140512093001"_s,
                                             u"P140512093002"_s};
    // The type must equal the whole name, so 饮 matches nothing.
    QTest::newRow("a type is matched whole") << u"饮"_s << u""_s << u""_s << QStringList{};
    QTest::newRow("a type with an apostrophe")
        << u"O'Brien"_s << u""_s << u""_s << QStringList{u"P140512093004"_s, u"P140512093005"_s};
    // A type containing quotes is treated as a value and simply matches no product.
    QTest::newRow("unknown type") << u"x' OR '1'='1"_s << u""_s << u""_s << QStringList{};
    // The pinyin filter is a prefix: KK matches KKKL only.
    QTest::newRow("pinyin prefix") << all << u"KK"_s << u""_s << QStringList{u"P140512093001"_s};
    QTest::newRow("pinyin within the type")
        << u"饮料"_s << u"X"_s << u""_s << QStringList{u"P140512093003"_s};
    QTest::newRow("pinyin outside the type") << u"O'Brien"_s << u"X"_s << u""_s << QStringList{};
    // KL occurs inside KKKL and CocaKL but starts neither, so nothing is listed.
    QTest::newRow("pinyin is a prefix, not a part") << all << u"KL"_s << u""_s << QStringList{};
    // The pinyin is matched without regard to case: COCA finds CocaKL, and kk finds KKKL.
    QTest::newRow("letters in any case")
        << all << u"COCA"_s << u""_s << QStringList{u"P140512093002"_s};
    QTest::newRow("typed in small letters")
        << all << u"kk"_s << u""_s << QStringList{u"P140512093001"_s};
    // As a wildcard, % would let K% match every pinyin code that starts with K; taken literally,
    // it finds only K%L.
    QTest::newRow("% is a character") << all << u"K%"_s << u""_s << QStringList{u"P140512093004"_s};
    QTest::newRow("_ is a character") << all << u"K_"_s << u""_s << QStringList{u"P140512093005"_s};
    QTest::newRow("\\ is a character")
        << all << u"K\\"_s << u""_s << QStringList{u"P140512093006"_s};
    // An apostrophe in the filter finds nothing, and browse still succeeds.
    QTest::newRow("an apostrophe is a character") << all << u"K'"_s << u""_s << QStringList{};
    // The code filter matches anywhere in the code: 0930 occurs in every code except
    // P14051209_007.
    QTest::newRow("code anywhere")
        << all << u""_s << u"0930"_s
        << QStringList{u"P140512093003"_s, u"P140512093001"_s, u"P140512093002"_s,
                       u"P140512093004"_s, u"P140512093005"_s, u"P140512093006"_s};
    // As a wildcard, _ would let 9_ match any code containing 9 followed by another character;
    // taken literally, it finds only P14051209_007.
    QTest::newRow("code _ is a character")
        << all << u""_s << u"9_"_s << QStringList{u"P14051209_007"_s};
    QTest::newRow("code % is a character") << all << u""_s << u"%"_s << QStringList{};
    // Lower-case p1405 matches the upper-case codes, within the type 饮料类.
    QTest::newRow("code in small letters") << u"饮料类"_s << u""_s << u"p1405"_s
                                           << QStringList{u"P140512093006"_s, u"P14051209_007"_s};
    // The filters combine: of the three 饮料 products, only CocaKL starts with C, and its code
    // contains 2.
    QTest::newRow("all three") << u"饮料"_s << u"C"_s << u"2"_s << QStringList{u"P140512093002"_s};
}

void TestProductCatalog::browse()
{
    QFETCH(QString, type);
    QFETCH(QString, pinyin);
    QFETCH(QString, code);
    QFETCH(QStringList, codes);
    const Result<QList<Product>> products =
        ProductCatalog(m_home->db()).browse({type, pinyin, code});
    QVERIFY(products.ok());
    QCOMPARE(codesOf(*products), codes);
}

// One catalogue serves a screen for its life: each lookup reads the file as
// it is then, also after another connection wrote to it.
void TestProductCatalog::repeatedLookupsSeeNewRows()
{
    const ProductCatalog catalog(m_home->db());
    QVERIFY(catalog.byBarcode(u"6908"_s).isNotFound());
    QCOMPARE(catalog.byBarcode(u"6901"_s)->inventory, 10);
    {
        // A second connection to the same store under its own name. The block ends it and its
        // query before removeDatabase, as Qt expects.
        QSqlDatabase other = QSqlDatabase::cloneDatabase(m_home->db(), u"other"_s);
        QVERIFY(other.open());
        QSqlQuery write(other);
        QVERIFY(write.exec(u"UPDATE ProductInfo SET Inventory = 15 WHERE Barcode = '6901'"_s));
        QVERIFY(
            write.exec(u"INSERT INTO ProductInfo (ProCode, Barcode) VALUES "
                       "('P140512093008', '6908')"_s));
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    // No lookup holds its read open: the connection's other statements see
    // the write too.
    QCOMPARE(m_home->scalar(u"SELECT Inventory FROM ProductInfo WHERE Barcode = '6901'"_s).toInt(),
             15);
    QCOMPARE(catalog.byBarcode(u"6901"_s)->inventory, 15);
    QCOMPARE(catalog.byBarcode(u"6908"_s)->code, u"P140512093008"_s);
    QCOMPARE(catalog.byCode(u"P140512093008"_s)->barcode, u"6908"_s);
    // A row written with only a code and a barcode still reads, with its cost shown as 0.
    QCOMPARE(catalog.byCode(u"P140512093008"_s)->cost.toString(), u"0"_s);
}

void TestProductCatalog::storeFailureIsAnError()
{
    TempInstallation& home = *m_home;
    QSqlQuery drop(home.db());
    // One table dropped and one renamed, so every read below fails and must report an error rather
    // than not-found or an empty list.
    QVERIFY(drop.exec(u"DROP TABLE ProductType"_s));
    QVERIFY(drop.exec(u"ALTER TABLE ProductInfo RENAME TO Gone"_s));
    const ProductCatalog catalog(home.db());
    QVERIFY(catalog.browse().isError());
    QVERIFY(catalog.byBarcode(u"6901"_s).isError());
    QVERIFY(catalog.byCode(u"P1"_s).isError());
    QVERIFY(catalog.typeTree().isError());
    QVERIFY(catalog.typeNames().isError());

    // The same catalogue reads again once the table is back.
    QVERIFY(drop.exec(u"ALTER TABLE Gone RENAME TO ProductInfo"_s));
    // The catalogue from before the failure is used again, not a new one.
    QCOMPARE(catalog.byBarcode(u"6901"_s)->code, u"P140512093001"_s);
    QCOMPARE(catalog.byCode(u"P140512093001"_s)->barcode, u"6901"_s);
    QCOMPARE(catalog.browse()->size(), 7);
}

// A screen keeps its catalogue while the server ends the till's session and
// the next operation opens it again: the kept lookups work at once.
void TestProductCatalog::lookupsAfterTheServerConnectionCameBack()
{
    // Only a server connection can be ended from outside; TestServer::active tells whether one is
    // in use.
    if (!TestServer::active()) {
        QSKIP("a file connection is not lost and opened again");
    }
    const ProductCatalog catalog(m_home->db());
    QCOMPARE(catalog.byBarcode(u"6901"_s)->code, u"P140512093001"_s);
    QCOMPARE(catalog.byCode(u"P140512093003"_s)->barcode, u"6903"_s);
    {
        QSqlDatabase other = QSqlDatabase::cloneDatabase(m_home->db(), u"other"_s);
        QVERIFY(other.open());
        QSqlQuery query(other);
        // Ends every other session on this database, including the one behind m_home->db(), but
        // not the session running this query.
        QVERIFY(
            query.exec(u"SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                       "WHERE datname = current_database() AND pid <> pg_backend_pid()"_s));
        // Polls every 20 ms, for up to 10 s, until no other session remains, so the lookups below
        // surely follow a lost connection.
        const QDeadlineTimer deadline(10000);
        qint64 left = -1;
        while (left != 0 && !deadline.hasExpired()) {
            QThread::msleep(20);
            QVERIFY(
                query.exec(u"SELECT COUNT(*) FROM pg_stat_activity "
                           "WHERE datname = current_database() AND pid <> pg_backend_pid()"_s));
            QVERIFY(query.next());
            left = query.value(0).toLongLong();
        }
        QCOMPARE(left, 0);
    }
    QSqlDatabase::removeDatabase(u"other"_s);
    {
        // The transaction is the next operation on the main connection; its start and commit must
        // succeed before the kept catalogue is read.
        Transaction operation(m_home->db());
        QVERIFY(operation.isActive());
        QVERIFY(operation.commit());
    }
    const Result<Product> byBarcode = catalog.byBarcode(u"6901"_s);
    // On failure, the refusal's message is printed with the check.
    QVERIFY2(byBarcode.ok(), qPrintable(byBarcode ? QString() : byBarcode.refusal().message));
    QCOMPARE(byBarcode->code, u"P140512093001"_s);
    QCOMPARE(catalog.byCode(u"P140512093003"_s)->barcode, u"6903"_s);
}

QTEST_GUILESS_MAIN(TestProductCatalog)
#include "tst_product_catalog.moc"
