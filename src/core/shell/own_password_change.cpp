/*
 * Steps the operator through changing their own password as a prompt-and-answer cycle: First asks
 * for the new password, Second for its repetition, Over ends it. Each answer() returns an empty
 * string to go on, a refusal to show, or the success text, and prompt() is empty once the step is
 * Over. Only the matching second answer writes through LoginService.
 */
#include "core/shell/own_password_change.h"

OwnPasswordChange::OwnPasswordChange(QSqlDatabase db, QString userName)
    : m_service(std::move(db)), m_userName(std::move(userName))
{
}

QString OwnPasswordChange::title() const
{
    return QStringLiteral("修改 ") + m_userName + QStringLiteral(" 的登录密码");
}

QString OwnPasswordChange::prompt() const
{
    switch (m_step) {
        case Step::First:
            return QStringLiteral("请输入新登录密码:(为空表示退出修改)");
        case Step::Second:
            return QStringLiteral("请再次输入新登录密码:");
        case Step::Over:
            break;
    }
    return {};
}

Result<QString> OwnPasswordChange::answer(const std::optional<QString>& text)
{
    switch (m_step) {
        case Step::Over:
            return QString();
        case Step::First:
            // A cancelled or empty first answer ends the change without writing anything.
            if (!text || text->isEmpty()) {
                m_step = Step::Over;
                return QString();
            }
            // Refused at once, before the repetition is asked for.
            if (LoginService::isBlank(*text)) {
                // The step stays First, so the same prompt is asked again.
                return Refusal::refused(LoginService::BlankPasswordMessage);
            }
            m_first = *text;
            m_step = Step::Second;
            return QString();
        case Step::Second:
            break;
    }
    // Cancelling the repetition ends the change without writing.
    if (!text) {
        m_step = Step::Over;
        return QString();
    }
    if (*text != m_first) {
        // A mismatch starts over from the first prompt; the next first answer replaces m_first.
        m_step = Step::First;
        return Refusal::refused(QStringLiteral("对不起, 两次登录密码不相同! 请重新输入"));
    }
    // Over is set before the write, so a failed change still ends the cycle.
    m_step = Step::Over;
    const Result<> changed = m_service.changePassword(m_userName, m_first);
    if (!changed) {
        return changed.refusal();
    }
    return QStringLiteral("恭喜, 登录密码修改成功!");
}
