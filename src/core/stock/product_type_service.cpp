/*
 * Adds, renames and removes product types in ProductType and keeps ProductInfo's type names in
 * step. Each write opens a Transaction first and runs its check (checkNewName or checkRemove)
 * inside it. The write happens only if the check passes, and commit() is the last step. Messages
 * for the dialogs come from the static text functions. Names are matched exactly as stored, and
 * the AllProductTypes row is never renamed or removed.
 */
#include "core/stock/product_type_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/stock/make_tree.h"
#include "core/store/database.h"

namespace {

const QString AddFailed = QStringLiteral("对不起, 添加失败!");
const QString Empty = QStringLiteral("对不起, 您输入为空!");
const QString Exists = QStringLiteral("对不起, 该商品类别已经存在, 请重新输入...");

Refusal storeError(const QString& message, const QSqlQuery& query)
{
    return Refusal::error(message + QStringLiteral("\n") + query.lastError().text());
}

// Compares against AllProductTypes, the name that rename() and checkRemove() refuse to touch.
bool isRoot(const QString& name)
{
    return name == QStringView(AllProductTypes);
}

}  // namespace

ProductTypeService::ProductTypeService(QSqlDatabase db) : m_db(std::move(db)) {}

QString ProductTypeService::addTitle()
{
    return QStringLiteral("添加商品类别");
}

QString ProductTypeService::addPrompt()
{
    return QStringLiteral("请输入一个新的商品类别：");
}

QString ProductTypeService::removeQuestion(const QString& name)
{
    return QStringLiteral("您正在删除一条商品类别：''") + name + QStringLiteral("'', 是否继续?");
}

QString ProductTypeService::removeQuestionTitle()
{
    return QStringLiteral("删除确认");
}

// Refuses an empty name before querying. Otherwise the name is looked up exactly as given, so
// callers must trim first, as add() and rename() do.
Result<> ProductTypeService::checkNewName(const QString& name) const
{
    if (name.isEmpty()) {
        return Refusal::refused(Empty);
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM ProductType WHERE ProType = ?"));
    query.addBindValue(name);
    if (!query.exec()) {
        return storeError(QStringLiteral("商品类别读取失败!"), query);
    }
    if (query.next()) {
        return Refusal::refused(Exists);
    }
    return {};
}

// The name is trimmed before the check, so "  " is refused as empty. The check and the insert
// share one transaction.
Result<> ProductTypeService::add(const QString& typed) const
{
    const QString name = typed.trimmed();
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(AddFailed + QStringLiteral("\n") + transaction.errorString());
    }
    if (const Result<> free = checkNewName(name); !free) {
        return free;
    }
    QSqlQuery insert(m_db);
    // ParentID is fixed at 1, so every type added here sits directly under the row with ID 1.
    insert.prepare(QStringLiteral("INSERT INTO ProductType (ParentID, ProType) VALUES (1, ?)"));
    insert.addBindValue(name);
    if (!insert.exec()) {
        return storeError(AddFailed, insert);
    }
    if (!transaction.commit()) {
        return Refusal::error(AddFailed + QStringLiteral("\n") + transaction.errorString());
    }
    return {};
}

// from is used as stored and not trimmed; to is trimmed. An empty or root from is refused with no
// message. An unchanged name succeeds without opening a transaction. Otherwise to must pass
// checkNewName(), which also refuses an empty result.
Result<> ProductTypeService::rename(const QString& from, const QString& typed) const
{
    const QString failed = QStringLiteral("对不起, 商品类别修改失败!");
    const QString to = typed.trimmed();
    if (from.isEmpty() || isRoot(from)) {
        return Refusal::refused(QString());
    }
    if (to == from) {
        return {};
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failed + QStringLiteral("\n") + transaction.errorString());
    }
    if (const Result<> free = checkNewName(to); !free) {
        return free;
    }
    QSqlQuery type(m_db);
    type.prepare(QStringLiteral("UPDATE ProductType SET ProType = ? WHERE ProType = ?"));
    type.addBindValue(to);
    type.addBindValue(from);
    if (!type.exec()) {
        return storeError(failed, type);
    }
    // Any count but one, such as when from no longer exists, is refused as NotFound before the
    // products are touched.
    if (type.numRowsAffected() != 1) {
        return Refusal::notFound(failed);
    }
    // Products name their type: they follow it.
    QSqlQuery products(m_db);
    products.prepare(QStringLiteral("UPDATE ProductInfo SET ProType = ? WHERE ProType = ?"));
    products.addBindValue(to);
    products.addBindValue(from);
    if (!products.exec()) {
        return storeError(failed, products);
    }
    if (!transaction.commit()) {
        return Refusal::error(failed + QStringLiteral("\n") + transaction.errorString());
    }
    return {};
}

// Refuses with no message for an empty name or the root. With a message, it refuses a type that at
// least one product still names; remove() calls this inside its own transaction.
Result<> ProductTypeService::checkRemove(const QString& name) const
{
    if (name.isEmpty() || isRoot(name)) {
        return Refusal::refused(QString());
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM ProductInfo WHERE ProType = ? LIMIT 1"));
    query.addBindValue(name);
    if (!query.exec()) {
        return storeError(QStringLiteral("商品信息读取失败!"), query);
    }
    if (query.next()) {
        return Refusal::refused(QStringLiteral("对不起, 商品类别：''") + name +
                                QStringLiteral("''下存在商品列表, 不允许删除!"));
    }
    return {};
}

Result<> ProductTypeService::remove(const QString& name) const
{
    const QString failed = QStringLiteral("对不起, 商品类别删除失败!");
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failed + QStringLiteral("\n") + transaction.errorString());
    }
    if (const Result<> free = checkRemove(name); !free) {
        return free;
    }
    QSqlQuery remove(m_db);
    remove.prepare(QStringLiteral("DELETE FROM ProductType WHERE ProType = ?"));
    remove.addBindValue(name);
    if (!remove.exec()) {
        return storeError(failed, remove);
    }
    if (!transaction.commit()) {
        return Refusal::error(failed + QStringLiteral("\n") + transaction.errorString());
    }
    return {};
}
