#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "core/shell/password_cipher.h"
#include "core/store/database.h"
#include "core/store/installation.h"

using namespace Qt::StringLiterals;

// `corvantis-cli users [--csv]` (CORVANTIS_CLI) on a shop made by `init`.

namespace {

struct Run {
    int code;
    QString out;
    QString err;
};

}  // namespace

class TestUsersCommand : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_home = m_dir->filePath(u"shop"_s);
        QCOMPARE(run({u"init"_s}).code, 0);
        Database database(u"test-users-command"_s);
        QVERIFY(database.open(Installation(m_home).databasePath()));
        QSqlQuery query(database.connection());
        query.prepare(
            u"INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) "
            "VALUES ('wang', ?, '收银员', '小王, \"前台\"')"_s);
        query.addBindValue(EncryptString(u"secret"_s).value());
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        m_cipher = EncryptString(u"secret"_s).value();
    }
    void cleanup() { m_dir.reset(); }

    void listsNamesGroupsAndDisplayNames()
    {
        const Run done = run({u"users"_s});
        QCOMPARE(done.err, QString());
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out,
                 u"用户名\t用户组\t用户代号\n"
                 "admin\t超级用户\t岚拓\n"
                 "wang\t收银员\t小王, \"前台\"\n"_s);
        QVERIFY(!done.out.contains(m_cipher));
    }

    void csv()
    {
        const Run done = run({u"users"_s, u"--csv"_s});
        QCOMPARE(done.code, 0);
        QCOMPARE(done.out,
                 u"用户名,用户组,用户代号\r\n"
                 "admin,超级用户,岚拓\r\n"
                 "wang,收银员,\"小王, \"\"前台\"\"\"\r\n"_s);
    }

    void badArgumentsAndMissingShop()
    {
        QCOMPARE(run({u"users"_s, u"--all"_s}).code, 2);
        QTemporaryDir empty;
        QProcess process;
        process.start(QStringLiteral(CORVANTIS_CLI),
                      {u"users"_s, u"--home"_s, empty.filePath(u"none"_s)});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 1);
        QVERIFY(process.readAllStandardOutput().isEmpty());
    }

private:
    Run run(QStringList arguments)
    {
        arguments << u"--home"_s << m_home;
        QProcess process;
        process.start(QStringLiteral(CORVANTIS_CLI), arguments);
        process.waitForFinished(60000);
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
    QString m_cipher;
};

QTEST_GUILESS_MAIN(TestUsersCommand)
#include "tst_users_command.moc"
