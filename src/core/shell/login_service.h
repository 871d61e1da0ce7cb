#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "core/shell/operator_session.h"

// Login of an operator against AdminInfo, the first-run password of admin,
// the operator's own password change and the member password check.
class LoginService {
public:
    explicit LoginService(QSqlDatabase db);

    // First run while admin has no password yet; nullopt on a database error.
    std::optional<bool> isFirstRun() const;

    enum class Outcome { LoggedIn, Refused, DatabaseError };
    struct Result {
        Outcome outcome;
        OperatorSession session;  // when LoggedIn
    };

    // Sets admin's password (first run). Refused when the database said no.
    Result setFirstRunPassword(const QString& password);
    // Looks the user up with the enciphered password.
    Result login(const QString& userName, const QString& password);

    // The operator's own password; false when the update failed.
    bool changePassword(const QString& userName, const QString& newPassword);

    // A member's consumption password; true when it matches.
    bool verifyMemberPassword(const QString& memberNumber, const QString& password) const;

private:
    QSqlDatabase m_db;
};
