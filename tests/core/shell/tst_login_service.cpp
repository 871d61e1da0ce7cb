/*
 * Tests the login layer on the database of a temporary installation. LoginService covers the
 * first-run admin password, login, password change and member password checks; LoginCheck covers
 * the login dialog's order of checks and its count of failed attempts; OwnPasswordChange covers
 * the two-question change of one's own password. Passwords are stored as EncryptString output, so
 * tests insert users and compare stored values through the same cipher. Results are told apart by
 * ok, isRefused, isNotFound and isError, and a refusal carries a message, an optional focus field
 * and a timeout.
 */
#include <QSqlQuery>
#include <QTest>

#include "core/shell/login_check.h"
#include "core/shell/login_service.h"
#include "core/shell/own_password_change.h"
#include "core/shell/password_cipher.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// Shared refusal text for a password made only of blanks, expected from first-run setup, password
// change and the own-change dialog alike.
const QString Blanks = QStringLiteral("对不起, 密码不能只由空格组成, 请重新输入!");

void addUser(TempInstallation& home, const QString& user, const QString& password,
             const QString& group = QStringLiteral("收银员"),
             const QString& name = QStringLiteral("小王"))
{
    // Inserts with bound values and the encrypted password; group and name default to the values
    // the successful login rows check.
    QSqlQuery insert(home.db());
    insert.prepare(QStringLiteral(
        "INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) VALUES (?, ?, ?, ?)"));
    insert.addBindValue(user);
    insert.addBindValue(EncryptString(password).value());
    insert.addBindValue(group);
    insert.addBindValue(name);
    QVERIFY(insert.exec());
}

QVariant adminPassword(TempInstallation& home)
{
    // A null result means admin has no stored password yet.
    return home.scalar(QStringLiteral("SELECT PW FROM AdminInfo WHERE UserName = 'admin'"));
}

}  // namespace

class TestLoginService : public QObject {
    Q_OBJECT

private slots:
    void firstRunSetsAdminPassword()
    {
        TempInstallation home;
        LoginService service(home.db());
        // A fresh installation has no admin password, so it starts in first run; setting one
        // returns an admin session right away.
        QCOMPARE(service.isFirstRun().value(), true);
        const Result<OperatorSession> result =
            service.setFirstRunPassword(QStringLiteral("secret"));
        QVERIFY(result.ok());
        QCOMPARE(result->LoginUser, QStringLiteral("admin"));
        QCOMPARE(result->DeptName, QStringLiteral("超级用户"));
        QCOMPARE(result->EmployeeName, QStringLiteral("岚拓"));
        QCOMPARE(adminPassword(home).toString(), EncryptString(QStringLiteral("secret")).value());
        QCOMPARE(service.isFirstRun().value(), false);
        // Set once: a second till still in first-run mode cannot take it over.
        QVERIFY(service.setFirstRunPassword(QStringLiteral("other")).isError());
        QCOMPARE(adminPassword(home).toString(), EncryptString(QStringLiteral("secret")).value());
    }

    void blankPasswordsAreRefused_data()
    {
        QTest::addColumn<QString>("password");
        // Tab and the ideographic space U+3000 count as blanks too, not only ASCII spaces.
        QTest::newRow("one blank") << QStringLiteral(" ");
        QTest::newRow("blanks") << QStringLiteral("     ");
        QTest::newRow("tab and blanks") << QStringLiteral(" \t ");
        QTest::newRow("ideographic blank") << QStringLiteral("\u3000\u3000");
    }

