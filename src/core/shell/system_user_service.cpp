/*
 * Manages operator accounts in AdminInfo and group menu rights in UserRights. Each public method
 * except exists first checks the operator's rights for Caption, either directly or through
 * checkNew and checkRemove. Mistakes in the operator's input come back as refusals that time out
 * after five seconds and name the field to focus. Store failures come back as errors that name the
 * operation first and then the driver's text. Adding a user, saving a user and updating rights
 * each run inside a Transaction, and every early return there leaves it uncommitted. Removing a
 * user and clearing a password are single statements.
 */
#include "core/shell/system_user_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/shell/password_cipher.h"
#include "core/store/database.h"

namespace {

// Time-out in milliseconds for refusals of the operator's input, so 5000 is five seconds.
constexpr int Timed = 5000;
// Counted in QString units, so a one-character name such as "王" is refused with the focus on the
// user name.
constexpr int MinUserNameLength = 2;

Refusal refused(const QString& message, SystemUserService::Field focus)
{
    return Refusal::refused(message, focus, Timed);
}

// A refusal with no message: the screen only moves the focus to the field.
Refusal focusOnly(SystemUserService::Field focus)
{
    return Refusal::refused(QString(), focus, Timed);
}

// A failure of the store, with the operation named first.
Refusal failed(const QString& what, const QString& detail)
{
    // With an empty detail only the operation's message is kept; otherwise the two are joined by
    // one space.
    return Refusal::error(detail.isEmpty() ? what : what + QLatin1Char(' ') + detail);
}

// The stored form of a password; never null, which would bind as NULL.
Result<QString> cipherOf(const QString& password)
{
    // A null password is encrypted as an empty one. A failure from EncryptString is passed on
    // unchanged.
    Result<QString> cipher = EncryptString(password.isNull() ? QStringLiteral("") : password);
    if (cipher && cipher->isNull()) {
        return QStringLiteral("");
    }
    return cipher;
}

}  // namespace

// The only groups checkNew and updateRights accept; save also accepts them for any user who is not
// in SuperGroup.
QStringList SystemUserService::groups()
{
    return {QStringLiteral("管理员"), QStringLiteral("运营组"), QStringLiteral("收银员")};
}

SystemUserService::SystemUserService(QSqlDatabase db, OperatorRights rights)
    : m_db(std::move(db)), m_rights(std::move(rights))
{
}

Result<QList<OperatorAccount>> SystemUserService::users() const
{
    if (Result<> allowed = m_rights.require(Caption); !allowed) {
        return allowed.refusal();
    }
    QSqlQuery query(m_db);
    // Forward-only: the rows are read once, in order.
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT UserName, DeptName, EmployeeName FROM AdminInfo ORDER BY UserName"))) {
        return failed(QStringLiteral("对不起, 用户列表读取失败!"), query.lastError().text());
    }
    QList<OperatorAccount> users;
    // The columns fill each account in the order name, group, employee name.
    while (query.next()) {
        users.append(
            {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
    }
    return users;
}

Result<bool> SystemUserService::exists(const QString& userName) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM AdminInfo WHERE UserName = ?"));
    query.addBindValue(userName);
    if (!query.exec()) {
        return failed(QStringLiteral("对不起, 用户读取失败!"), query.lastError().text());
    }
    // True when at least one row has that name.
    return query.next();
}

Result<> SystemUserService::checkNew(const NewSystemUser& user) const
{
    if (Result<> allowed = m_rights.require(Caption); !allowed) {
        return allowed;
    }
    // The form is checked in a fixed order, and the store is queried only after every field
    // passes: name length, then password, retyped password and employee name, then group, then
    // whether the two passwords match.
    if (user.userName.size() < MinUserNameLength) {
        return focusOnly(Field::UserName);
    }
    if (user.password.isEmpty()) {
        return focusOnly(Field::Password);
    }
    if (user.passwordAgain.isEmpty()) {
        return focusOnly(Field::PasswordAgain);
    }
    if (user.employeeName.isEmpty()) {
        return focusOnly(Field::EmployeeName);
    }
    // The list offers no other; "超级用户" belongs to admin alone.
    if (!groups().contains(user.group)) {
        return refused(QStringLiteral("对不起, 请选择用户组!"), Field::Group);
    }
    // The focus goes to retyping both passwords.
    if (user.password != user.passwordAgain) {
        return refused(QStringLiteral("两次密码输入不相同, 请重新输入!"), Field::RetypePasswords);
    }
    const Result<bool> taken = exists(user.userName);
    // A failed lookup passes its error on instead of being read as the name being free.
    if (!taken) {
        return taken.refusal();
    }
    if (*taken) {
        return refused(QStringLiteral("该用户已经存在, 请核查后再操作!"),
                       Field::RetypeUserAndPasswords);
    }
    return {};
}

