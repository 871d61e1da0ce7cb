#pragma once

#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "core/common/result.h"
#include "core/shell/login_service.h"

// The operator's own password change: ask for the new password, ask again,
// start over when the two differ, then store it. The screen asks what
// prompt() says and hands every answer to answer() until isOver().
class OwnPasswordChange {
public:
    OwnPasswordChange(QSqlDatabase db, QString userName);

    // The title of both input boxes.
    QString title() const;
    // The question to ask now; empty once the change is over.
    QString prompt() const;
    bool isOver() const { return m_step == Step::Over; }

    // The answer to prompt(), nullopt for Cancel. The value is a message to
    // show now (empty for none); a refusal's message is shown as well.
    Result<QString> answer(const std::optional<QString>& text);

private:
    enum class Step { First, Second, Over };

    LoginService m_service;
    QString m_userName;
    Step m_step = Step::First;
    QString m_first;
};
