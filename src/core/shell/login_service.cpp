/*
 * Checks and changes operator passwords in AdminInfo and checks member passwords in CustomerInfo,
 * always comparing enciphered text, never plain text. Each entry point runs the password through
 * cipherOf(), binds the cipher text into a prepared statement and maps the outcome onto Result:
 * refused for input the user can correct, notFound for no match, error for database failures. A
 * NULL PW on admin's row marks first-run mode, which setFirstRunPassword() can end only once.
 */
#include "core/shell/login_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "core/shell/password_cipher.h"

namespace {

const QString Admin = QStringLiteral("admin");

// The stored form of a password; never a null string, which would bind as NULL.
Result<QString> cipherOf(const QString& password)
{
    Result<QString> cipher = EncryptString(password);
    // Only a successful null cipher is replaced; refusals and errors come back as they were.
    if (cipher && cipher->isNull()) {
        return QStringLiteral("");
    }
    return cipher;
}

}  // namespace

LoginService::LoginService(QSqlDatabase db) : m_db(std::move(db)) {}

bool LoginService::isBlank(const QString& password)
{
    // Example: " \t" is blank, and so is "" (all_of over an empty range is true); " a " is not.
    // Characters up to U+0020 count even when they are not spaces.
    return std::all_of(password.cbegin(), password.cend(),
                       [](QChar c) { return c.unicode() <= 0x20 || c.isSpace(); });
}

Result<bool> LoginService::isFirstRun() const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT PW FROM AdminInfo WHERE UserName = ?"));
    query.addBindValue(Admin);
    // A failed read is an error, not an answer, so the caller decides which mode that means.
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    // Without an admin row there is nobody to log in as: set one up.
    if (!query.next()) {
        return true;
    }
    // Only a NULL PW means first run; any stored value, even the empty cipher text, means normal
    // mode.
    return query.value(0).isNull();
}

Result<OperatorSession> LoginService::setFirstRunPassword(const QString& password)
{
    // Checked first, so nothing is enciphered or written for a blank password.
    if (isBlank(password)) {
        return Refusal::refused(BlankPasswordMessage);
    }
    const Result<QString> cipher = cipherOf(password);
    if (!cipher) {
        return cipher.refusal();
    }
    QSqlQuery query(m_db);
    // Only while no password is set: a second till in first-run mode must
    // not overwrite the one the first has just set.
    query.prepare(QStringLiteral("UPDATE AdminInfo SET PW = ? WHERE UserName = ? AND PW IS NULL"));
    query.addBindValue(*cipher);
    query.addBindValue(Admin);
    // A missing admin row and a password that is already set both update zero rows and give this
    // same error.
    if (!query.exec() || query.numRowsAffected() != 1) {
        return Refusal::error(QStringLiteral("对不起! 用户\"admin\"的密码设置失败!"));
    }
    // The session is built here from constants, not read back from the row.
    return OperatorSession{Admin, QStringLiteral("超级用户"), QStringLiteral("岚拓")};
}

Result<OperatorSession> LoginService::login(const QString& userName, const QString& password) const
{
    const Result<QString> cipher = cipherOf(password);
    if (cipher.isRefused()) {
        // No stored password holds a character that cannot be stored.
        return Refusal::notFound();
    }
    // Errors of the cipher itself are passed on unchanged.
    if (!cipher) {
        return cipher.refusal();
    }
    QSqlQuery query(m_db);
    // Both user name and cipher text must match; since the cipher is never a null string, a row
    // whose PW is NULL never matches.
    query.prepare(QStringLiteral(
        "SELECT UserName, DeptName, EmployeeName FROM AdminInfo WHERE UserName = ? AND PW = ?"));
    query.addBindValue(userName);
    query.addBindValue(*cipher);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        return Refusal::notFound();
    }
    // Session fields come from the row in column order: user name, group, employee name.
    return OperatorSession{query.value(0).toString(), query.value(1).toString(),
                           query.value(2).toString()};
}

Result<> LoginService::changePassword(const QString& userName, const QString& newPassword)
{
    if (isBlank(newPassword)) {
        return Refusal::refused(BlankPasswordMessage);
    }
    const Result<QString> cipher = cipherOf(newPassword);
    if (!cipher) {
        return cipher.refusal();
    }
    QSqlQuery query(m_db);
    // Unlike the first-run update, this overwrites any password, whether set or not.
    query.prepare(QStringLiteral("UPDATE AdminInfo SET PW = ? WHERE UserName = ?"));
    query.addBindValue(*cipher);
    query.addBindValue(userName);
    // Zero rows, as for an unknown user name, gives the same error as a failed statement.
    if (!query.exec() || query.numRowsAffected() != 1) {
        return Refusal::error(QStringLiteral("对不起, 登录密码修改失败!"));
    }
    return {};
}

Result<> LoginService::verifyMemberPassword(const QString& memberNumber,
                                            const QString& password) const
{
    // An empty password is refused with no message, only the focus on the password field.
    if (password.isEmpty()) {
        return Refusal::refused(QString(), MemberField::Password);
    }
    if (memberNumber.isEmpty()) {
        // An empty member number is refused with no message and no field.
        return Refusal::refused(QString());
    }
    const Result<QString> cipher = cipherOf(password);
    if (cipher.isError()) {
        return cipher.refusal();
    }
    if (!cipher) {
        // A character that cannot be stored is in no stored password.
        return Refusal::refused(QStringLiteral("密码验证失败!"), MemberField::Password);
    }
    QSqlQuery query(m_db);
    // The member is found by CardsName1, and its pass1 must equal the cipher text.
    query.prepare(QStringLiteral("SELECT 1 FROM CustomerInfo WHERE CardsName1 = ? AND pass1 = ?"));
    query.addBindValue(memberNumber);
    query.addBindValue(*cipher);
    if (!query.exec()) {
        return Refusal::error(QStringLiteral("会员密码验证失败：%1").arg(query.lastError().text()));
    }
    if (!query.next()) {
        return Refusal::refused(QStringLiteral("密码验证失败!"), MemberField::Password);
    }
    return {};
}