Result<QString> SystemUserService::add(const NewSystemUser& user)
{
    const QString failure = QStringLiteral("对不起, 用户添加失败!");
    // If the transaction cannot start, nothing is checked or written.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(failure, transaction.errorString());
    }
    // Checked again inside the transaction: another till may have added
    // the name since the question was asked.
    if (Result<> checked = checkNew(user); !checked) {
        return checked.refusal();
    }
    const Result<QString> cipher = cipherOf(user.password);
    // A refusal from the cipher gets the retype focus and the five-second time-out; any other
    // cipher failure becomes the store error below.
    if (cipher.isRefused()) {
        // A character GBK cannot hold: the password could never be typed back.
        Refusal refusal = cipher.refusal();
        refusal.focus = static_cast<int>(Field::RetypePasswords);
        refusal.timeoutMs = Timed;
        return refusal;
    }
    if (!cipher) {
        return failed(failure, cipher.refusal().message);
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) VALUES (?, ?, ?, ?)"));
    // The values are bound in the order of the column list: name, cipher, group, employee name.
    query.addBindValue(user.userName);
    query.addBindValue(*cipher);
    query.addBindValue(user.group);
    query.addBindValue(user.employeeName);
    if (!query.exec()) {
        return failed(failure, query.lastError().text());
    }
    if (!transaction.commit()) {
        return failed(failure, transaction.errorString());
    }
    return QStringLiteral("用户添加成功.");
}

Result<QString> SystemUserService::save(const QString& userName, const QString& group,
                                        const QString& employeeName)
{
    if (Result<> allowed = m_rights.require(Caption); !allowed) {
        return allowed.refusal();
    }
    // The employee name is checked before a transaction is opened.
    if (employeeName.isEmpty()) {
        return focusOnly(Field::EmployeeName);
    }
    const QString failure = QStringLiteral("对不起, 用户信息保存失败!");
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(failure, transaction.errorString());
    }
    QSqlQuery query(m_db);
    // The stored group is read inside the transaction, so the super-user rule below uses the group
    // as it is now.
    query.prepare(QStringLiteral("SELECT DeptName FROM AdminInfo WHERE UserName = ?"));
    query.addBindValue(userName);
    if (!query.exec()) {
        return failed(failure, query.lastError().text());
    }
    if (!query.next()) {
        return failed(failure, QStringLiteral("该用户已不存在."));
    }
    // A super user stays one (the screen locks the list); others take an
    // offered group.
    const bool superUser = query.value(0).toString() == SuperGroup;
    // For example, a stored SuperGroup user given "管理员" is refused, and so is an ordinary user
    // given SuperGroup, because it is not among the offered groups.
    if (superUser ? group != SuperGroup : !groups().contains(group)) {
        return refused(QStringLiteral("对不起, 请选择用户组!"), Field::Group);
    }
    // The SELECT is released before the same query object is prepared again.
    query.finish();
    query.prepare(
        QStringLiteral("UPDATE AdminInfo SET DeptName = ?, EmployeeName = ? WHERE UserName = ?"));
    query.addBindValue(group);
    query.addBindValue(employeeName);
    query.addBindValue(userName);
    if (!query.exec()) {
        return failed(failure, query.lastError().text());
    }
    // Any count other than one affected row is reported as the user no longer existing.
    if (query.numRowsAffected() != 1) {
        return failed(failure, QStringLiteral("该用户已不存在."));
    }
    if (!transaction.commit()) {
        return failed(failure, transaction.errorString());
    }
    return QStringLiteral("保存成功.");
}

