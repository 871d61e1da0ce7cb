/*
 * Maintains the dictionary entries stored in UnitOfMeasurement under the categories listed in
 * MeasurementType, reading them for pick lists and adding or deleting them under the operator's
 * right. Every change passes checkCategory first and then runs inside a Transaction, so the
 * duplicate or in-use checks and the write see the same data. The anonymous helpers reduce
 * outcomes to three kinds of Refusal: refused, with a message shown for MessageMs; silent, with no
 * message; and failed, which joins a fixed message with the database's error text.
 */
#include "core/store/data_dictionary_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/store/database.h"

namespace {

// How long refusal and failure messages stay up, in milliseconds; it is passed on as the refusal's
// timeout.
constexpr int MessageMs = 5000;

const QString Empty = QStringLiteral("对不起, 您输入为空!");
const QString Exists = QStringLiteral("对不起, 您输入的已经存在, 请重新输入...");
const QString AddFailed = QStringLiteral("对不起, 添加失败!");
const QString BasicInformation = QStringLiteral("对不起, 本记录为基本信息, 不允许删除!");
const QString InUse = QStringLiteral("对不起, 本名称已被使用, 不允许删除!");
const QString LastEntry = QStringLiteral("对不起, 最后一条记录不允许删除!");
const QString DeleteFailed = QStringLiteral("对不起, 删除失败!");

Refusal refused(const QString& message)
{
    return Refusal::refused(message, Refusal::NoField, MessageMs);
}

// Nothing to do and nothing to say.
Refusal silent()
{
    return Refusal::refused(QString());
}

// Builds an error refusal rather than a refused one, so callers can tell it apart with isError.
// The detail goes on a second line only when it is non-empty.
Refusal failed(const QString& message, const QString& detail)
{
    Refusal refusal =
        Refusal::error(detail.isEmpty() ? message : message + QStringLiteral("\n") + detail);
    refusal.timeoutMs = MessageMs;
    return refusal;
}

// Where an entry of the category is used; shifts for every other category.
struct UseCheck {
    const char16_t* category;
    const char* statement;
};

// Maps each category name to the query that finds a record using an entry. A category not listed
// here falls through to ShiftUse in useCheckOf.
constexpr UseCheck UseChecks[] = {
    {u"计量单位", "SELECT 1 FROM ProductInfo WHERE MeasurementUnit = ? LIMIT 1"},
    {u"职务设置", "SELECT 1 FROM StaffInfo WHERE Duties = ? LIMIT 1"},
    {u"部门设置", "SELECT 1 FROM StaffInfo WHERE DeptName = ? LIMIT 1"},
    {u"入库方式", "SELECT 1 FROM CommodityWarehousing WHERE RKMode = ? LIMIT 1"},
    {u"出库方式", "SELECT 1 FROM CommodityOutOfLibrary WHERE RKMode = ? LIMIT 1"},
    {u"收支项目", "SELECT 1 FROM IncomeAndExpenseItems WHERE ItemName = ? LIMIT 1"},
};
constexpr char ShiftUse[] = "SELECT 1 FROM Including WHERE ShiftName = ? LIMIT 1";

QString useCheckOf(const QString& category)
{
    for (const UseCheck& check : UseChecks) {
        // Compared as a view, so the UTF-16 literal need not be turned into a QString first.
        if (category == QStringView(check.category)) {
            return QString::fromLatin1(check.statement);
        }
    }
    return QString::fromLatin1(ShiftUse);
}

// The statement run with the bound values, or the error text.
Result<QSqlQuery> executed(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db);
    // Forward-only, because callers step through the rows once and the driver need not keep them
    // for going back.
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        return Refusal::error(query.lastError().text());
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return query;
}

// A row for the bound values, or the error text.
Result<bool> exists(QSqlDatabase db, const QString& sql, const QVariantList& values)
{
    Result<QSqlQuery> query = executed(db, sql, values);
    if (!query) {
        return query.refusal();
    }
    // next() is true when at least one row came back; the row's values are never read.
    return query->next();
}

// `message` when the statement finds a row; a failed look fails the
// operation with `failure`.
Result<> refusedWhenFound(QSqlDatabase db, const QString& sql, const QVariantList& values,
                          const QString& message, const QString& failure)
{
    const Result<bool> found = exists(db, sql, values);
    if (!found) {
        return failed(failure, found.refusal().message);
    }
    if (*found) {
        return refused(message);
    }
    return {};
}

}  // namespace

DataDictionaryService::DataDictionaryService(QSqlDatabase db, OperatorRights rights)
    : m_db(std::move(db)), m_rights(std::move(rights))
{
}

bool DataDictionaryService::isProtected(const QString& entry)
{
    for (const char16_t* name :
         {u"销售出库", u"盘损出库", u"供应商退货", u"采购入库", u"客户退货"}) {
        if (entry == QStringView(name)) {
            return true;
        }
    }
    return false;
}

