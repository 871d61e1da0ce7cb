/*
 * Tests the catalogue's writes in ProductService and ProductTypeService, each case on a fresh
 * installation that already holds the type 饮料. cola() gives a complete product input that passes
 * every check; cases change one or more of its fields through fieldOf and then compare the
 * Result's kind, message and focus with the rows read back by SQL. service() builds a new
 * ProductService each time, bound to the installation's settable clock, so newCode follows
 * clock().set. Injected failures make a later statement fail, to show that the adds and renames
 * leave the store as it was.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/stock/product_service.h"
#include "core/stock/product_type_service.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The catalogue's writes: the product dialog's checks in order, barcodes
// unique, the delete guards, the type guards, and all-or-nothing writes.

namespace {

using Field = ProductService::Field;

// Amounts are text, as typed in the dialog; the service converts them to fen.
ProductInput cola()
{
    ProductInput input;
    input.code = u"P140512093000"_s;
    input.barcode = u"6901"_s;
    input.name = u"可口可乐"_s;
    input.pinyinCode = u"KKKL"_s;
    input.type = u"饮料"_s;
    input.unit = u"瓶"_s;
    input.cost = u"1.5"_s;
    input.price = u"3"_s;
    input.memberPrice = u"2.8"_s;
    input.notes = u"冷藏"_s;
    return input;
}

// Maps a data row's field name to its member; any other name gives nullptr. The code is set
// directly by the cases, not through here.
QString* fieldOf(ProductInput& input, const QString& name)
{
    if (name == u"barcode")
        return &input.barcode;
    if (name == u"name")
        return &input.name;
    if (name == u"type")
        return &input.type;
    if (name == u"cost")
        return &input.cost;
    if (name == u"price")
        return &input.price;
    if (name == u"memberPrice")
        return &input.memberPrice;
    if (name == u"unit")
        return &input.unit;
    if (name == u"pinyin")
        return &input.pinyinCode;
    if (name == u"notes")
        return &input.notes;
    return nullptr;
}

}  // namespace

class TestProductService : public QObject {
    Q_OBJECT

private slots:
    void init();

    void newCodeFromTheClock();
    void emptyFieldsInOrder_data();
    void emptyFieldsInOrder();
    void amounts_data();
    void amounts();
    void barcodeUnique_data();
    void barcodeUnique();
    void codeUnique();
    void editKeepsWhatTheDialogHolds();
    void editOfAVanishedProduct();
    void removeGuards_data();
    void removeGuards();
    void failedInsertWritesNothing();
    void list();

    void addType_data();
    void addType();
    void removeType_data();
    void removeType();
    void renameMovesProductsOrNothing();

private:
    // A new service each call; all of them share the installation's database and clock.
    ProductService service() { return ProductService(m_home->db(), m_home->clock()); }
    qint64 count(const QString& table)
    {
        // Only called with fixed table names from these cases.
        return m_home->scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
    }
    void exec(const QString& sql)
    {
        QSqlQuery query(m_home->db());
        QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
    }

    std::unique_ptr<TempInstallation> m_home;
};

void TestProductService::init()
{
    m_home.reset();
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // cola()'s type, 饮料, is added here for every case.
    QVERIFY(ProductTypeService(m_home->db()).add(u"饮料"_s));
}

void TestProductService::newCodeFromTheClock()
{
    m_home->clock().set(QDateTime(QDate(2014, 5, 12), QTime(9, 30, 15)));
    // The code is P followed by the clock's two-digit year, month, day, hour, minute and second,
    // as both checks show.
    QCOMPARE(service().newCode(), u"P140512093015"_s);
    m_home->clock().set(QDateTime(QDate(2009, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(service().newCode(), u"P090102030405"_s);
}

void TestProductService::emptyFieldsInOrder_data()
{
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("focus");

    // Blanks count as empty, and a lone point counts as an empty amount. A refusal here carries no
    // message, only the field to focus.
    QTest::newRow("barcode") << QStringList{u"barcode"_s} << u""_s << int(Field::Barcode);
    QTest::newRow("barcode blank") << QStringList{u"barcode"_s} << u"   "_s << int(Field::Barcode);
    QTest::newRow("name") << QStringList{u"name"_s} << u""_s << int(Field::Name);
    QTest::newRow("type") << QStringList{u"type"_s} << u""_s << int(Field::Type);
    QTest::newRow("cost") << QStringList{u"cost"_s} << u""_s << int(Field::Cost);
    QTest::newRow("cost point") << QStringList{u"cost"_s} << u"."_s << int(Field::Cost);
    QTest::newRow("price point") << QStringList{u"price"_s} << u"."_s << int(Field::Price);
    QTest::newRow("member price") << QStringList{u"memberPrice"_s} << u""_s
                                  << int(Field::MemberPrice);
    QTest::newRow("unit") << QStringList{u"unit"_s} << u""_s << int(Field::Unit);
    // With several fields empty, the first in check order wins: barcode comes before name, and
    // cost before unit.
    QTest::newRow("unit before nothing, cost before unit")
        << QStringList{u"unit"_s, u"cost"_s} << u""_s << int(Field::Cost);
    QTest::newRow("barcode first of all")
        << QStringList{u"unit"_s, u"name"_s, u"barcode"_s} << u""_s << int(Field::Barcode);
}

void TestProductService::emptyFieldsInOrder()
{
    QFETCH(QStringList, emptied);
    QFETCH(QString, value);
    QFETCH(int, focus);

    ProductInput input = cola();
    for (const QString& name : emptied) {
        *fieldOf(input, name) = value;
    }
    // checkAdd and add must refuse alike, and add writes nothing.
    for (const Result<>& result : {service().checkAdd(input), service().add(input)}) {
        QVERIFY(result.isRefused());
        QCOMPARE(result.refusal().message, QString());
        QCOMPARE(result.refusal().focus, focus);
    }
    QCOMPARE(count(u"ProductInfo"_s), 0);

    // Saving the same empty fields onto the stored product is refused at the same field, and the
    // stored name stays.
    QVERIFY(service().add(cola()));
    input.code = cola().code;
    const Result<> saved = service().save(input);
    QVERIFY(saved.isRefused());
    QCOMPARE(saved.refusal().focus, focus);
    QCOMPARE(m_home->scalar(u"SELECT ProName FROM ProductInfo"_s).toString(), u"可口可乐"_s);
}

void TestProductService::amounts_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("column");
    QTest::addColumn<qint64>("fen");

    // Typed amounts become whole fen: "5." gives 500, and ".5" gives 50. A third decimal rounds
    // half to even: 12.345 gives 1234 and 12.346 gives 1235.
    QTest::newRow("price trailing point") << u"price"_s << u"5."_s << u"Price"_s << qint64(500);
    QTest::newRow("cost two decimals") << u"cost"_s << u"12.34"_s << u"Cost"_s << qint64(1234);
    QTest::newRow("cost third decimal rounds half-even")
        << u"cost"_s << u"12.345"_s << u"Cost"_s << qint64(1234);
    QTest::newRow("cost third decimal rounds up")
        << u"cost"_s << u"12.346"_s << u"Cost"_s << qint64(1235);
    QTest::newRow("member price zero")
        << u"memberPrice"_s << u"0"_s << u"MemberPrice"_s << qint64(0);
    QTest::newRow("leading point") << u"memberPrice"_s << u".5"_s << u"MemberPrice"_s << qint64(50);
    // A fen of -1 marks a row the service must refuse.
    QTest::newRow("not a number") << u"price"_s << u"1.2.3"_s << u"Price"_s << qint64(-1);
}

void TestProductService::amounts()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, column);
    QFETCH(qint64, fen);

    ProductInput input = cola();
    *fieldOf(input, field) = typed;
    const Result<> added = service().add(input);
    if (fen < 0) {
        // Not a number the store takes: refused on its field, nothing written.
        QVERIFY(added.isRefused());
        QCOMPARE(added.refusal().message, u"输入有错!"_s);
        QCOMPARE(count(u"ProductInfo"_s), 0);
        return;
    }
    QVERIFY2(added, qPrintable(added.ok() ? QString() : added.refusal().message));
    QCOMPARE(m_home->scalar(u"SELECT "_s + column + u" FROM ProductInfo"_s).toLongLong(), fen);
    // A new product always starts with a stock of 0.
    QCOMPARE(m_home->scalar(u"SELECT Inventory FROM ProductInfo"_s).toLongLong(), 0);
}

void TestProductService::barcodeUnique_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QString>("barcode");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("add: taken") << false << u"6902"_s << false;
    // Barcodes are compared without regard to case: abc collides with the stored ABC.
    QTest::newRow("add: taken, typed in small letters") << false << u"abc"_s << false;
    QTest::newRow("add: free") << false << u"6903"_s << true;
    QTest::newRow("edit: another's") << true << u"6902"_s << false;
    // An edit may keep its own barcode: the product's own row is not counted as taken.
    QTest::newRow("edit: own barcode") << true << u"6901"_s << true;
    QTest::newRow("edit: free") << true << u"6909"_s << true;
}

void TestProductService::barcodeUnique()
{
    QFETCH(bool, edit);
    QFETCH(QString, barcode);
    QFETCH(bool, accepted);

    m_home->clock().set(QDateTime(QDate(2014, 5, 12), QTime(9, 30, 1)));
    QVERIFY(service().add(cola()));
    ProductInput other = cola();
    other.code = u"P140512093002"_s;
    other.barcode = u"6902"_s;
    QVERIFY(service().add(other));
    ProductInput third = cola();
    third.code = u"P140512093003"_s;
    third.barcode = u"ABC"_s;
    QVERIFY(service().add(third));

    ProductInput input = cola();
    input.barcode = barcode;
    input.name = u"雪碧"_s;
    if (!edit) {
        // An add needs a code no row has, while an edit keeps cola's code so save targets the
        // first product.
        input.code = u"P140512093009"_s;
    }
    const Result<> result = edit ? service().save(input) : service().add(input);
    QCOMPARE(result.ok(), accepted);
    if (!accepted) {
        QCOMPARE(result.refusal().message, u"对不起, 商品条码已存在!"_s);
        QCOMPARE(result.refusal().focus, int(Field::Barcode));
        // checkAdd refuses the same barcode without writing.
        QVERIFY(service().checkAdd(input).isRefused());
        QCOMPARE(count(u"ProductInfo"_s), 3);
        // No row may be named 雪碧: the add inserted nothing and the edit changed nothing.
        QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM ProductInfo WHERE ProName = '雪碧'"_s)
                     .toLongLong(),
                 0);
    } else {
        QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM ProductInfo WHERE ProName = '雪碧'"_s)
                     .toLongLong(),
                 1);
    }
}

void TestProductService::codeUnique()
{
    QVERIFY(service().add(cola()));
    ProductInput input = cola();
    // A fresh barcode, so only the code collides.
    input.barcode = u"6999"_s;
    const Result<> checked = service().checkAdd(input);
    QVERIFY(checked.isRefused());
    QCOMPARE(checked.refusal().message, u"对不起, 商品编号已存在!"_s);
    QVERIFY(service().add(input).isRefused());
    QCOMPARE(count(u"ProductInfo"_s), 1);
}

void TestProductService::editKeepsWhatTheDialogHolds()
{
    QVERIFY(service().add(cola()));
    // A stock level moved by a document since: the dialog never writes it.
    exec(u"UPDATE ProductInfo SET Inventory = 7"_s);
    ProductInput input = cola();
    input.price = u"3.5"_s;
    input.notes = u"常温"_s;
    QVERIFY(service().save(input));
    QSqlQuery row(m_home->db());
    QVERIFY(
        row.exec(u"SELECT Price, MemberPrice, PinyinCode, Inventory, Notes FROM ProductInfo"_s));
    QVERIFY(row.next());
    // 3.5 is stored as 350 fen, and member price 2.8 as 280; the stock of 7 set by the UPDATE
    // survives the save.
    QCOMPARE(row.value(0).toLongLong(), 350);
    QCOMPARE(row.value(1).toLongLong(), 280);
    QCOMPARE(row.value(2).toString(), u"KKKL"_s);
    QCOMPARE(row.value(3).toLongLong(), 7);
    QCOMPARE(row.value(4).toString(), u"常温"_s);
}

void TestProductService::editOfAVanishedProduct()
{
    ProductInput input = cola();
    // Saving a code that has no row is refused, and nothing is inserted in its place.
    const Result<> saved = service().save(input);
    QVERIFY(saved.isRefused());
    QCOMPARE(saved.refusal().message, u"对不起, 商品信息保存失败!"_s);
    QCOMPARE(count(u"ProductInfo"_s), 0);
}

void TestProductService::removeGuards_data()
{
    QTest::addColumn<QString>("usedBy");
    QTest::addColumn<bool>("removed");

    QTest::newRow("unused") << QString() << true;
    // Only stock-in lines block a delete; stock-out and return lines do not.
    QTest::newRow("stock-in line") << u"CommodityWarehousingList"_s << false;
    QTest::newRow("stock-out line") << u"CommodityOutOfLibraryList"_s << true;
    QTest::newRow("return line") << u"CustomerReturnList"_s << true;
}

void TestProductService::removeGuards()
{
    QFETCH(QString, usedBy);
    QFETCH(bool, removed);

    QVERIFY(service().add(cola()));
    if (!usedBy.isEmpty()) {
        // Return lines name their document in THCode; the other two tables use RKCode.
        const QString codeColumn = usedBy == u"CustomerReturnList" ? u"THCode"_s : u"RKCode"_s;
        exec(u"INSERT INTO %1 (%2, ProCode) VALUES ('X1', 'P140512093000')"_s.arg(usedBy,
                                                                                  codeColumn));
    }
    // The check and the delete must give the same verdict.
    const Result<> checked = service().checkRemove(cola().code);
    const Result<> result = service().remove(cola().code);
    QCOMPARE(checked.ok(), removed);
    QCOMPARE(result.ok(), removed);
    QCOMPARE(count(u"ProductInfo"_s), removed ? 0 : 1);
    if (!removed) {
        QCOMPARE(result.refusal().message, u"对不起, 该商品已被库存表使用, 不允许删除!"_s);
    }
}

void TestProductService::failedInsertWritesNothing()
{
    // Makes every INSERT into ProductInfo fail, so add reports an error, not a refusal, and its
    // message starts with the add-failed text.
    QVERIFY(injectFailure(m_home->db(), u"refuse_product"_s, u"INSERT"_s, u"ProductInfo"_s));
    const Result<> added = service().add(cola());
    QVERIFY(added.isError());
    QVERIFY(added.refusal().message.startsWith(u"对不起, 商品信息添加失败!"_s));
    QCOMPARE(count(u"ProductInfo"_s), 0);
}

void TestProductService::list()
{
    QVERIFY(ProductTypeService(m_home->db()).add(u"O'Brien"_s));
    QVERIFY(service().add(cola()));
    ProductInput other = cola();
    other.code = u"P140512093001"_s;
    other.barcode = u"6902"_s;
    other.type = u"O'Brien"_s;
    QVERIFY(service().add(other));

    // If rows fails, the list stays empty and the comparisons below fail.
    const auto codes = [this](const QString& type) {
        QStringList result;
        const Result<GridRows> rows = service().rows(type);
        for (int r = 0; rows && r < rows->rowCount(); ++r) {
            result << rows->value(r, u"ProCode"_s).toString();
        }
        return result;
    };
    // An empty type and the root's name both list every product, in the order added.
    QCOMPARE(codes(QString()), (QStringList{u"P140512093000"_s, u"P140512093001"_s}));
    QCOMPARE(codes(u"全部类别"_s), (QStringList{u"P140512093000"_s, u"P140512093001"_s}));
    QCOMPARE(codes(u"O'Brien"_s), QStringList{u"P140512093001"_s});
    QCOMPARE(codes(u"饮料"_s), QStringList{u"P140512093000"_s});

    // Every column the grid shows comes with the rows.
    const Result<GridRows> rows = service().rows(QString());
    QVERIFY(rows);
    // Every field named by the grid's columns must exist in the returned rows.
    for (const GridColumn& column : ProductService::columns()) {
        QVERIFY2(rows->fieldIndex(column.field) >= 0, qPrintable(column.field));
    }
}

void TestProductService::addType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");

    // Names are trimmed before they are checked and stored, and a new type goes under the root
    // (ParentID 1). The root's own name counts as existing.
    QTest::newRow("new") << u"食品"_s << QString();
    QTest::newRow("trimmed") << u" 食品 "_s << QString();
    QTest::newRow("apostrophe") << u"O'Brien"_s << QString();
    QTest::newRow("empty") << u""_s << u"对不起, 您输入为空!"_s;
    QTest::newRow("blanks only") << u"   "_s << u"对不起, 您输入为空!"_s;
    QTest::newRow("exists") << u"饮料"_s << u"对不起, 该商品类别已经存在, 请重新输入..."_s;
    QTest::newRow("the root") << u"全部类别"_s << u"对不起, 该商品类别已经存在, 请重新输入..."_s;
}

void TestProductService::addType()
{
    QFETCH(QString, name);
    QFETCH(QString, message);

    const qint64 before = count(u"ProductType"_s);
    const Result<> added = ProductTypeService(m_home->db()).add(name);
    if (message.isEmpty()) {
        QVERIFY(added);
        QCOMPARE(
            m_home
                ->scalar(u"SELECT ParentID FROM ProductType WHERE ProType = ?"_s, {name.trimmed()})
                .toLongLong(),
            1);
        QCOMPARE(count(u"ProductType"_s), before + 1);
    } else {
        QVERIFY(added.isRefused());
        QCOMPARE(added.refusal().message, message);
        QCOMPARE(count(u"ProductType"_s), before);
    }
}

void TestProductService::removeType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("removed");

    QTest::newRow("unused") << u"食品"_s << QString() << true;
    // The message quotes the type's name between doubled apostrophes.
    QTest::newRow("has products") << u"饮料"_s
                                  << u"对不起, 商品类别：''饮料''下存在商品列表, 不允许删除!"_s
                                  << false;
    // The root and an empty choice are refused with an empty message.
    QTest::newRow("the root") << u"全部类别"_s << QString() << false;
    QTest::newRow("none chosen") << QString() << QString() << false;
}

void TestProductService::removeType()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    QFETCH(bool, removed);

    ProductTypeService types(m_home->db());
    QVERIFY(types.add(u"食品"_s));
    QVERIFY(service().add(cola()));
    const qint64 before = count(u"ProductType"_s);
    const Result<> checked = types.checkRemove(name);
    const Result<> result = types.remove(name);
    QCOMPARE(checked.ok(), removed);
    QCOMPARE(result.ok(), removed);
    QCOMPARE(count(u"ProductType"_s), removed ? before - 1 : before);
    if (!removed) {
        QCOMPARE(result.refusal().message, message);
    }
    // Static: the confirmation text needs no database.
    QCOMPARE(ProductTypeService::removeQuestion(u"食品"_s),
             u"您正在删除一条商品类别：''食品'', 是否继续?"_s);
}

void TestProductService::renameMovesProductsOrNothing()
{
    ProductTypeService types(m_home->db());
    QVERIFY(service().add(cola()));
    // A rename also moves the products of the old type to the new name.
    QVERIFY(types.rename(u"饮料"_s, u"饮品"_s));
    QCOMPARE(m_home->scalar(u"SELECT ProType FROM ProductInfo"_s).toString(), u"饮品"_s);
    // The root cannot be renamed.
    QVERIFY(types.rename(u"全部类别"_s, u"所有"_s).isRefused());

    // The second statement fails: the type keeps its name too.
    QVERIFY(
        injectFailure(m_home->db(), u"refuse_move"_s, u"UPDATE OF ProType"_s, u"ProductInfo"_s));
    const Result<> renamed = types.rename(u"饮品"_s, u"饮料"_s);
    QVERIFY(renamed.isError());
    QCOMPARE(
        m_home->scalar(u"SELECT COUNT(*) FROM ProductType WHERE ProType = '饮品'"_s).toLongLong(),
        1);
    QCOMPARE(m_home->scalar(u"SELECT ProType FROM ProductInfo"_s).toString(), u"饮品"_s);
}

QTEST_GUILESS_MAIN(TestProductService)
#include "tst_product_service.moc"
