#include <QSqlQuery>
#include <QTest>

#include "core/shell/login_service.h"
#include "core/shell/password_cipher.h"
#include "support/temp_installation.h"

class TestLoginService : public QObject {
    Q_OBJECT

private slots:
    void firstRunSetsAdminPassword()
    {
        TempInstallation home;
        LoginService service(home.db());
        QCOMPARE(service.isFirstRun(), std::optional<bool>(true));
        const auto result = service.setFirstRunPassword(QStringLiteral("secret"));
        QCOMPARE(result.outcome, LoginService::Outcome::LoggedIn);
        QCOMPARE(result.session.LoginUser, QStringLiteral("admin"));
        QCOMPARE(result.session.DeptName, QStringLiteral("超级用户"));
        QCOMPARE(result.session.EmployeeName, QStringLiteral("岚拓"));
        QCOMPARE(home.scalar(QStringLiteral("SELECT PW FROM AdminInfo WHERE UserName = 'admin'"))
                     .toString(),
                 EncryptString(QStringLiteral("secret")));
        QCOMPARE(service.isFirstRun(), std::optional<bool>(false));
    }

    void login_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("loggedIn");
        QTest::newRow("right") << QStringLiteral("cashier1") << QStringLiteral("pw1") << true;
        QTest::newRow("blanks around are trimmed by the cipher")
            << QStringLiteral("cashier1") << QStringLiteral(" pw1 ") << true;
        QTest::newRow("wrong password")
            << QStringLiteral("cashier1") << QStringLiteral("pw2") << false;
        QTest::newRow("unknown user") << QStringLiteral("nobody") << QStringLiteral("pw1") << false;
        QTest::newRow("user name case matters")
            << QStringLiteral("Cashier1") << QStringLiteral("pw1") << false;
        QTest::newRow("quote in the name")
            << QStringLiteral("x' OR '1'='1") << QStringLiteral("pw1") << false;
    }

    void login()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, loggedIn);
        TempInstallation home;
        QSqlQuery insert(home.db());
        insert.prepare(QStringLiteral(
            "INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) VALUES (?, ?, ?, ?)"));
        insert.addBindValue(QStringLiteral("cashier1"));
        insert.addBindValue(EncryptString(QStringLiteral("pw1")));
        insert.addBindValue(QStringLiteral("收银员"));
        insert.addBindValue(QStringLiteral("小王"));
        QVERIFY(insert.exec());
        LoginService service(home.db());
        const auto result = service.login(user, password);
        QCOMPARE(result.outcome == LoginService::Outcome::LoggedIn, loggedIn);
        if (loggedIn) {
            QCOMPARE(result.session.DeptName, QStringLiteral("收银员"));
            QCOMPARE(result.session.EmployeeName, QStringLiteral("小王"));
        }
    }

    void databaseErrorIsTold()
    {
        TempInstallation home;
        QSqlQuery(home.db()).exec(QStringLiteral("DROP TABLE AdminInfo"));
        LoginService service(home.db());
        QCOMPARE(service.login(QStringLiteral("admin"), QStringLiteral("x")).outcome,
                 LoginService::Outcome::DatabaseError);
        QCOMPARE(service.isFirstRun(), std::nullopt);
        QCOMPARE(service.setFirstRunPassword(QStringLiteral("x")).outcome,
                 LoginService::Outcome::Refused);
    }

    void changePassword()
    {
        TempInstallation home;
        LoginService service(home.db());
        service.setFirstRunPassword(QStringLiteral("old"));
        QVERIFY(service.changePassword(QStringLiteral("admin"), QStringLiteral("new")));
        QCOMPARE(service.login(QStringLiteral("admin"), QStringLiteral("new")).outcome,
                 LoginService::Outcome::LoggedIn);
        QCOMPARE(service.login(QStringLiteral("admin"), QStringLiteral("old")).outcome,
                 LoginService::Outcome::Refused);
        // A user that is gone is a failure, not a success.
        QVERIFY(!service.changePassword(QStringLiteral("ghost"), QStringLiteral("x")));
    }

    void memberPassword_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("right") << QStringLiteral("8888") << QStringLiteral("8888") << true;
        QTest::newRow("wrong") << QStringLiteral("8888") << QStringLiteral("8889") << false;
        QTest::newRow("Chinese password")
            << QStringLiteral("密码1") << QStringLiteral("密码1") << true;
    }

    void memberPassword()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        TempInstallation home;
        QSqlQuery insert(home.db());
        insert.prepare(
            QStringLiteral("INSERT INTO CustomerInfo (CardsName1, pass1) VALUES (?, ?)"));
        insert.addBindValue(QStringLiteral("M001"));
        insert.addBindValue(EncryptString(stored));
        QVERIFY(insert.exec());
        LoginService service(home.db());
        QCOMPARE(service.verifyMemberPassword(QStringLiteral("M001"), typed), accepted);
        QVERIFY(!service.verifyMemberPassword(QStringLiteral("M002"), typed));
    }
};

QTEST_MAIN(TestLoginService)
#include "tst_login_service.moc"
