/*
 * Drives the login dialog and the member password dialog, each on a fresh temporary installation,
 * finding widgets by object name. Each outcome is read from the dialog's result, the texts
 * MessageBox recorded, the session in the installation's context and the AdminInfo table. While
 * the admin password is NULL the dialog is in first-run mode, where its two fields take a new
 * password and its repetition. setAdminPassword stores an encrypted password so the normal
 * user-and-password login can be tested. Each test that needs normal mode calls it before it
 * constructs the dialog.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include "core/shell/password_cipher.h"
#include "gui/shell/login_dialog.h"
#include "gui/shell/main_window.h"
#include "gui/shell/verify_password.h"
#include "gui/widgets/message_box.h"
#include "support/temp_installation.h"

class TestLoginDialog : public QObject {
    Q_OBJECT

private:
    // Fills the two line edits by object name. In first-run mode the same two fields hold the
    // password and its repetition, so callers pass those instead of a user and a password.
    static void fill(LoginDialog& dialog, const QString& first, const QString& second)
    {
        dialog.findChild<QLineEdit*>(QStringLiteral("userLineEdit"))->setText(first);
        dialog.findChild<QLineEdit*>(QStringLiteral("passwordLineEdit"))->setText(second);
    }
    static void clickLogin(QDialog& dialog)
    {
        dialog.findChild<QPushButton*>(QStringLiteral("loginPushButton"))->click();
    }
    // Stores the password through EncryptString, the form the login later compares against, so a
    // login with the plain text can succeed. A failed QVERIFY here returns only from this helper,
    // so the calling test goes on but is already marked as failed.
    static void setAdminPassword(TempInstallation& home, const QString& password)
    {
        QSqlQuery query(home.db());
        query.prepare(QStringLiteral("UPDATE AdminInfo SET PW = ? WHERE UserName = 'admin'"));
        query.addBindValue(EncryptString(password).value());
        QVERIFY(query.exec());
    }

private slots:
    void firstRunSetsPasswordAndOpensMainWindow()
    {
        TempInstallation home;
        LoginDialog dialog(home.context());
        // No password is stored yet, so the dialog comes up relabelled for setting one, with the
        // first field masked as a password.
        QVERIFY(dialog.isFirstRunMode());
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("loginPushButton"))->text(),
                 QStringLiteral("设置密码(&Set)"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("userLabel"))->text(),
                 QStringLiteral("输入密码："));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("passwordLabel"))->text(),
                 QStringLiteral("再次输入："));
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("userLineEdit"))->echoMode(),
                 QLineEdit::Password);
        QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("firstRunLine1Label"))->isHidden());

        // Two different passwords: message, still in first-run mode.
        fill(dialog, QStringLiteral("abc"), QStringLiteral("abd"));
        // A mismatch is refused without closing the dialog: the result stays Rejected and the mode
        // is unchanged, so the next attempt is still a first-run one.
        clickLogin(dialog);
        QCOMPARE(MessageBox::last().text,
                 QStringLiteral("对不起, 您两次输入的密码不一致,请重新输入..."));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isFirstRunMode());

        fill(dialog, QStringLiteral("abc"), QStringLiteral("abc"));
        // Equal entries set the password and show a message that closes after 5000 ms. They also
        // accept the dialog and fill the session with admin and the group checked below.
        clickLogin(dialog);
        QCOMPARE(MessageBox::last().text, QStringLiteral("恭喜您! 用户\"admin\"的密码已设置成功!"));
        QCOMPARE(MessageBox::last().timeoutMs, 5000);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(home.context().session.LoginUser, QStringLiteral("admin"));
        QCOMPARE(home.context().session.DeptName, QStringLiteral("超级用户"));

        // A main window built on the same context shows the logged-in operator on operatorLabel
        // once startSession has run.
        MainWindow window(home.context());
        window.show();
        window.startSession();
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("operatorLabel"))->text(),
                 QStringLiteral("岚拓"));
    }

    // Blanks would be stored as no password at all: admin back in first-run
    // mode at the next start, open to anyone at the till.
    void firstRunRefusesBlankPasswords()
    {
        TempInstallation home;
        LoginDialog dialog(home.context());
        dialog.show();
        // The dialog must be the active window, or the focus check below could not tell which
        // field got the focus.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        fill(dialog, QStringLiteral("   "), QStringLiteral("   "));
        clickLogin(dialog);
        // Exactly one message is shown, so nothing was stored and no success message followed.
        QCOMPARE(MessageBox::shownTexts(),
                 QStringList{QStringLiteral("对不起, 密码不能只由空格组成, 请重新输入!")});
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("userLineEdit"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(dialog.isFirstRunMode());
        QVERIFY(home.scalar(QStringLiteral("SELECT PW IS NULL FROM AdminInfo WHERE UserName = "
                                           "'admin'"))
                    .toBool());
        // A new dialog on the same installation is again in first-run mode, so nothing was
        // persisted.
        QVERIFY(LoginDialog(home.context()).isFirstRunMode());
    }

    // In normal mode an empty user and an empty password give different messages. In first-run
    // mode both fields are passwords, so both rows share the password message and only the focused
    // field differs.
    void emptyFields_data()
    {
        QTest::addColumn<bool>("firstRun");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::newRow("normal, no user")
            << false << QString() << QStringLiteral("x")
            << QStringLiteral("对不起, 请先输入登录用户名...") << QStringLiteral("userLineEdit");
        QTest::newRow("normal, no password")
            << false << QStringLiteral("admin") << QString()
            << QStringLiteral("对不起, 请先输入登录密码...") << QStringLiteral("passwordLineEdit");
        QTest::newRow("first run, no password")
            << true << QString() << QStringLiteral("x")
            << QStringLiteral("对不起, 请先输入登录密码...") << QStringLiteral("userLineEdit");
        QTest::newRow("first run, no repetition")
            << true << QStringLiteral("x") << QString()
            << QStringLiteral("对不起, 请先输入登录密码...") << QStringLiteral("passwordLineEdit");
    }

    void emptyFields()
    {
        QFETCH(bool, firstRun);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        QFETCH(QString, focused);
        TempInstallation home;
        // Only normal-mode rows store a password, so PW IS NULL at the end is true exactly for the
        // first-run rows, showing that empty input wrote nothing.
        if (!firstRun) {
            setAdminPassword(home, QStringLiteral("pw"));
        }
        LoginDialog dialog(home.context());
        QCOMPARE(dialog.isFirstRunMode(), firstRun);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        fill(dialog, first, second);
        clickLogin(dialog);
        QCOMPARE(MessageBox::shownTexts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QCOMPARE(home.scalar(QStringLiteral("SELECT PW IS NULL FROM AdminInfo")).toBool(),
                 firstRun);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void wrongThenRightLogin()
    {
        TempInstallation home;
        setAdminPassword(home, QStringLiteral("pw"));
        LoginDialog dialog(home.context());
        QVERIFY(!dialog.isFirstRunMode());
        fill(dialog, QStringLiteral("admin"), QStringLiteral("nope"));
        clickLogin(dialog);
        // A wrong password shows the failure count (here the first) with timeout 0. It clears the
        // password field and keeps the user name for the next try.
        QCOMPARE(MessageBox::last().text,
                 QStringLiteral("对不起! 您输入的帐号或密码不正确, 验证失败第1次!"));
        QCOMPARE(MessageBox::last().timeoutMs, 0);
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("passwordLineEdit"))->text(),
                 QString());
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("userLineEdit"))->text(),
                 QStringLiteral("admin"));
        fill(dialog, QStringLiteral("admin"), QStringLiteral("pw"));
        clickLogin(dialog);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        // There is still only one message: a successful normal login adds none, unlike the
        // first-run path.
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(home.context().session.EmployeeName, QStringLiteral("岚拓"));
    }

    // Return in the user field moves the focus to the password field, and Return there logs in, so
    // a keyboard-only login needs no click. Escape in a second dialog rejects and hides it. Both
    // fields accept at most 18 characters.
    void keysMoveThroughTheDialog()
    {
        TempInstallation home;
        setAdminPassword(home, QStringLiteral("pw"));
        LoginDialog dialog(home.context());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* user = dialog.findChild<QLineEdit*>(QStringLiteral("userLineEdit"));
        auto* password = dialog.findChild<QLineEdit*>(QStringLiteral("passwordLineEdit"));
        QCOMPARE(user->maxLength(), 18);
        QCOMPARE(password->maxLength(), 18);
        user->setFocus();
        QTest::keyClicks(user, QStringLiteral("admin"));
        QTest::keyClick(user, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), password);
        QTest::keyClicks(password, QStringLiteral("pw"));
        QTest::keyClick(password, Qt::Key_Return);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        LoginDialog second(home.context());
        second.show();
        QVERIFY(QTest::qWaitForWindowActive(&second));
        QTest::keyClick(&second, Qt::Key_Escape);
        QCOMPARE(second.result(), int(QDialog::Rejected));
        QVERIFY(!second.isVisible());
    }

    void thirdFailureEndsTheProgram()
    {
        TempInstallation home;
        setAdminPassword(home, QStringLiteral("pw"));
        LoginDialog dialog(home.context());
        dialog.show();
        // Three wrong logins in a row. The first two messages count the failures, and the third
        // announces the exit instead.
        for (int attempt = 1; attempt <= 3; ++attempt) {
            fill(dialog, QStringLiteral("admin"), QStringLiteral("wrong"));
            clickLogin(dialog);
        }
        QCOMPARE(MessageBox::shownTexts(),
                 QStringList({QStringLiteral("对不起! 您输入的帐号或密码不正确, 验证失败第1次!"),
                              QStringLiteral("对不起! 您输入的帐号或密码不正确, 验证失败第2次!"),
                              QStringLiteral("对不起! 帐户密码验证失败3次, 程序即将退出!")}));
        // After the third failure the dialog is rejected and hidden while the session stays empty,
        // so no user is logged in.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QVERIFY(home.context().session.LoginUser.isEmpty());
    }

    void databaseErrorsAreIgnored()
    {
        TempInstallation home;
        setAdminPassword(home, QStringLiteral("pw"));
        LoginDialog dialog(home.context());
        // Renaming the table after the dialog is built makes its login query fail.
        QSqlQuery(home.db()).exec(QStringLiteral("ALTER TABLE AdminInfo RENAME TO Gone"));
        // QTest fails the test unless a warning beginning with login: is issued, so the failure
        // must be logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^login:")));
        fill(dialog, QStringLiteral("admin"), QStringLiteral("pw"));
        clickLogin(dialog);
        // No message box appears and the password is kept, so the failed query is neither shown to
        // the operator nor counted as a wrong password.
        QVERIFY(MessageBox::shown().isEmpty());
        QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("passwordLineEdit"))->text(),
                 QStringLiteral("pw"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }

    void memberPasswordCheck()
    {
        TempInstallation home;
        QSqlQuery insert(home.db());
        // Member card M001 gets an encrypted password in pass1, the same form setAdminPassword
        // uses for admin.
        insert.prepare(
            QStringLiteral("INSERT INTO CustomerInfo (CardsName1, pass1) VALUES ('M001', ?)"));
        insert.addBindValue(EncryptString(QStringLiteral("1234")).value());
        QVERIFY(insert.exec());

        VerifyPassword dialog(home.context(), QStringLiteral("M001"));
        auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("passwordLineEdit"));
        auto* verify = dialog.findChild<QPushButton*>(QStringLiteral("verifyPushButton"));
        QCOMPARE(field->maxLength(), 18);
        verify->click();  // empty: nothing but the focus
        QVERIFY(MessageBox::shown().isEmpty());
        // A wrong password shows the failure message and leaves the dialog open for another try;
        // the right one then accepts it.
        field->setText(QStringLiteral("9999"));
        verify->click();
        QCOMPARE(MessageBox::last().text, QStringLiteral("密码验证失败!"));
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        field->setText(QStringLiteral("1234"));
        verify->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }
};

// QTEST_MAIN supplies main for this test class. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp.
QTEST_MAIN(TestLoginDialog)
#include "tst_login_dialog.moc"
