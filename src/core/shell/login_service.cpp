#include "core/shell/login_service.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/shell/password_cipher.h"

LoginService::LoginService(QSqlDatabase db) : m_db(std::move(db)) {}

std::optional<bool> LoginService::isFirstRun() const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT PW FROM AdminInfo WHERE UserName = ?"));
    query.addBindValue(QStringLiteral("admin"));
    if (!query.exec()) {
        return std::nullopt;
    }
    // Without an admin row there is nobody to log in as: set one up.
    if (!query.next()) {
        return true;
    }
    return query.value(0).isNull();
}

LoginService::Result LoginService::setFirstRunPassword(const QString& password)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE AdminInfo SET PW = ? WHERE UserName = ?"));
    query.addBindValue(EncryptString(password));
    query.addBindValue(QStringLiteral("admin"));
    if (!query.exec() || query.numRowsAffected() != 1) {
        return {Outcome::Refused, {}};
    }
    return {Outcome::LoggedIn,
            {QStringLiteral("admin"), QStringLiteral("超级用户"), QStringLiteral("岚拓")}};
}

LoginService::Result LoginService::login(const QString& userName, const QString& password)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral(
        "SELECT UserName, DeptName, EmployeeName FROM AdminInfo WHERE UserName = ? AND PW = ?"));
    query.addBindValue(userName);
    query.addBindValue(EncryptString(password));
    if (!query.exec()) {
        return {Outcome::DatabaseError, {}};
    }
    if (!query.next()) {
        return {Outcome::Refused, {}};
    }
    return {Outcome::LoggedIn,
            {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()}};
}

bool LoginService::changePassword(const QString& userName, const QString& newPassword)
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("UPDATE AdminInfo SET PW = ? WHERE UserName = ?"));
    query.addBindValue(EncryptString(newPassword));
    query.addBindValue(userName);
    return query.exec() && query.numRowsAffected() == 1;
}

bool LoginService::verifyMemberPassword(const QString& memberNumber, const QString& password) const
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT 1 FROM CustomerInfo WHERE CardsName1 = ? AND pass1 = ?"));
    query.addBindValue(memberNumber);
    query.addBindValue(EncryptString(password));
    return query.exec() && query.next();
}
