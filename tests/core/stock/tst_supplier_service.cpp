/*
 * Tests SupplierService on a temporary installation that init rebuilds before each test function.
 * The tests cover the dialog's required-field checks and which field gets focus, and a round trip
 * of every column through add, byCode and rows. They also cover case-insensitive code uniqueness,
 * saving by code, removing without a usage check, and an insert failure injected into the
 * database. Results are checked through Result/Refusal values and by counting rows in Suppliers.
 */
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <memory>

#include "core/stock/supplier_service.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The supplier dialog's checks and the list's writes.

namespace {

using Field = SupplierService::Field;

// A supplier with every field filled and each value different, so a round trip can tell the
// columns apart.
Supplier acme()
{
    Supplier s;
    s.code = u"GYS01"_s;
    s.name = u"百事饮料"_s;
    s.contacts = u"王经理"_s;
    s.phone = u"010-1234"_s;
    s.fax = u"010-5678"_s;
    s.mailbox = u"a@b.cn"_s;
    s.address = u"北京"_s;
    s.bankName = u"工商银行"_s;
    s.bankBranch = u"海淀支行"_s;
    s.accountName = u"百事"_s;
    s.bankAccount = u"6222000011112222"_s;
    s.notes = u"月结"_s;
    return s;
}

}  // namespace

class TestSupplierService : public QObject {
    Q_OBJECT

private slots:
    void init();
    void requiredFieldsInOrder_data();
    void requiredFieldsInOrder();
    void addStoresEveryColumn();
    void codeUnique_data();
    void codeUnique();
    void saveChangesTheRowOfTheCode();
    void removeNeedsNoUsageCheck();
    void failedInsertWritesNothing();

private:
    // Builds a service on the current installation on each call, so it is usable only after init
    // has run.
    SupplierService service() { return SupplierService(m_home->db()); }
    qint64 count() { return m_home->scalar(u"SELECT COUNT(*) FROM Suppliers"_s).toLongLong(); }

    std::unique_ptr<TempInstallation> m_home;
};

void TestSupplierService::init()
{
    // Destroys the previous installation before the next is built, so two never exist at once.
    m_home.reset();
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
}

void TestSupplierService::requiredFieldsInOrder_data()
{
    QTest::addColumn<bool>("code");
    QTest::addColumn<bool>("name");
    QTest::addColumn<bool>("contacts");
    QTest::addColumn<int>("focus");

    // Each flag says whether that required field is filled; focus is the field expected to be
    // flagged. With several fields empty, the first in code, name, contacts order wins.
    QTest::newRow("code") << false << true << true << int(Field::Code);
    QTest::newRow("name") << true << false << true << int(Field::Name);
    QTest::newRow("contacts") << true << true << false << int(Field::Contacts);
    QTest::newRow("name before contacts") << true << false << false << int(Field::Name);
    QTest::newRow("all empty") << false << false << false << int(Field::Code);
}

void TestSupplierService::requiredFieldsInOrder()
{
    QFETCH(bool, code);
    QFETCH(bool, name);
    QFETCH(bool, contacts);
    QFETCH(int, focus);

    Supplier s = acme();
    // An empty code is replaced by a single space, so a code of blanks must also count as missing.
    s.code = code ? s.code : u" "_s;
    s.name = name ? s.name : QString();
    s.contacts = contacts ? s.contacts : QString();
    const Result<> checked = service().checkAdd(s);
    const Result<QString> added = service().add(s);
    QVERIFY(checked.isRefused());
    QVERIFY(added.isRefused());
    // checkAdd and add must refuse alike, with an empty message and only the focus set.
    for (const Refusal& refusal : {checked.refusal(), added.refusal()}) {
        QVERIFY(refusal.isRefused());
        QCOMPARE(refusal.message, QString());
        QCOMPARE(refusal.focus, focus);
    }
    QCOMPARE(count(), 0);
    // With a code present, saving the same incomplete data over an existing row is refused too,
    // and the stored name stays unchanged.
    if (code) {
        QVERIFY(service().add(acme()));
        const Result<QString> saved = service().save(s);
        QVERIFY(saved.isRefused());
        QCOMPARE(saved.refusal().focus, focus);
        QCOMPARE(m_home->scalar(u"SELECT VendorName FROM Suppliers"_s).toString(), u"百事饮料"_s);
    }
}

