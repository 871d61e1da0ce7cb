/*
 * Tests DataDictionaryService against a freshly seeded installation per test, built through Shop.
 * Each test calls add, remove, checkCategory, entries or categoryTree. It then compares messages
 * exactly and uses total(), the row count of UnitOfMeasurement, to prove refusals and failures
 * change nothing. Data-driven tests pass SQL statements that make an entry look used before the
 * delete is tried. Rights are varied by loading the cashier group's OperatorRights after clearing
 * its dictionary right.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/store/data_dictionary_service.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The dictionary's categories and entries: adding trimmed names once,
// deleting only what no record uses and never the basic entries or a
// category's last one; the root holds no entries.

namespace {

// Refusal messages expected exactly, compared against refusal().message.
const QString BasicInformation = u"对不起, 本记录为基本信息, 不允许删除!"_s;
const QString InUse = u"对不起, 本名称已被使用, 不允许删除!"_s;
const QString LastEntry = u"对不起, 最后一条记录不允许删除!"_s;
const QString Empty = u"对不起, 您输入为空!"_s;
const QString Exists = u"对不起, 您输入的已经存在, 请重新输入..."_s;
const QString NoRight = u"当前用户无此权限!"_s;

// Each Shop owns its own installation. service() builds a new service on each call, with all
// rights unless others are given.
struct Shop {
    TempInstallation home;

    DataDictionaryService service(OperatorRights rights = OperatorRights::all())
    {
        return DataDictionaryService(home.db(), std::move(rights));
    }
    QStringList entries(const QString& category)
    {
        // A failed read yields a one-item "<failed>" list, so it shows up as a mismatch instead of
        // passing as an empty list.
        return service().entries(category).valueOr(QStringList{u"<failed>"_s});
    }
    // Counts entries of all categories together, since they share the UnitOfMeasurement table.
    qint64 total() { return home.scalar(u"SELECT COUNT(*) FROM UnitOfMeasurement"_s).toLongLong(); }
    // Logs the failing statement, so a broken setup line can be seen in the test output.
    bool exec(const QString& sql)
    {
        QSqlQuery query(home.db());
        if (!query.exec(sql)) {
            qWarning() << sql;
            return false;
        }
        return true;
    }
};

// Collects only the names at this level; children are not visited.
QStringList namesOf(const TypeTreeNodes& nodes)
{
    QStringList names;
    for (const TypeTreeNode& node : nodes) {
        names.append(node.name);
    }
    return names;
}

}  // namespace

class TestDataDictionary : public QObject {
    Q_OBJECT

private slots:
    void categoriesUnderTheRoot();
    void entriesInTheOrderAdded();
    void addTakesTrimmedNewNames_data();
    void addTakesTrimmedNewNames();
    void deleteRefusals_data();
    void deleteRefusals();
    void unitUsedByAProductFreesWhenTheProductChanges();
    void lastEntryStays();
    void refusedBeforeAnyChange_data();
    void refusedBeforeAnyChange();
    void failuresWriteNothing();
    void valuesAreBound();
};

// The tree has one root holding seven categories in this order. The row inserted with ParentID 3
// is expected among the children of the second category.
void TestDataDictionary::categoriesUnderTheRoot()
{
    Shop shop;
    // A category below a category hangs under it, whatever its ID.
    QVERIFY(
        shop.exec(u"INSERT INTO MeasurementType (ID, ParentID, MTypes) VALUES (90, 3, '子类')"_s));
    const Result<TypeTreeNodes> tree = shop.service().categoryTree();
    QVERIFY(tree.ok());
    QCOMPARE(namesOf(*tree), QStringList{u"数据字典"_s});
    const TypeTreeNodes& categories = tree->front().children;
    QCOMPARE(namesOf(categories),
             (QStringList{u"计量单位"_s, u"入库方式"_s, u"出库方式"_s, u"部门设置"_s, u"职务设置"_s,
                          u"班次设置"_s, u"收支项目"_s}));
    QCOMPARE(namesOf(categories[1].children), QStringList{u"子类"_s});
}

// Seeded stock-out ways come back in insertion order, and a newly added one comes last. Asking for
// the root's entries gives an empty list.
void TestDataDictionary::entriesInTheOrderAdded()
{
    Shop shop;
    QCOMPARE(shop.entries(u"出库方式"_s),
             (QStringList{u"销售出库"_s, u"盘损出库"_s, u"供应商退货"_s}));
    QVERIFY(shop.service().add(u"出库方式"_s, u"报废出库"_s).ok());
    QCOMPARE(shop.entries(u"出库方式"_s).last(), u"报废出库"_s);
    QCOMPARE(shop.entries(u"数据字典"_s), QStringList());
}

void TestDataDictionary::addTakesTrimmedNewNames_data()
{
    // answer is the raw input, and stored is the form expected as the category's last entry.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("message");  // empty: added
    QTest::addColumn<QString>("stored");
    QTest::newRow("new") << u"打"_s << QString() << u"打"_s;
    QTest::newRow("new, blanks around") << u"  打 "_s << QString() << u"打"_s;
    QTest::newRow("nothing") << u""_s << Empty << QString();
    QTest::newRow("only blanks") << u"   "_s << Empty << QString();
    // A full-width space U+3000 counts as blank, like ASCII spaces.
    QTest::newRow("full-width blank") << u"\u3000"_s << Empty << QString();
    QTest::newRow("existing") << u"个"_s << Exists << QString();
    // The duplicate check uses the trimmed input, so " 个 " clashes with the seeded "个".
    QTest::newRow("existing, blanks around") << u" 个 "_s << Exists << QString();
}

void TestDataDictionary::addTakesTrimmedNewNames()
{
    QFETCH(QString, answer);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    Shop shop;
    const qint64 before = shop.total();
    const Result<> added = shop.service().add(u"计量单位"_s, answer);
    if (message.isEmpty()) {
        QVERIFY(added.ok());
        QCOMPARE(shop.entries(u"计量单位"_s).last(), stored);
        QCOMPARE(shop.total(), before + 1);
        return;
    }
    QVERIFY(added.isRefused());
    QCOMPARE(added.refusal().message, message);
    // Every refusal here carries a 5000 ms timeout.
    QCOMPARE(added.refusal().timeoutMs, 5000);
    QCOMPARE(shop.total(), before);
}

void TestDataDictionary::deleteRefusals_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("message");  // empty: deleted

    const QStringList none;
    // Basic entries are refused even when no record uses them.
    for (const char16_t* basic : {u"采购入库", u"客户退货"}) {
        QTest::addRow("basic %s, unused", qPrintable(QString::fromUtf16(basic)))
            << u"入库方式"_s << QString::fromUtf16(basic) << none << BasicInformation;
    }
    for (const char16_t* basic : {u"销售出库", u"盘损出库", u"供应商退货"}) {
        QTest::addRow("basic %s, unused", qPrintable(QString::fromUtf16(basic)))
            << u"出库方式"_s << QString::fromUtf16(basic) << none << BasicInformation;
    }
    // Each use case puts the entry in the column tied to its category. The stock-in and stock-out
    // cases first file the entry itself so there is something to delete.
    QTest::newRow("unit on a product")
        << u"计量单位"_s << u"瓶"_s
        << QStringList{u"INSERT INTO ProductInfo (ProCode, MeasurementUnit) VALUES ('1', '瓶')"_s}
        << InUse;
    QTest::newRow("duty of a staff member")
        << u"职务设置"_s << u"店长"_s
        << QStringList{u"INSERT INTO StaffInfo (StaffID, Duties) VALUES ('1', '店长')"_s} << InUse;
    QTest::newRow("department of a staff member")
        << u"部门设置"_s << u"前台"_s
        << QStringList{u"INSERT INTO StaffInfo (StaffID, DeptName) VALUES ('1', '前台')"_s}
        << InUse;
    QTest::newRow("stock-in kind of a document")
        << u"入库方式"_s << u"调拨入库"_s
        << QStringList{u"INSERT INTO UnitOfMeasurement VALUES ('入库方式', '调拨入库')"_s,
                       u"INSERT INTO CommodityWarehousing (RKCode, RKMode) VALUES ('R1', '调拨入库')"_s}
        << InUse;
    QTest::newRow("stock-out kind of a document")
        << u"出库方式"_s << u"调拨出库"_s
        << QStringList{u"INSERT INTO UnitOfMeasurement VALUES ('出库方式', '调拨出库')"_s,
                       u"INSERT INTO CommodityOutOfLibrary (RKCode, RKMode) VALUES ('C1', '调拨出库')"_s}
        << InUse;
    QTest::newRow("income item registered")
        << u"收支项目"_s << u"房租"_s
        << QStringList{u"INSERT INTO IncomeAndExpenseItems (ItemName) VALUES ('房租')"_s} << InUse;
    QTest::newRow("shift handed over")
        << u"班次设置"_s << u"早班"_s
        << QStringList{u"INSERT INTO Including (SerialNo, ShiftName) VALUES ('1', '早班')"_s}
        << InUse;
    // A use counts only in the category's own column.
    QTest::newRow("job title used as a department")
        << u"职务设置"_s << u"店长"_s
        << QStringList{u"INSERT INTO StaffInfo (StaffID, DeptName) VALUES ('1', '店长')"_s}
        << QString();
    QTest::newRow("unit name used as a shift")
        << u"计量单位"_s << u"瓶"_s
        << QStringList{u"INSERT INTO Including (SerialNo, ShiftName) VALUES ('1', '瓶')"_s}
        << QString();
    // Unused entries are deleted, each removing exactly one row.
    QTest::newRow("unused unit") << u"计量单位"_s << u"瓶"_s << none << QString();
    QTest::newRow("unused stock-in kind")
        << u"入库方式"_s << u"调拨入库"_s
        << QStringList{u"INSERT INTO UnitOfMeasurement VALUES ('入库方式', '调拨入库')"_s}
        << QString();
}

void TestDataDictionary::deleteRefusals()
{
    QFETCH(QString, category);
    QFETCH(QString, entry);
    QFETCH(QStringList, setup);
    QFETCH(QString, message);
    Shop shop;
    for (const QString& sql : setup) {
        QVERIFY(shop.exec(sql));
    }
    const qint64 before = shop.total();
    const Result<> removed = shop.service().remove(category, entry);
    if (message.isEmpty()) {
        QVERIFY(removed.ok());
        QVERIFY(!shop.entries(category).contains(entry));
        QCOMPARE(shop.total(), before - 1);
        return;
    }
    QVERIFY(removed.isRefused());
    QCOMPARE(removed.refusal().message, message);
    QCOMPARE(removed.refusal().timeoutMs, 5000);
    QCOMPARE(shop.total(), before);
}

// Usage is read from current product data: once the product's unit changes, the old unit can go
// and the new one becomes blocked.
void TestDataDictionary::unitUsedByAProductFreesWhenTheProductChanges()
{
    Shop shop;
    QVERIFY(shop.exec(
        u"INSERT INTO ProductInfo (ProCode, ProName, MeasurementUnit) VALUES ('01', '毛巾', '个')"_s));
    QCOMPARE(shop.service().remove(u"计量单位"_s, u"个"_s).refusal().message, InUse);
    QVERIFY(shop.entries(u"计量单位"_s).contains(u"个"_s));

    QVERIFY(shop.exec(u"UPDATE ProductInfo SET MeasurementUnit = '件' WHERE ProCode = '01'"_s));
    QVERIFY(shop.service().remove(u"计量单位"_s, u"个"_s).ok());
    QVERIFY(!shop.entries(u"计量单位"_s).contains(u"个"_s));
    // Now "件" is the one in use.
    QCOMPARE(shop.service().remove(u"计量单位"_s, u"件"_s).refusal().message, InUse);
}

// The seeded shifts are exactly 早班, 晚班 and 中班. One service object is reused across the calls.
void TestDataDictionary::lastEntryStays()
{
    Shop shop;
    const DataDictionaryService service = shop.service();
    QVERIFY(service.remove(u"班次设置"_s, u"早班"_s).ok());
    QVERIFY(service.remove(u"班次设置"_s, u"晚班"_s).ok());
    const Result<> last = service.remove(u"班次设置"_s, u"中班"_s);
    QVERIFY(last.isRefused());
    QCOMPARE(last.refusal().message, LastEntry);
    QCOMPARE(shop.entries(u"班次设置"_s), QStringList{u"中班"_s});

    // One left after adding again: deletable once more.
    QVERIFY(service.add(u"班次设置"_s, u"夜班"_s).ok());
    QVERIFY(service.remove(u"班次设置"_s, u"中班"_s).ok());
    QCOMPARE(shop.entries(u"班次设置"_s), QStringList{u"夜班"_s});
}

// The root, a name that is no category and no node at all are refused
// silently; an operator without the right is told so. Nothing is written
// either way.
void TestDataDictionary::refusedBeforeAnyChange_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("withRight");
    QTest::addColumn<QString>("message");
    QTest::newRow("root") << u"数据字典"_s << true << QString();
    QTest::newRow("no such category") << u"无此类别"_s << true << QString();
    QTest::newRow("no node") << QString() << true << QString();
    QTest::newRow("without the right") << u"计量单位"_s << false << NoRight;
}

void TestDataDictionary::refusedBeforeAnyChange()
{
    QFETCH(QString, category);
    QFETCH(bool, withRight);
    QFETCH(QString, message);
    Shop shop;
    // An entry filed under the root by hand stays out of reach too.
    QVERIFY(shop.exec(u"INSERT INTO UnitOfMeasurement VALUES ('数据字典', '甲')"_s));
    QVERIFY(shop.exec(u"INSERT INTO UnitOfMeasurement VALUES ('数据字典', '乙')"_s));
    // Clears the cashier group's dictionary right, then loads that group's rights.
    QVERIFY(
        shop.exec(u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
                  "MenuCaptions = '数据字典管理'"_s));
    const Result<OperatorRights> cashier = OperatorRights::load(shop.home.db(), u"收银员"_s);
    QVERIFY(cashier.ok());
    const qint64 before = shop.total();
    const DataDictionaryService service = withRight ? shop.service() : shop.service(*cashier);
    // With the right, the target is a root entry. Without it, the target is a seeded unit in a
    // real category, so only the missing right can cause the refusal.
    const QString entry = withRight ? u"甲"_s : u"瓶"_s;
    // checkCategory, add and remove must all refuse, each with the same message.
    for (const Result<>& done : {service.checkCategory(category), service.add(category, u"丙"_s),
                                 service.remove(category, entry)}) {
        QVERIFY(done.isRefused());
        QCOMPARE(done.refusal().message, message);
    }
    QCOMPARE(shop.total(), before);
    // The lists stay readable; a real category passes with the right.
    QVERIFY(service.entries(u"计量单位"_s).ok());
    QVERIFY(shop.service().checkCategory(u"计量单位"_s).ok());
}

void TestDataDictionary::failuresWriteNothing()
{
    Shop shop;
    // Both INSERT and DELETE on UnitOfMeasurement fail from here. Each failure is reported as an
    // error whose message starts with the matching prefix.
    QVERIFY(injectFailure(shop.home.db(), u"stop"_s, u"INSERT"_s, u"UnitOfMeasurement"_s));
    QVERIFY(injectFailure(shop.home.db(), u"stay"_s, u"DELETE"_s, u"UnitOfMeasurement"_s));
    const qint64 before = shop.total();
    const Result<> added = shop.service().add(u"计量单位"_s, u"打"_s);
    QVERIFY(added.isError());
    QVERIFY(added.refusal().message.startsWith(u"对不起, 添加失败!"_s));
    const Result<> removed = shop.service().remove(u"计量单位"_s, u"瓶"_s);
    QVERIFY(removed.isError());
    QVERIFY(removed.refusal().message.startsWith(u"对不起, 删除失败!"_s));
    QCOMPARE(shop.total(), before);
    // No transaction was left open.
    QVERIFY(removeFailure(shop.home.db(), u"stop"_s, u"UnitOfMeasurement"_s));
    QVERIFY(shop.service().add(u"计量单位"_s, u"打"_s).ok());
}

// A name with quotes is stored and read back literally. Removing a name shaped like an SQL
// condition is refused and deletes nothing, while removing the stored odd name deletes exactly one
// row.
void TestDataDictionary::valuesAreBound()
{
    Shop shop;
    const QString odd = u"X'OR'1'='1"_s;
    QVERIFY(shop.service().add(u"计量单位"_s, odd).ok());
    QCOMPARE(shop.entries(u"计量单位"_s).last(), odd);
    const qint64 before = shop.total();
    const Result<> removed = shop.service().remove(u"计量单位"_s, u"瓶' OR '1'='1"_s);
    QVERIFY(removed.isRefused());
    QCOMPARE(shop.total(), before);
    QVERIFY(shop.service().remove(u"计量单位"_s, odd).ok());
    QCOMPARE(shop.total(), before - 1);
}

QTEST_GUILESS_MAIN(TestDataDictionary)
#include "tst_data_dictionary.moc"