Result<> SystemUserService::checkRemove(const QString& userName) const
{
    if (Result<> allowed = m_rights.require(Caption); !allowed) {
        return allowed;
    }
    // Only the exact name Admin is protected; every other account, including other SuperGroup
    // accounts, can be removed.
    if (userName == Admin) {
        return Refusal::refused(QStringLiteral("对不起, 超级用户不允许删除!"), Refusal::NoField,
                                Timed);
    }
    return {};
}

Result<> SystemUserService::remove(const QString& userName)
{
    // Running checkRemove first means the rights check and the Admin guard apply to remove as
    // well.
    if (Result<> checked = checkRemove(userName); !checked) {
        return checked;
    }
    const QString failure = QStringLiteral("对不起, 用户删除失败!");
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM AdminInfo WHERE UserName = ?"));
    query.addBindValue(userName);
    if (!query.exec()) {
        return failed(failure, query.lastError().text());
    }
    // No row deleted means the name was already gone, for example removed from another till.
    if (query.numRowsAffected() != 1) {
        return failed(failure, QStringLiteral("该用户已不存在."));
    }
    return {};
}

Result<QString> SystemUserService::clearPassword(const QString& userName)
{
    if (Result<> allowed = m_rights.require(Caption); !allowed) {
        return allowed.refusal();
    }
    if (userName == Admin) {
        return Refusal::refused(QStringLiteral("对不起! 超级用户 admin 不允许清除密码."),
                                Refusal::NoField, Timed);
    }
    const QString failure = QStringLiteral("对不起, 用户密码清除失败!");
    // A cleared password stores the cipher of the empty string, never NULL.
    const Result<QString> cipher = cipherOf(QStringLiteral(""));
    if (!cipher) {
        return failed(failure, cipher.refusal().message);
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE AdminInfo SET PW = ? WHERE UserName = ?"));
    query.addBindValue(*cipher);
    query.addBindValue(userName);
    if (!query.exec()) {
        return failed(failure, query.lastError().text());
    }
    if (query.numRowsAffected() != 1) {
        return failed(failure, QStringLiteral("该用户已不存在."));
    }
    return QStringLiteral("用户密码清除成功.");
}

Result<QList<MenuRight>> SystemUserService::rightsOf(const QString& group) const
{
    if (Result<> allowed = m_rights.require(Caption); !allowed) {
        return allowed.refusal();
    }
    // The group is not checked against groups() here; any name is passed on to loadMenuRights.
    return loadMenuRights(m_db, group);
}

Result<> SystemUserService::updateRights(const QString& group, const QList<MenuRight>& rights)
{
    if (Result<> allowed = m_rights.require(Caption); !allowed) {
        return allowed;
    }
    // Only offered groups can be changed here, so SuperGroup's rights cannot.
    if (!groups().contains(group)) {
        return refused(QStringLiteral("对不起, 请选择用户组!"), Field::Group);
    }
    const QString failure = QStringLiteral("对不起, 权限更新失败!");
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(failure, transaction.errorString());
    }
    // Both statements are prepared once and bound again for each right.
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral(
        "UPDATE UserRights SET Rights = ? WHERE UserGroups = ? AND MenuCaptions = ?"));
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO UserRights (UserGroups, MenuCaptions, Rights) VALUES (?, ?, ?)"));
    for (const MenuRight& right : rights) {
        // Rights are stored as the text "1" or "0".
        const QString value = right.enabled ? QStringLiteral("1") : QStringLiteral("0");
        update.addBindValue(value);
        update.addBindValue(group);
        update.addBindValue(right.caption);
        if (!update.exec()) {
            return failed(failure, update.lastError().text());
        }
        // This is an update or insert: a caption with no row yet for this group gets one. Every
        // row that matches is updated.
        if (update.numRowsAffected() > 0) {
            continue;
        }
        insert.addBindValue(group);
        insert.addBindValue(right.caption);
        insert.addBindValue(value);
        if (!insert.exec()) {
            return failed(failure, insert.lastError().text());
        }
    }
    // All the rights are committed together. Any failure returns before this point, so none of the
    // rights is committed.
    if (!transaction.commit()) {
        return failed(failure, transaction.errorString());
    }
    return {};
}
