/*
 * Turns one press of the login dialog into a session or a refusal, in the mode fixed when the
 * check is built. submit() checks for empty fields first, then either sets admin's first-run
 * password or logs in through LoginService. In normal mode every attempt counts against
 * MaxAttempts for the object's whole lifetime, and reaching it sets m_exhausted.
 */
#include "core/shell/login_check.h"

#include <QDebug>

LoginCheck::LoginCheck(QSqlDatabase db) : m_service(std::move(db))
{
    // A database error leaves the normal login in place.
    const Result<bool> firstRun = m_service.isFirstRun();
    if (!firstRun) {
        // Only logged: the constructor cannot fail, so the mode defaults to normal.
        qWarning() << "login: admin row unreadable:" << firstRun.refusal().message;
    }
    m_firstRun = firstRun.valueOr(false);
}

Result<LoginCheck::Success> LoginCheck::submit(const QString& first, const QString& second)
{
    if (first.isEmpty()) {
        // The first field is the password in first run and the user name otherwise, hence the two
        // messages.
        return Refusal::refused(m_firstRun ? QStringLiteral("对不起, 请先输入登录密码...")
                                           : QStringLiteral("对不起, 请先输入登录用户名..."),
                                Field::First);
    }
    if (second.isEmpty()) {
        // A cleared password is stored as the empty cipher text: that user
        // logs in with the field left empty. Nobody else is counted a try.
        if (!m_firstRun) {
            // Any failure here, a database error included, falls through to the plain
            // empty-password refusal.
            const Result<OperatorSession> cleared = m_service.login(first, QStringLiteral(""));
            if (cleared) {
                return Success{*cleared, QString()};
            }
        }
        return Refusal::refused(QStringLiteral("对不起, 请先输入登录密码..."), Field::Second);
    }
    return m_firstRun ? setFirstRunPassword(first, second) : logIn(first, second);
}

Result<LoginCheck::Success> LoginCheck::setFirstRunPassword(const QString& first,
                                                            const QString& second)
{
    // Compared before any database access, so a mismatch never touches admin's row.
    if (first != second) {
        return Refusal::refused(QStringLiteral("对不起, 您两次输入的密码不一致,请重新输入..."),
                                Field::First);
    }
    const Result<OperatorSession> set = m_service.setFirstRunPassword(first);
    if (!set) {
        Refusal refusal = set.refusal();
        // Only refusals, such as a blank password, move the focus to the first field; errors pass
        // on unchanged.
        if (refusal.isRefused()) {
            refusal.focus = static_cast<int>(Field::First);
        }
        return refusal;
    }
    return Success{*set, QStringLiteral("恭喜您! 用户\"admin\"的密码已设置成功!")};
}

Result<LoginCheck::Success> LoginCheck::logIn(const QString& user, const QString& password)
{
    // Counted before the lookup, so an attempt that ends in a database error also uses up a try.
    ++m_verified;
    const Result<OperatorSession> found = m_service.login(user, password);
    if (found) {
        return Success{*found, QString()};
    }
    if (found.isError()) {
        // Ignored on screen, as the old login did; kept for whoever reads the log.
        qWarning() << "login:" << found.refusal().message;
        return Refusal::error(QString());
    }
    // Example: the third wrong password makes m_verified 3, equal to MaxAttempts, so the exit
    // message names 3; the first and second get the retry message.
    if (m_verified >= MaxAttempts) {
        m_exhausted = true;
        return Refusal::refused(
            QStringLiteral("对不起! 帐户密码验证失败%1次, 程序即将退出!").arg(m_verified),
            Refusal::NoField, Refusal::Untimed);
    }
    return Refusal::refused(
        QStringLiteral("对不起! 您输入的帐号或密码不正确, 验证失败第%1次!").arg(m_verified),
        Field::Second, Refusal::Untimed);
}