    void blankPasswordsAreRefused()
    {
        QFETCH(QString, password);
        TempInstallation home;
        LoginService service(home.db());
        const Result<OperatorSession> set = service.setFirstRunPassword(password);
        QVERIFY(set.isRefused());
        QCOMPARE(set.refusal().message, Blanks);
        // Still no password: the next start asks for one again, nothing was stored.
        QVERIFY(adminPassword(home).isNull());
        QCOMPARE(service.isFirstRun().value(), true);

        // Once a password exists, changePassword applies the same refusal and leaves the stored
        // value as it was.
        QVERIFY(service.setFirstRunPassword(QStringLiteral("pw")).ok());
        const Result<> changed = service.changePassword(QStringLiteral("admin"), password);
        QVERIFY(changed.isRefused());
        QCOMPARE(changed.refusal().message, Blanks);
        QCOMPARE(adminPassword(home).toString(), EncryptString(QStringLiteral("pw")).value());
    }

    void login_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("right") << QStringLiteral("cashier1") << QStringLiteral("pw1") << true;
        // Surrounding blanks do not matter: " pw1 " is expected to match the stored pw1.
        QTest::newRow("blanks around are trimmed by the cipher")
            << QStringLiteral("cashier1") << QStringLiteral(" pw1 ") << true;
        QTest::newRow("wrong password")
            << QStringLiteral("cashier1") << QStringLiteral("pw2") << false;
        QTest::newRow("unknown user") << QStringLiteral("nobody") << QStringLiteral("pw1") << false;
        QTest::newRow("user name case matters")
            << QStringLiteral("Cashier1") << QStringLiteral("pw1") << false;
        // A quote in the user name is only another name that matches no row.
        QTest::newRow("quote in the name")
            << QStringLiteral("x' OR '1'='1") << QStringLiteral("pw1") << false;
        // A character outside GBK makes the login fail as not found rather than as an error.
        QTest::newRow("a character GBK cannot hold")
            << QStringLiteral("cashier1") << QStringLiteral("pw1\U0001F600") << false;
        // A cleared password is the empty cipher; blanks match it, NULL never would.
        QTest::newRow("cleared password, blanks typed")
            << QStringLiteral("cleared") << QStringLiteral("  ") << true;
        QTest::newRow("cleared password, text typed")
            << QStringLiteral("cleared") << QStringLiteral("x") << false;
    }

    void login()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, loggedIn);
        TempInstallation home;
        addUser(home, QStringLiteral("cashier1"), QStringLiteral("pw1"));
        // Both users get the default group and name, which the success branch checks; the second
        // has the cipher of an empty password.
        addUser(home, QStringLiteral("cleared"), QStringLiteral(""));
        LoginService service(home.db());
        const Result<OperatorSession> result = service.login(user, password);
        QCOMPARE(result.ok(), loggedIn);
        if (loggedIn) {
            QCOMPARE(result->DeptName, QStringLiteral("收银员"));
            QCOMPARE(result->EmployeeName, QStringLiteral("小王"));
        } else {
            // Every failed login, whether the name or the password is wrong, is NotFound, neither
            // a refusal nor an error.
            QVERIFY(result.isNotFound());
        }
    }

    void databaseErrorIsNotARefusal()
    {
        TempInstallation home;
        // With the table gone each call is an error, not a refusal; setFirstRunPassword still
        // carries a message to show.
        QVERIFY(QSqlQuery(home.db()).exec(QStringLiteral("DROP TABLE AdminInfo")));
        LoginService service(home.db());
        QVERIFY(service.login(QStringLiteral("admin"), QStringLiteral("x")).isError());
        QVERIFY(service.isFirstRun().isError());
        const Result<OperatorSession> set = service.setFirstRunPassword(QStringLiteral("x"));
        QVERIFY(set.isError());
        QCOMPARE(set.refusal().message, QStringLiteral("对不起! 用户\"admin\"的密码设置失败!"));
        QVERIFY(service.changePassword(QStringLiteral("admin"), QStringLiteral("x")).isError());
    }

    void changePassword()
    {
        TempInstallation home;
        LoginService service(home.db());
        QVERIFY(service.setFirstRunPassword(QStringLiteral("old")).ok());
        QVERIFY(service.changePassword(QStringLiteral("admin"), QStringLiteral("new")).ok());
        QVERIFY(service.login(QStringLiteral("admin"), QStringLiteral("new")).ok());
        QVERIFY(service.login(QStringLiteral("admin"), QStringLiteral("old")).isNotFound());
        // A user that is gone is a failure, not a success.
        const Result<> ghost = service.changePassword(QStringLiteral("ghost"), QStringLiteral("x"));
        QVERIFY(ghost.isError());
        QCOMPARE(ghost.refusal().message, QStringLiteral("对不起, 登录密码修改失败!"));
    }

    void memberPassword_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("focus");
        // message and focus describe the refusal: a wrong password gives both, an empty typed
        // field gives only the focus, and an empty member number is refused with neither.
        QTest::newRow("right") << QStringLiteral("M001") << QStringLiteral("密码1") << true
                               << QString() << false;
        QTest::newRow("wrong") << QStringLiteral("M001") << QStringLiteral("8889") << false
                               << QStringLiteral("密码验证失败!") << true;
        QTest::newRow("other member") << QStringLiteral("M002") << QStringLiteral("密码1") << false
                                      << QStringLiteral("密码验证失败!") << true;
        QTest::newRow("empty field: only the focus")
            << QStringLiteral("M001") << QString() << false << QString() << true;
        QTest::newRow("no member number: nothing")
            << QString() << QStringLiteral("密码1") << false << QString() << false;
    }

    void memberPassword()
    {
        QFETCH(QString, member);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(bool, focus);
        TempInstallation home;
        QSqlQuery insert(home.db());
        insert.prepare(
            QStringLiteral("INSERT INTO CustomerInfo (CardsName1, pass1) VALUES (?, ?)"));
        // Only M001 exists, so the same password for M002 fails.
        insert.addBindValue(QStringLiteral("M001"));
        insert.addBindValue(EncryptString(QStringLiteral("密码1")).value());
        QVERIFY(insert.exec());
        const Result<> verified = LoginService(home.db()).verifyMemberPassword(member, typed);
        QCOMPARE(verified.ok(), accepted);
        if (!accepted) {
            QVERIFY(verified.isRefused());
            QCOMPARE(verified.refusal().message, message);
            QCOMPARE(verified.refusal().hasFocus(), focus);
        }
    }

    // The dialog's sequence: first run decided from admin's row, the
    // checks in order, the numbered failures and the third that ends it.
    void checkOfTheFirstRun()
    {
        // The check decides first run when it is built, from whether admin has a password.
        TempInstallation home;
        LoginCheck check(home.db());
        QVERIFY(check.isFirstRun());
        // Each refusal names the field to focus: an empty first field and a mismatch go to First,
        // an empty second field to Second.
        const struct {
            const char16_t* first;
            const char16_t* second;
            const char16_t* message;
            LoginCheck::Field focus;
        } refusals[] = {
            {u"", u"x", u"对不起, 请先输入登录密码...", LoginCheck::Field::First},
            {u"x", u"", u"对不起, 请先输入登录密码...", LoginCheck::Field::Second},
            {u"abc", u"abd", u"对不起, 您两次输入的密码不一致,请重新输入...",
             LoginCheck::Field::First},
            {u"   ", u"   ", u"对不起, 密码不能只由空格组成, 请重新输入!",
             LoginCheck::Field::First},
        };
        for (const auto& r : refusals) {
            const auto result =
                check.submit(QString::fromUtf16(r.first), QString::fromUtf16(r.second));
            QVERIFY(result.isRefused());
            QCOMPARE(result.refusal().message, QString::fromUtf16(r.message));
            QCOMPARE(result.refusal().focusAs<LoginCheck::Field>(), r.focus);
            QCOMPARE(result.refusal().timeoutMs, 0);  // the timed box
            // No refusal writes anything: admin still has no password after each one.
            QVERIFY(adminPassword(home).isNull());
        }
        QVERIFY(check.isFirstRun());
        const auto result = check.submit(QStringLiteral("abc"), QStringLiteral("abc"));
        QVERIFY(result.ok());
        QCOMPARE(result->message, QStringLiteral("恭喜您! 用户\"admin\"的密码已设置成功!"));
        QCOMPARE(result->session.DeptName, QStringLiteral("超级用户"));
        // A new LoginCheck on the same database finds the stored password and is no longer in
        // first run.
        QVERIFY(!LoginCheck(home.db()).isFirstRun());
    }

    void checkOfTheNormalLogin()
    {
        TempInstallation home;
        addUser(home, QStringLiteral("cashier1"), QStringLiteral("pw1"));
        // Giving admin a password makes this check a normal login.
        QVERIFY(LoginService(home.db()).setFirstRunPassword(QStringLiteral("pw")).ok());
        LoginCheck check(home.db());
        QVERIFY(!check.isFirstRun());
        QCOMPARE(check.submit(QString(), QStringLiteral("pw")).refusal().message,
                 QStringLiteral("对不起, 请先输入登录用户名..."));
        // Empty fields are no attempts.
        QCOMPARE(check.attempts(), 0);
        // Failures one and two are numbered in the message, untimed, and focus the password field;
        // the check is not yet exhausted.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const auto wrong = check.submit(QStringLiteral("cashier1"), QStringLiteral("nope"));
            QVERIFY(wrong.isRefused());
            QCOMPARE(
                wrong.refusal().message,
                QStringLiteral("对不起! 您输入的帐号或密码不正确, 验证失败第%1次!").arg(attempt));
            QCOMPARE(wrong.refusal().focusAs<LoginCheck::Field>(), LoginCheck::Field::Second);
            QCOMPARE(wrong.refusal().timeoutMs, Refusal::Untimed);
            QVERIFY(!check.isExhausted());
        }
        // The count runs across users: this failure as admin, after two as cashier1, is the third
        // and ends the dialog, with no focus and isExhausted set.
        const auto third = check.submit(QStringLiteral("admin"), QStringLiteral("nope"));
        QCOMPARE(third.refusal().message,
                 QStringLiteral("对不起! 帐户密码验证失败3次, 程序即将退出!"));
        QVERIFY(!third.refusal().hasFocus());
        QVERIFY(check.isExhausted());

        // The count belongs to the LoginCheck object: a new one starts from zero, and a success
        // after a failure gives an empty message and that user's session.
        LoginCheck again(home.db());
        QVERIFY(again.submit(QStringLiteral("cashier1"), QStringLiteral("nope")).isRefused());
        const auto right = again.submit(QStringLiteral("cashier1"), QStringLiteral("pw1"));
        QVERIFY(right.ok());
        QVERIFY(right->message.isEmpty());
        QCOMPARE(right->session.LoginUser, QStringLiteral("cashier1"));
        QCOMPARE(right->session.DeptName, QStringLiteral("收银员"));
    }

    void checkIgnoresADatabaseError()
    {
        TempInstallation home;
        QVERIFY(LoginService(home.db()).setFirstRunPassword(QStringLiteral("pw")).ok());
        LoginCheck check(home.db());
        // The table is renamed after the check was built, so only submit meets the missing table.
        QVERIFY(QSqlQuery(home.db()).exec(QStringLiteral("ALTER TABLE AdminInfo RENAME TO Gone")));
        // ignoreMessage fails the test if no warning starting with login: is logged, so this also
        // proves the error is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^login:")));
        const auto result = check.submit(QStringLiteral("admin"), QStringLiteral("pw"));
        QVERIFY(result.isError());
        QVERIFY(result.refusal().message.isEmpty());
        // A database error carries no message and does not count toward the three failures.
        QVERIFY(!check.isExhausted());

        // Unreadable at the start: the normal login, never the first run.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^login:")));
        QVERIFY(!LoginCheck(home.db()).isFirstRun());
    }

    // The operator's own password change, answer by answer.
    void ownPasswordChange_data()
    {
        QTest::addColumn<QStringList>("answers");  // "<cancel>" for Cancel
        QTest::addColumn<QString>("asked");        // 1: the first question, 2: the repetition
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("stored");  // the password that logs in afterwards
        // asked holds one digit per answer, naming the prompt shown before it.
        QTest::newRow("same twice") << QStringList{u"new"_s, u"new"_s} << u"12"_s
                                    << QStringList{u"恭喜, 登录密码修改成功!"_s} << u"new"_s;
        // A mismatch shows a message and starts again at the first question.
        QTest::newRow("different, then the same: asked again from the start")
            << QStringList{u"a1"_s, u"a2"_s, u"new"_s, u"new"_s} << u"1212"_s
            << QStringList{u"对不起, 两次登录密码不相同! 请重新输入"_s,
                           u"恭喜, 登录密码修改成功!"_s}
            << u"new"_s;
        // An empty first answer or a cancel ends the change with no message and keeps the old
        // password.
        QTest::newRow("empty first answer ends it")
            << QStringList{QString()} << u"1"_s << QStringList{} << u"old"_s;
        QTest::newRow("cancel at the first question")
            << QStringList{u"<cancel>"_s} << u"1"_s << QStringList{} << u"old"_s;
        QTest::newRow("cancel at the second question")
            << QStringList{u"new"_s, u"<cancel>"_s} << u"12"_s << QStringList{} << u"old"_s;
        // Blanks are refused at the first question, which is then asked again without reaching the
        // second.
        QTest::newRow("blanks are refused at once, then asked again")
            << QStringList{u"   "_s, u"new"_s, u"new"_s} << u"112"_s
            << QStringList{Blanks, u"恭喜, 登录密码修改成功!"_s} << u"new"_s;
    }

    void ownPasswordChange()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, asked);
        QFETCH(QStringList, messages);
        QFETCH(QString, stored);
        TempInstallation home;
        LoginService service(home.db());
        QVERIFY(service.setFirstRunPassword(QStringLiteral("old")).ok());
        OwnPasswordChange change(home.db(), QStringLiteral("admin"));
        // The title names the user whose password is being changed.
        QCOMPARE(change.title(), QStringLiteral("修改 admin 的登录密码"));
        const QString first = QStringLiteral("请输入新登录密码:(为空表示退出修改)");
        const QString second = QStringLiteral("请再次输入新登录密码:");
        QStringList shown;
        QString prompts;
        for (const QString& answer : answers) {
            QVERIFY(!change.isOver());
            QVERIFY(change.prompt() == first || change.prompt() == second);
            prompts.append(change.prompt() == first ? u'1' : u'2');
            // "<cancel>" becomes std::nullopt, standing for the Cancel button; any other text, the
            // empty string included, is passed on as the answer.
            const Result<QString> step = change.answer(
                answer == u"<cancel>"_s ? std::nullopt : std::optional<QString>(answer));
            // A step's message is its value on success and the refusal's text otherwise; empty
            // messages are not recorded as shown.
            const QString message = step ? *step : step.refusal().message;
            if (!message.isEmpty()) {
                shown.append(message);
            }
        }
        // After the last answer the change is over and has no prompt left.
        QVERIFY(change.isOver());
        QVERIFY(change.prompt().isEmpty());
        QCOMPARE(shown, messages);
        QCOMPARE(prompts, asked);
        // Logging in with the expected password proves what was stored.
        QVERIFY(service.login(QStringLiteral("admin"), stored).ok());
    }

    void ownPasswordChangeThatFails()
    {
        TempInstallation home;
        // For a user with no row, the first answer is accepted; the failure only shows at the
        // second, when the password is written, and it ends the change.
        OwnPasswordChange change(home.db(), QStringLiteral("ghost"));
        QVERIFY(change.answer(QStringLiteral("x")).ok());
        const Result<QString> step = change.answer(QStringLiteral("x"));
        QVERIFY(step.isError());
        QCOMPARE(step.refusal().message, QStringLiteral("对不起, 登录密码修改失败!"));
        QVERIFY(change.isOver());
    }
};

QTEST_MAIN(TestLoginService)
#include "tst_login_service.moc"