void TestSupplierService::addStoresEveryColumn()
{
    Supplier s = acme();
    // The code is entered in small letters but read back in capitals: byCode finds it as "GYS01"
    // and its code compares equal to that.
    s.code = u"gys01"_s;
    const Result<QString> added = service().add(s);
    QVERIFY(added);
    QCOMPARE(*added, u"供应商信息添加成功!"_s);
    const Result<Supplier> read = service().byCode(u"GYS01"_s);
    QVERIFY(read);
    const Supplier expected = acme();
    QCOMPARE(read->code, expected.code);
    QCOMPARE(read->name, expected.name);
    QCOMPARE(read->contacts, expected.contacts);
    QCOMPARE(read->phone, expected.phone);
    QCOMPARE(read->fax, expected.fax);
    QCOMPARE(read->mailbox, expected.mailbox);
    QCOMPARE(read->address, expected.address);
    QCOMPARE(read->bankName, expected.bankName);
    QCOMPARE(read->bankBranch, expected.bankBranch);
    QCOMPARE(read->accountName, expected.accountName);
    QCOMPARE(read->bankAccount, expected.bankAccount);
    QCOMPARE(read->notes, expected.notes);

    const Result<GridRows> rows = service().rows();
    QVERIFY(rows);
    QCOMPARE(rows->rowCount(), 1);
    // rows must expose every field listed by columns(). The field 'SupplierAdd' carries the
    // address.
    for (const GridColumn& column : SupplierService::columns()) {
        QVERIFY2(rows->fieldIndex(column.field) >= 0, qPrintable(column.field));
    }
    QCOMPARE(rows->value(0, u"SupplierAdd"_s).toString(), u"北京"_s);
}

void TestSupplierService::codeUnique_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("accepted");

    // Uniqueness ignores letter case. A code with an apostrophe is taken as a literal and
    // accepted.
    QTest::newRow("same code") << u"GYS01"_s << false;
    QTest::newRow("same code in small letters") << u"gys01"_s << false;
    QTest::newRow("apostrophe") << u"O'B"_s << true;
    QTest::newRow("another") << u"GYS02"_s << true;
}

void TestSupplierService::codeUnique()
{
    QFETCH(QString, code);
    QFETCH(bool, accepted);

    QVERIFY(service().add(acme()));
    Supplier s = acme();
    s.code = code;
    s.name = u"可口可乐"_s;
    const Result<QString> added = service().add(s);
    QCOMPARE(added.ok(), accepted);
    // A refused duplicate adds no row, and the first supplier's name is left untouched.
    QCOMPARE(count(), accepted ? 2 : 1);
    if (!accepted) {
        QCOMPARE(added.refusal().message, u"对不起, 该供应商编号已经存在, 请重新输入."_s);
        QCOMPARE(added.refusal().focus, int(Field::Code));
        QCOMPARE(m_home->scalar(u"SELECT VendorName FROM Suppliers"_s).toString(), u"百事饮料"_s);
    }
}

// save changes only the row with the matching code, and an emptied note is stored as empty. Saving
// a code with no row is refused and adds nothing.
void TestSupplierService::saveChangesTheRowOfTheCode()
{
    QVERIFY(service().add(acme()));
    Supplier other = acme();
    other.code = u"GYS02"_s;
    QVERIFY(service().add(other));

    Supplier s = acme();
    s.name = u"新名称"_s;
    s.notes = QString();
    const Result<QString> saved = service().save(s);
    QVERIFY(saved);
    QCOMPARE(*saved, u"供应商信息保存成功!"_s);
    QCOMPARE(service().byCode(u"GYS01"_s)->name, u"新名称"_s);
    QCOMPARE(service().byCode(u"GYS01"_s)->notes, QString());
    QCOMPARE(service().byCode(u"GYS02"_s)->name, u"百事饮料"_s);

    s.code = u"GYS09"_s;
    const Result<QString> vanished = service().save(s);
    QVERIFY(vanished.isRefused());
    QCOMPARE(vanished.refusal().message, u"对不起, 供应商信息保存失败!"_s);
    QCOMPARE(count(), 2);
}

// A stock-in line naming the supplier does not block removal, and that line keeps the vendor name.
void TestSupplierService::removeNeedsNoUsageCheck()
{
    QVERIFY(service().add(acme()));
    QSqlQuery line(m_home->db());
    QVERIFY(
        line.exec(u"INSERT INTO CommodityWarehousingList (RKCode, ProCode, VendorName) "
                  "VALUES ('RK1', 'P1', '百事饮料')"_s));
    QVERIFY(service().remove(u"GYS01"_s));
    QCOMPARE(count(), 0);
    QCOMPARE(m_home->scalar(u"SELECT VendorName FROM CommodityWarehousingList"_s).toString(),
             u"百事饮料"_s);
}

void TestSupplierService::failedInsertWritesNothing()
{
    // Makes every INSERT into Suppliers fail. add must then report an error, not a refusal, with
    // the failure message as prefix, and leave no row.
    QVERIFY(injectFailure(m_home->db(), u"refuse_supplier"_s, u"INSERT"_s, u"Suppliers"_s));
    const Result<QString> added = service().add(acme());
    QVERIFY(added.isError());
    QVERIFY(added.refusal().message.startsWith(u"对不起, 供应商信息添加失败!"_s));
    QCOMPARE(count(), 0);
}

QTEST_GUILESS_MAIN(TestSupplierService)
#include "tst_supplier_service.moc"
