#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"
#include "core/shell/operator_session.h"

// Login of an operator against AdminInfo, the first-run password of admin,
// the operator's own password change and the member password check.
class LoginService {
public:
    // The field of the member password check.
    enum class MemberField { Password };

    // A password of blanks only enciphers to nothing and would be stored as
    // NULL: admin would be back in first-run mode at the next start.
    static inline const QString BlankPasswordMessage =
        QStringLiteral("对不起, 密码不能只由空格组成, 请重新输入!");

    explicit LoginService(QSqlDatabase db);

    // True while admin has no password yet (or there is no admin row).
    Result<bool> isFirstRun() const;

    // Sets admin's password once (first run). Refused for a blank password;
    // an error when the row could not be written (or a password is already set).
    Result<OperatorSession> setFirstRunPassword(const QString& password);
    // Looks the user up with the enciphered password: NotFound for a wrong
    // user or password, Error when the database failed.
    Result<OperatorSession> login(const QString& userName, const QString& password) const;

    // The operator's own password. Refused for a blank password; an error
    // when no row was updated.
    Result<> changePassword(const QString& userName, const QString& newPassword);

    // The member password check dialog: an empty field only takes the focus,
    // a missing member number does nothing, a wrong password says so.
    Result<> verifyMemberPassword(const QString& memberNumber, const QString& password) const;

    // Only blanks (what the cipher trims away).
    static bool isBlank(const QString& password);

private:
    QSqlDatabase m_db;
};
