/*
 * Runs the users command of the command-line program against a test shop and checks its
 * tab-separated and CSV listings and its exit codes. init adds a cashier whose display name holds
 * a comma and quotes, which exercises the CSV quoting. The encrypted password kept in m_cipher
 * lets the listing be checked for leaking it.
 */
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/shell/password_cipher.h"
#include "support/cli_shop.h"

using namespace Qt::StringLiterals;

// `corvantis-cli users [--csv]` (CORVANTIS_CLI) on a shop made by `init`.

class TestUsersCommand : public QObject {
    Q_OBJECT

private slots:
    // QtTest runs this before each test function, so every one gets a fresh shop, and cleanup
    // drops that shop afterwards.
    void init()
    {
        m_shop = std::make_unique<CliShop>(QStringLiteral(CORVANTIS_CLI), u"test-users-command"_s);
        QVERIFY(m_shop->isValid());
        m_cipher = EncryptString(u"secret"_s).value();
        QVERIFY(
            m_shop->exec(u"INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) "
                         "VALUES ('wang', ?, '收银员', '小王, \"前台\"')"_s,
                         {m_cipher}));
    }
    void cleanup() { m_shop.reset(); }

    void listsNamesGroupsAndDisplayNames()
    {
        const CliRun done = run({u"users"_s});
        QCOMPARE(done.err, QString());
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out,
                 u"用户名\t用户组\t用户代号\n"
                 "admin\t超级用户\t岚拓\n"
                 "wang\t收银员\t小王, \"前台\"\n"_s);
        // The PW column must never reach the output, not even as ciphertext.
        QVERIFY(!done.out.contains(m_cipher));
    }

    void csv()
    {
        const CliRun done = run({u"users"_s, u"--csv"_s});
        QCOMPARE(done.code, 0);
        // CSV quotes the field that has a comma, doubles its inner quotes and ends each line with
        // CRLF.
        QCOMPARE(done.out,
                 u"用户名,用户组,用户代号\r\n"
                 "admin,超级用户,岚拓\r\n"
                 "wang,收银员,\"小王, \"\"前台\"\"\"\r\n"_s);
    }

    void badArgumentsAndMissingShop()
    {
        QCOMPARE(run({u"users"_s, u"--all"_s}).code, 2);
        QTemporaryDir empty;
        const CliRun missing = CliShop::runProgram(
            QStringLiteral(CORVANTIS_CLI), {u"users"_s, u"--home"_s, empty.filePath(u"none"_s)});
        QCOMPARE(missing.code, 1);
        QVERIFY(missing.out.isEmpty());
    }

private:
    CliRun run(const QStringList& arguments) { return m_shop->run(arguments); }

    std::unique_ptr<CliShop> m_shop;
    QString m_cipher;
};

QTEST_GUILESS_MAIN(TestUsersCommand)
#include "tst_users_command.moc"
