#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/common/result.h"
#include "core/shell/menu_rights.h"
#include "core/shell/operator_rights.h"

// An operator as the user list shows it (AdminInfo without the password).
struct OperatorAccount {
    QString UserName;
    QString DeptName;      // user group
    QString EmployeeName;  // display name
};

// The fields of "添加用户".
struct NewSystemUser {
    QString userName;
    QString group;
    QString employeeName;
    QString password;
    QString passwordAgain;
};

// The operators (AdminInfo) and the menu rights of their groups (UserRights),
// as "系统用户管理" keeps them. Every operation needs the right of that menu
// entry. Failures are reported, never passed over.
class SystemUserService {
public:
    // The field a refusal focuses. Two of them also empty fields first: the
    // screen empties what the name says, then focuses the first one named.
    enum class Field {
        UserName,
        Group,
        EmployeeName,
        Password,
        PasswordAgain,
        // Both passwords emptied, the first one focused.
        RetypePasswords,
        // The user name and both passwords emptied, the user name focused.
        RetypeUserAndPasswords,
    };

    static inline const QString Caption = QStringLiteral("系统用户管理");
    static inline const QString SuperGroup = QStringLiteral("超级用户");
    static inline const QString Admin = QStringLiteral("admin");
    // The groups offered to new users; the last is preselected.
    static QStringList groups();
    static QString preselectedGroup() { return QStringLiteral("收银员"); }

    SystemUserService(QSqlDatabase db, OperatorRights rights);

    // Every user, by name.
    Result<QList<OperatorAccount>> users() const;

    // The checks of "添加用户 (&A)" before its question: refused with the
    // message (empty for a focus only) and the field.
    Result<> checkNew(const NewSystemUser& user) const;
    // Checks again, then inserts the user with the enciphered password.
    // The value is "用户添加成功.".
    Result<QString> add(const NewSystemUser& user);

    // "保  存 (&S)" of the edit group: the group and display name of an
    // existing user. The value is "保存成功.".
    Result<QString> save(const QString& userName, const QString& group,
                         const QString& employeeName);

    // Refused for admin; asked before the question.
    Result<> checkRemove(const QString& userName) const;
    Result<> remove(const QString& userName);

    // Stores the cipher of the empty text, with which the user logs in with
    // an empty password field. Refused for admin. The value is
    // "用户密码清除成功.".
    Result<QString> clearPassword(const QString& userName);

    // The group's rights as stored (see loadMenuRights).
    Result<QList<MenuRight>> rightsOf(const QString& group) const;
    // "更新权限(&S)": every right of the group in one transaction, a missing
    // row inserted. All or nothing.
    Result<> updateRights(const QString& group, const QList<MenuRight>& rights);

private:
    Result<bool> exists(const QString& userName) const;

    QSqlDatabase m_db;
    OperatorRights m_rights;
};
