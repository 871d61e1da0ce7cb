/*
 * Keeps the Suppliers table behind the supplier dialog and list. The dialog calls checkAdd before
 * confirming, then add or save writes inside a transaction. add repeats the full checks within its
 * transaction; save repeats only the field checks and relies on the affected row count. add, save
 * and checkAdd store and look up codes trimmed, with ASCII letters raised to upper case, while
 * remove and byCode use the code as given. The grid side supplies rows, columns and footer in one
 * shared column order.
 */
#include "core/stock/supplier_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/store/database.h"

namespace {

using Field = SupplierService::Field;

const QString AddFailed = QStringLiteral("对不起, 供应商信息添加失败!");
const QString SaveFailed = QStringLiteral("对不起, 供应商信息保存失败!");
const QString CodeTaken = QStringLiteral("对不起, 该供应商编号已经存在, 请重新输入.");

// Joins the user message and the driver's error text on separate lines.
Refusal storeError(const QString& message, const QSqlQuery& query)
{
    return Refusal::error(message + QStringLiteral("\n") + query.lastError().text());
}

// Only ASCII a–z are raised, so letters of other scripts pass unchanged: " ab-1 " becomes "AB-1".
QString upperCode(const QString& text)
{
    QString upper = text.trimmed();
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return upper;
}

// The eleven columns after SupplierCode, in statement order.
QVariantList otherColumns(const Supplier& s)
{
    // Name and contacts are trimmed, matching what the required checks see; the other nine fields
    // are stored as typed. This order must match both the INSERT and the UPDATE column lists.
    return {s.name.trimmed(), s.contacts.trimmed(), s.phone,      s.fax,         s.mailbox,
            s.address,        s.bankName,           s.bankBranch, s.accountName, s.bankAccount,
            s.notes};
}

}  // namespace

SupplierService::SupplierService(QSqlDatabase db) : m_db(std::move(db)) {}

QString SupplierService::addQuestion()
{
    return QStringLiteral("正在增加供应商信息，是否继续?");
}

QString SupplierService::addQuestionTitle()
{
    return QStringLiteral("供应商信息");
}

QString SupplierService::removeQuestion()
{
    return QStringLiteral("您正在删除一条供应商信息，是否继续?");
}

QString SupplierService::removeQuestionTitle()
{
    return QStringLiteral("删除确认");
}

Result<> SupplierService::checkFields(const Supplier& s) const
{
    // Checked in the Field enum's order. The first empty field is returned as a refusal with no
    // message, so the dialog can tell which field to point at.
    const std::pair<Field, QString> required[] = {
        {Field::Code, upperCode(s.code)},
        {Field::Name, s.name.trimmed()},
        {Field::Contacts, s.contacts.trimmed()},
    };
    for (const auto& [field, text] : required) {
        if (text.isEmpty()) {
            return Refusal::refused(QString(), field);
        }
    }
    return {};
}

Result<bool> SupplierService::codeTaken(const QString& code) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM Suppliers WHERE SupplierCode = ?"));
    query.addBindValue(code);
    if (!query.exec()) {
        return storeError(QStringLiteral("供应商信息读取失败!"), query);
    }
    // True when any row has the code. The caller must pass a code already normalised to match the
    // stored codes.
    return query.next();
}

Result<> SupplierService::checkAdd(const Supplier& supplier) const
{
    if (const Result<> filled = checkFields(supplier); !filled) {
        return filled;
    }
    const Result<bool> taken = codeTaken(upperCode(supplier.code));
    if (!taken) {
        return taken.refusal();
    }
    if (*taken) {
        return Refusal::refused(CodeTaken, Field::Code);
    }
    return {};
}

Result<QString> SupplierService::add(const Supplier& supplier) const
{
    // The transaction opens before the checks, so the code lookup and the insert see the same
    // stored state.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(AddFailed + QStringLiteral("\n") + transaction.errorString());
    }
    if (const Result<> free = checkAdd(supplier); !free) {
        return free.refusal();
    }
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO Suppliers (SupplierCode, VendorName, Contacts, Phone, Fax, Mailbox, "
        "SupplierAdd, BankName, BankBranch, AccountName, BankAccount, Notes) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The code is bound first, then the eleven others, matching the column list.
    insert.addBindValue(upperCode(supplier.code));
    for (const QVariant& value : otherColumns(supplier)) {
        insert.addBindValue(value);
    }
    if (!insert.exec()) {
        return storeError(AddFailed, insert);
    }
    if (!transaction.commit()) {
        return Refusal::error(AddFailed + QStringLiteral("\n") + transaction.errorString());
    }
    return QStringLiteral("供应商信息添加成功!");
}

