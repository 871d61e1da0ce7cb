#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"
#include "core/shell/login_service.h"
#include "core/shell/operator_session.h"

// What the login dialog checks when its button is pressed. The mode is
// decided once, from admin's row, when the check is made: first run (set
// admin's password, typed twice) or normal (user and password, three tries).
class LoginCheck {
public:
    // The dialog's two fields: user or password; in first run the password
    // and its repetition.
    enum class Field { First, Second };

    static constexpr int MaxAttempts = 3;

    struct Success {
        OperatorSession session;
        QString message;  // shown before the dialog closes; empty for none
    };

    explicit LoginCheck(QSqlDatabase db);

    bool isFirstRun() const { return m_firstRun; }
    // One press of the login button with the fields as typed. A database
    // error in normal mode is an error without a message: the dialog stays
    // as it is.
    Result<Success> submit(const QString& first, const QString& second);
    // The last refusal was the third failed attempt: the program ends.
    bool isExhausted() const { return m_exhausted; }
    int attempts() const { return m_verified; }

private:
    Result<Success> setFirstRunPassword(const QString& first, const QString& second);
    Result<Success> logIn(const QString& user, const QString& password);

    LoginService m_service;
    bool m_firstRun = false;
    int m_verified = 0;  // attempts in normal mode, for the whole run
    bool m_exhausted = false;
};