Result<TypeTreeNodes> DataDictionaryService::categoryTree() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT ID, ParentID, MTypes FROM MeasurementType ORDER BY ParentID, ID"))) {
        return Refusal::error(query.lastError().text());
    }
    QList<ProductTypeRow> rows;
    while (query.next()) {
        rows.append(
            {query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString()});
    }
    // The rows arrive sorted by ParentID, then ID, and MakeTree builds the nodes from that list.
    return MakeTree(rows);
}

Result<QStringList> DataDictionaryService::entries(const QString& category) const
{
    return entriesOf(m_db, category);
}

Result<QStringList> DataDictionaryService::entriesOf(QSqlDatabase db, const QString& category)
{
    Result<QSqlQuery> query = executed(
        db, QStringLiteral("SELECT Units FROM UnitOfMeasurement WHERE MTypes = ? ORDER BY rowid"),
        {category});
    if (!query) {
        return query.refusal();
    }
    QStringList names;
    while (query->next()) {
        names.append(query->value(0).toString());
    }
    return names;
}

Result<> DataDictionaryService::checkCategory(const QString& category) const
{
    if (const Result<> allowed = m_rights.require(QString::fromUtf16(Caption)); !allowed) {
        return allowed;
    }
    // An empty name or the root gives a silent refusal, because the root holds only categories.
    if (category.isEmpty() || category == QStringView(Root)) {
        return silent();
    }
    const Result<bool> known =
        exists(m_db, QStringLiteral("SELECT 1 FROM MeasurementType WHERE MTypes = ?"), {category});
    if (!known) {
        return known.refusal();
    }
    if (!*known) {
        return silent();
    }
    return {};
}

Result<> DataDictionaryService::add(const QString& category, const QString& answer) const
{
    if (const Result<> checked = checkCategory(category); !checked) {
        // Only a database error is rewrapped with AddFailed. A refusal for missing rights, or a
        // silent one, passes on unchanged.
        return checked.isError() ? failed(AddFailed, checked.refusal().message) : checked;
    }
    const QString name = answer.trimmed();
    if (name.isEmpty()) {
        return refused(Empty);
    }
    // Opened before the duplicate check, so the check and the INSERT run in one transaction. Any
    // early return lets the destructor roll it back.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(AddFailed, transaction.errorString());
    }
    if (const Result<> fresh = refusedWhenFound(
            m_db, QStringLiteral("SELECT 1 FROM UnitOfMeasurement WHERE MTypes = ? AND Units = ?"),
            {category, name}, Exists, AddFailed);
        !fresh) {
        return fresh;
    }
    const Result<QSqlQuery> inserted = executed(
        m_db, QStringLiteral("INSERT INTO UnitOfMeasurement (MTypes, Units) VALUES (?, ?)"),
        {category, name});
    if (!inserted) {
        return failed(AddFailed, inserted.refusal().message);
    }
    if (!transaction.commit()) {
        return failed(AddFailed, transaction.errorString());
    }
    return {};
}

Result<> DataDictionaryService::remove(const QString& category, const QString& entry) const
{
    if (const Result<> checked = checkCategory(category); !checked) {
        return checked.isError() ? failed(DeleteFailed, checked.refusal().message) : checked;
    }
    if (entry.isEmpty()) {
        return silent();
    }
    // Protected names are refused in every category, before any database work.
    if (isProtected(entry)) {
        return refused(BasicInformation);
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(DeleteFailed, transaction.errorString());
    }
    if (const Result<> unused =
            refusedWhenFound(m_db, useCheckOf(category), {entry}, InUse, DeleteFailed);
        !unused) {
        return unused;
    }
    // The count runs after the use check, in the same transaction. A count query that runs but
    // returns no row fails with an empty detail.
    Result<QSqlQuery> count =
        executed(m_db, QStringLiteral("SELECT COUNT(*) FROM UnitOfMeasurement WHERE MTypes = ?"),
                 {category});
    if (!count || !count->next()) {
        return failed(DeleteFailed, count ? QString() : count.refusal().message);
    }
    const qint64 entries = count->value(0).toLongLong();
    // The last entry stays. With two entries, deleting one leaves one; with one entry, the delete
    // would leave the category empty.
    if (entries == 1) {
        return refused(LastEntry);
    }
    // Zero means the category has no entries at all, so this entry cannot be there and nothing is
    // deleted.
    if (entries < 1) {
        return silent();
    }
    const Result<QSqlQuery> removed = executed(
        m_db, QStringLiteral("DELETE FROM UnitOfMeasurement WHERE MTypes = ? AND Units = ?"),
        {category, entry});
    if (!removed) {
        return failed(DeleteFailed, removed.refusal().message);
    }
    if (removed->numRowsAffected() < 1) {
        // Gone meanwhile (another till): nothing to delete.
        return silent();
    }
    // Reached only when a row was actually deleted. The silent return above leaves the destructor
    // to roll back the unchanged transaction.
    if (!transaction.commit()) {
        return failed(DeleteFailed, transaction.errorString());
    }
    return {};
}