Result<QString> SupplierService::save(const Supplier& supplier) const
{
    // The field checks need no store, so they run first. The code is not checked for use, because
    // save updates the existing row of that code.
    if (const Result<> filled = checkFields(supplier); !filled) {
        return filled.refusal();
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(SaveFailed + QStringLiteral("\n") + transaction.errorString());
    }
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral(
        "UPDATE Suppliers SET VendorName = ?, Contacts = ?, Phone = ?, Fax = ?, Mailbox = ?, "
        "SupplierAdd = ?, BankName = ?, BankBranch = ?, AccountName = ?, BankAccount = ?, "
        "Notes = ? WHERE SupplierCode = ?"));
    for (const QVariant& value : otherColumns(supplier)) {
        update.addBindValue(value);
    }
    // The code goes last, for the WHERE clause; a save never changes it.
    update.addBindValue(upperCode(supplier.code));
    if (!update.exec()) {
        return storeError(SaveFailed, update);
    }
    // The supplier went away since the list was read.
    if (update.numRowsAffected() != 1) {
        // Zero rows changed is a refusal without the store's text, not an error.
        return Refusal::refused(SaveFailed);
    }
    if (!transaction.commit()) {
        return Refusal::error(SaveFailed + QStringLiteral("\n") + transaction.errorString());
    }
    return QStringLiteral("供应商信息保存成功!");
}

Result<> SupplierService::remove(const QString& code) const
{
    const QString failed = QStringLiteral("对不起, 供应商信息删除失败!");
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failed + QStringLiteral("\n") + transaction.errorString());
    }
    QSqlQuery remove(m_db);
    remove.prepare(QStringLiteral("DELETE FROM Suppliers WHERE SupplierCode = ?"));
    // The code is used as given, and a code with no row still commits and succeeds.
    remove.addBindValue(code);
    if (!remove.exec()) {
        return storeError(failed, remove);
    }
    if (!transaction.commit()) {
        return Refusal::error(failed + QStringLiteral("\n") + transaction.errorString());
    }
    return {};
}

Result<Supplier> SupplierService::byCode(const QString& code) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "SELECT SupplierCode, VendorName, Contacts, Phone, Fax, Mailbox, SupplierAdd, BankName, "
        "BankBranch, AccountName, BankAccount, Notes FROM Suppliers WHERE SupplierCode = ?"));
    query.addBindValue(code);
    if (!query.exec()) {
        return storeError(QStringLiteral("供应商信息读取失败!"), query);
    }
    if (!query.next()) {
        return Refusal::notFound();
    }
    Supplier s;
    // The pointers follow the SELECT's column order, so value(i) lands in the matching field; all
    // twelve are read as text.
    QString* fields[] = {&s.code,       &s.name,        &s.contacts,    &s.phone,
                         &s.fax,        &s.mailbox,     &s.address,     &s.bankName,
                         &s.bankBranch, &s.accountName, &s.bankAccount, &s.notes};
    for (int i = 0; i < 12; ++i) {
        *fields[i] = query.value(i).toString();
    }
    return s;
}

Result<GridRows> SupplierService::rows() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // Here the column order is the grid's, with BankName before SupplierAdd, unlike the dialog's
    // statements; columns() must keep the same order.
    if (!query.exec(QStringLiteral(
            "SELECT SupplierCode, VendorName, Contacts, Phone, Fax, Mailbox, BankName, "
            "BankBranch, AccountName, BankAccount, SupplierAdd, Notes FROM Suppliers "
            "ORDER BY rowid"))) {
        return storeError(QStringLiteral("供应商信息读取失败!"), query);
    }
    GridRows rows = GridRows::fromQuery(query);
    // fromQuery steps through the rows itself, and an error met while doing so shows only in
    // lastError afterwards, so it is checked after the read.
    if (query.lastError().isValid()) {
        return storeError(QStringLiteral("供应商信息读取失败!"), query);
    }
    return rows;
}

GridColumns SupplierService::columns()
{
    const auto text = [](const char16_t* field, const char16_t* title) {
        return GridColumn::text(QString::fromUtf16(field), QString::fromUtf16(title));
    };
    return {text(u"SupplierCode", u"编号"),
            text(u"VendorName", u"供应商名称"),
            text(u"Contacts", u"联系人"),
            text(u"Phone", u"电话"),
            text(u"Fax", u"传真"),
            text(u"Mailbox", u"电子邮箱"),
            text(u"BankName", u"银行名称"),
            text(u"BankBranch", u"银行支行名"),
            text(u"AccountName", u"银行户名"),
            text(u"BankAccount", u"银行帐号"),
            text(u"SupplierAdd", u"供应商地址"),
            text(u"Notes", u"备注")};
}

GridFooterCells SupplierService::footer()
{
    // The label sits under the code column and the row count under the name column.
    return {GridFooterCell::label(QStringLiteral("SupplierCode"), QStringLiteral("记录数：")),
            GridFooterCell::count(QStringLiteral("VendorName"))};
}
