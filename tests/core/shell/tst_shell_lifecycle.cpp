/*
 * Exercises ShellLifecycle against temporary installations: opening the shop's store and its
 * installation tag, refusing a start when the database or the installation folder is missing,
 * recording the first start time, the window caption, the refresh flags read from Sysconfig.ini,
 * and the exit backup. It also covers MenuTree parsing and loading a group's menu rights. Each
 * test runs on the database file or, when TestServer is active, on a PostgreSQL database;
 * ShopDatabase prepares the server database before a start and drops it afterwards. Starts use a
 * fixed clock, so the times written to the configuration and into backup names are known in
 * advance.
 */
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "core/card/card_service.h"
#include "core/common/result.h"
#include "core/shell/database_settings.h"
#include "core/shell/menu_rights.h"
#include "core/shell/menu_tree.h"
#include "core/shell/shell_lifecycle.h"
#include "core/store/database.h"
#include "support/injected_failure.h"
#include "support/temp_installation.h"
#include "support/test_server.h"

#include <QSqlQuery>

using namespace SysconfigKeys;

namespace {

// Each start gets its own AppContext with a fixed clock, whose time is the StartTime that
// recordStart is expected to write.
std::unique_ptr<AppContext> startIn(const QString& root)
{
    return std::make_unique<AppContext>(
        Installation(root),
        std::make_shared<FixedClock>(QDateTime(QDate(2014, 5, 12), QTime(9, 30, 0))));
}

// The refusal text compared exactly in each failed start below.
const QString DatabaseFailed = QStringLiteral("数据库连接失败, 程序即将退出!");

// The shop's database of a till about to start in `root`: nothing to do for
// the file, which the start makes; on the server a database made as
// `init --pg` makes it, named in the installation's Sysconfig.ini.
class ShopDatabase {
public:
    // Without a server the start makes the file itself, so the object is ready at once; otherwise
    // it makes a new server database, opens it to create its contents, and names it in
    // Sysconfig.ini, and isReady stays false if any step fails.
    explicit ShopDatabase(const QString& root)
    {
        if (!TestServer::active()) {
            m_ready = true;
            return;
        }
        m_connInfo = TestServer::newDatabase();
        Installation installation(root);
        // An empty connInfo means no database was made; an incomplete installation has no
        // Sysconfig to write into.
        if (m_connInfo.isEmpty() || !installation.complete()) {
            return;
        }
        {
            // Scoped so this Database object is gone before the till under test opens the same
            // database.
            Database made(QStringLiteral("made"));
            if (!made.openServer(m_connInfo, Database::CreateIfMissing)) {
                qWarning() << made.errorString();
                return;
            }
        }
        Sysconfig config(installation.sysconfigPath());
        m_ready = DatabaseSettings::writeServer(config, m_connInfo);
    }
    ~ShopDatabase()
    {
        // Drops whatever newDatabase made, even when a later step failed.
        if (!m_connInfo.isEmpty()) {
            TestServer::dropDatabase(m_connInfo);
        }
    }
    // Not copyable, so one database is never dropped twice.
    ShopDatabase(const ShopDatabase&) = delete;
    ShopDatabase& operator=(const ShopDatabase&) = delete;

    bool isReady() const { return m_ready; }

private:
    QString m_connInfo;
    bool m_ready = false;
};

}  // namespace

class TestShellLifecycle : public QObject {
    Q_OBJECT

private slots:
    void storeOfANewInstallation()
    {
        QTemporaryDir dir;
        // The "shop" folder does not exist yet; the start has to make it.
        const QString root = dir.filePath(QStringLiteral("shop"));
        const ShopDatabase shop(root);
        QVERIFY(shop.isReady());
        QString tag;
        {
            const auto context = startIn(root);
            const Result<QStringList> store = ShellLifecycle::openStore(*context);
            QVERIFY(store.ok());
            // An empty list means the start reported no warnings.
            QCOMPARE(store.value(), QStringList());
            QVERIFY(context->database().isOpen());
            QVERIFY(CardService::isValidTag(context->SDID));
            tag = context->SDID;
        }
        // Checked after the first context is destroyed, before the second start.
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/Sysconfig.ini")));
        // The next start finds the same database and tag.
        const auto context = startIn(root);
        const Result<QStringList> store = ShellLifecycle::openStore(*context);
        QVERIFY(store.ok());
        QCOMPARE(store.value(), QStringList());
        // The second start reads the same tag back instead of making a new one.
        QCOMPARE(context->SDID, tag);
    }

    void missingDatabaseOfAnInstallationInUse_data()
    {
        QTest::addColumn<bool>("startedBefore");
        QTest::newRow("database file gone") << true;
        QTest::newRow("configuration there, never a database") << false;
    }

    void missingDatabaseOfAnInstallationInUse()
    {
        QFETCH(bool, startedBefore);
        if (TestServer::active()) {
            QSKIP(
                "a server database is no file a till can lose; an unreachable one is "
                "tst_server_connection's");
        }
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("DataBase/SoftBase.mdb"));
        if (startedBefore) {
            const auto first = startIn(dir.path());
            // A full start makes the database and its tag, so the installation has been in use.
            QVERIFY(ShellLifecycle::openStore(*first).ok());
        } else {
            QFile config(dir.filePath(QStringLiteral("Sysconfig.ini")));
            QVERIFY(config.open(QIODevice::WriteOnly));
            // A configuration with a unit name but no database ever made.
            config.write("[BasicConfiguration]\nUnitName=Mine\n");
        }
        // The file and its -wal and -shm companions go together so nothing left over can bring the
        // database back.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            QFile::remove(database + QLatin1String(suffix));
        }
        // An empty database with a new tag would make every issued card foreign.
        const auto context = startIn(dir.path());
        // The expected warning names the missing database file.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("SoftBase\\.mdb")));
        const Result<QStringList> store = ShellLifecycle::openStore(*context);
        QVERIFY(store.isError());
        QCOMPARE(store.refusal().message, DatabaseFailed);
        QVERIFY(!context->database().isOpen());
        // The start refuses instead of making a new empty database: the file is still absent
        // afterwards and no tag is set.
        QVERIFY(!QFileInfo::exists(database));
        QVERIFY(context->SDID.isEmpty());
    }

    void installationFolderThatCannotBeMade()
    {
        // The folder is refused before any database is opened, so on both
        // engines alike.
        QTemporaryDir dir;
        // A plain file named "shop" sits where the installation folder should be made.
        QFile blocker(dir.filePath(QStringLiteral("shop")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto context = startIn(blocker.fileName());
        // The expected warning names the DataBase folder that could not be made.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("DataBase")));
        const Result<QStringList> store = ShellLifecycle::openStore(*context);
        QVERIFY(store.isError());
        QCOMPARE(store.refusal().message, DatabaseFailed);
    }

    void installationTagThatCannotBeMadeIsToldOnce()
    {
        QTemporaryDir dir;
        const ShopDatabase shop(dir.path());
        QVERIFY(shop.isReady());
        {
            const auto first = startIn(dir.path());
            QVERIFY(ShellLifecycle::openStore(*first).ok());
            QSqlQuery query(first->database().connection());
            // With the stored tag deleted and INSERTs into InstallationTag forced to fail, the
            // next start can neither read nor make a tag.
            QVERIFY(query.exec(QStringLiteral("DELETE FROM InstallationTag")));
            QVERIFY(injectFailure(first->database().connection(), QStringLiteral("NoTag"),
                                  QStringLiteral("INSERT"), QStringLiteral("InstallationTag")));
        }
        const auto context = startIn(dir.path());
        const Result<QStringList> store = ShellLifecycle::openStore(*context);
        QVERIFY(store.ok());  // the program runs, without card functions
        // Exactly one warning, naming the injected failure.
        QCOMPARE(store.value().size(), 1);
        QVERIFY(store.value().first().startsWith(QStringLiteral("无法读取或生成本安装的标识 (")));
        QVERIFY(store.value().first().contains(QStringLiteral("injected NoTag")));
        QVERIFY(context->SDID.isEmpty());
        // Card functions with no tag find no card and claim none, silently.
        CardService service(nullptr, 4, context->SDID);
        QCOMPARE(service.ReadUID(), QString());
    }

    void startRecordsFormatsAndFirstStartTime()
    {
        TempInstallation home;
        QVERIFY(ShellLifecycle::recordStart(home.context()));
        Sysconfig config = home.context().sysconfig();
        // The fixed clock's time, written year first with slashes.
        QCOMPARE(config.readString(UserConfiguration::StartTime),
                 QStringLiteral("2014/05/12 09:30:00"));
        QVERIFY(config.contains(GetDateTimeFormat::GPrevShortDate));
        QVERIFY(config.contains(GetDateTimeFormat::GPrevLongDate));
        QVERIFY(config.contains(GetDateTimeFormat::GPrevTimeFormat));

        // A later start keeps the first shift's start.
        home.clock().advanceSeconds(3600);
        // A second start an hour later must not overwrite StartTime.
        QVERIFY(ShellLifecycle::recordStart(home.context()));
        QCOMPARE(home.context().sysconfig().readString(UserConfiguration::StartTime),
                 QStringLiteral("2014/05/12 09:30:00"));
    }

    void caption_data()
    {
        QTest::addColumn<QString>("unitName");
        QTest::addColumn<QString>("caption");
        // Without a unit name the caption is the product text alone; with one, the name comes
        // first followed by " - ".
        QTest::newRow("no unit name") << QString() << QStringLiteral("会员卡务中心");
        QTest::newRow("unit name")
            << QStringLiteral("某某店") << QStringLiteral("某某店 - 会员卡务中心");
    }

    void caption()
    {
        QFETCH(QString, unitName);
        QFETCH(QString, caption);
        TempInstallation home;
        home.setConfig(BasicConfiguration::UnitName, unitName);
        QCOMPARE(ShellLifecycle::windowCaption(home.context().sysconfig()), caption);
    }

    void refreshFlags()
    {
        TempInstallation home;
        RefreshFlags flags = ShellLifecycle::readRefreshFlags(home.context().sysconfig());
        // A fresh installation: no reader, change window on, amounts editable.
        QCOMPARE(flags.IsICCard, false);
        QCOMPARE(flags.CardUID, 4);
        QCOMPARE(flags.PrintName, QString());
        QCOMPARE(flags.ShowWindows, true);
        QCOMPARE(flags.SpendingAmount, true);
        QCOMPARE(flags.CheckoutCounter, false);

        // ReadDevice "1" still leaves IsICCard false; "2" below turns it on.
        home.setConfig(UserConfiguration::ReadDevice, QStringLiteral("1"));
        QCOMPARE(ShellLifecycle::readRefreshFlags(home.context().sysconfig()).IsICCard, false);
        home.setConfig(UserConfiguration::ReadDevice, QStringLiteral("2"));
        // CardUID is parsed from its text, so "7" becomes the integer 7.
        home.setConfig(UserConfiguration::CardUID, QStringLiteral("7"));
        home.setConfig(Printer::SetPrint, QStringLiteral("Receipt-80"));
        home.setConfig(UserConfiguration::ShowWindows, QStringLiteral("0"));
        flags = ShellLifecycle::readRefreshFlags(home.context().sysconfig());
        QCOMPARE(flags.IsICCard, true);
        QCOMPARE(flags.CardUID, 7);
        QCOMPARE(flags.PrintName, QStringLiteral("Receipt-80"));
        QCOMPARE(flags.ShowWindows, false);
    }

    void autoBackup_data()
    {
        QTest::addColumn<QString>("autoBackup");
        QTest::addColumn<QString>("folder");      // relative to the installation; "-" unset
        QTest::addColumn<QString>("exitBackup");  // [Database] ExitBackup; "-" unset
        QTest::addColumn<bool>("attempted");
        QTest::addColumn<bool>("succeeded");
        QTest::addColumn<QString>("expectedFolder");
        // The expectations of the ExitBackup rows depend on the engine, so they are computed here.
        const bool server = TestServer::active();
        QTest::newRow("defaults: our Backup folder")
            << QString() << QStringLiteral("-") << QStringLiteral("1") << true << true
            << QStringLiteral("Backup");
        // "D:" is stored as is, yet the expected folder shows the backup still goes to the
        // installation's Backup folder.
        QTest::newRow("Windows default D:")
            << QString() << QStringLiteral("D:") << QStringLiteral("1") << true << true
            << QStringLiteral("Backup");
        QTest::newRow("configured folder")
            << QStringLiteral("1") << QStringLiteral("mine") << QStringLiteral("1") << true << true
            << QStringLiteral("mine");
        // "gone" is never created, so the attempt fails and no file is expected.
        QTest::newRow("missing folder fails") << QStringLiteral("1") << QStringLiteral("gone")
                                              << QStringLiteral("1") << true << false << QString();
        QTest::newRow("switched off") << QStringLiteral("0") << QStringLiteral("-")
                                      << QStringLiteral("1") << false << false << QString();
        // Of the tills on one server only the one set for it backs up; a
        // single till's file always does.
        QTest::newRow("ExitBackup=0") << QString() << QStringLiteral("-") << QStringLiteral("0")
                                      << !server << !server << QStringLiteral("Backup");
        QTest::newRow("ExitBackup unset") << QString() << QStringLiteral("-") << QStringLiteral("-")
                                          << !server << !server << QStringLiteral("Backup");
    }

    void autoBackup()
    {
        QFETCH(QString, autoBackup);
        QFETCH(QString, folder);
        QFETCH(QString, exitBackup);
        QFETCH(bool, attempted);
        QFETCH(bool, succeeded);
        QFETCH(QString, expectedFolder);
        TempInstallation home;
        QVERIFY(home.isValid());
        // "mine" is made for every row; only the "gone" row points at a folder that does not
        // exist.
        QDir(home.root()).mkdir(QStringLiteral("mine"));
        if (!autoBackup.isEmpty()) {
            home.setConfig(BasicConfiguration::AutoBackup, autoBackup);
        }
        // "D:" is stored verbatim, other names under the installation root, and "-" leaves the key
        // unset.
        if (folder == QStringLiteral("D:")) {
            home.setConfig(BasicConfiguration::AutoBackupPath, folder);
        } else if (folder != QStringLiteral("-")) {
            home.setConfig(BasicConfiguration::AutoBackupPath,
                           home.root() + QLatin1Char('/') + folder);
        }
        {
            Sysconfig config = home.context().sysconfig();
            // "-" removes ExitBackup so the unset case is really tested rather than an empty
            // value.
            QVERIFY(exitBackup == QStringLiteral("-")
                        ? config.remove(DatabaseSection::ExitBackup)
                        : config.writeString(DatabaseSection::ExitBackup, exitBackup));
        }
        // The backup name is stamped from this time as year, month, day, hour, minute and second
        // digits, giving the name expected below.
        home.clock().set(QDateTime(QDate(2014, 5, 12), QTime(18, 30, 5)));
        const auto outcome = ShellLifecycle::runAutoBackup(home.context());
        QCOMPARE(outcome.attempted, attempted);
        QCOMPARE(outcome.succeeded, succeeded);
        if (succeeded) {
            QCOMPARE(outcome.file, home.root() + QLatin1Char('/') + expectedFolder +
                                       QStringLiteral("/Corvantis_20140512183005.bak"));
            if (TestServer::active()) {
                // pg_dump's archive, which pg_restore reads back whole.
                QFile file(outcome.file);
                QVERIFY(file.open(QIODevice::ReadOnly));
                // A pg_dump custom archive begins with "PGDMP"; pg_restore --list then reads its
                // table of contents, which must list customerinfo.
                QCOMPARE(file.read(5), QByteArray("PGDMP"));
                QProcess list;
                list.start(QStringLiteral("pg_restore"), {QStringLiteral("--list"), outcome.file});
                QVERIFY(list.waitForFinished(60000));
                QCOMPARE(list.exitCode(), 0);
                QVERIFY(QString::fromUtf8(list.readAllStandardOutput())
                            .contains(QStringLiteral("TABLE public customerinfo")));
            } else {
                // On the file engine the backup must open as a database and pass its check.
                Database copy(QStringLiteral("copy"));
                QVERIFY(copy.open(outcome.file));
                QVERIFY(copy.check());
            }
            QCOMPARE(outcome.message, QStringLiteral("恭喜, 数据库备份成功, 系统即将退出！"));
            // The success message closes after 2000 ms; the failure message below stays until
            // dismissed.
            QCOMPARE(outcome.timeoutMs, 2000);
        } else if (attempted) {
            QVERIFY(!outcome.error.isEmpty());
            QCOMPARE(outcome.message, QStringLiteral("对不起, 数据库自动备份失败, 请手动备份！"));
            QCOMPARE(outcome.timeoutMs, int(Refusal::Untimed));
        } else {
            // A backup not attempted leaves no file with this stamp in Backup.
            QVERIFY(!QFileInfo::exists(home.root() +
                                       QStringLiteral("/Backup/Corvantis_20140512183005.bak")));
        }
    }

    void menuTreeFromText()
    {
        const MenuTree tree = MenuTree::fromText(
            QStringLiteral("会员管理\r\n\t会员发卡\n\t会员存款\n\n帮助\n\t\t\t关于本软件\n"));
        // The blank line makes no node, so six lines give five nodes; "\r\n" is read like "\n".
        QCOMPARE(tree.nodes().size(), 5);
        QCOMPARE(tree.nodes().at(1).parent, 0);
        // "帮助" starts a new top-level menu as node 3.
        QCOMPARE(tree.nodes().at(3).depth, 0);
        // Over-indented lines hang under the last node one level up.
        QCOMPARE(tree.nodes().at(4).depth, 1);
        QCOMPARE(tree.nodes().at(4).parent, 3);
        // Only nodes below the top level are entries, listed in file order.
        QCOMPARE(tree.entryCaptions(),
                 QStringList({QStringLiteral("会员发卡"), QStringLiteral("会员存款"),
                              QStringLiteral("关于本软件")}));
    }

    void menuRightsOfAGroup()
    {
        TempInstallation home;
        // Exactly one of the group's rows is set to '0'.
        QSqlQuery(home.db()).exec(
            QStringLiteral("UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
                           "MenuCaptions = '会员发卡'"));
        const Result<QList<MenuRight>> rights = loadMenuRights(home.db(), QStringLiteral("收银员"));
        QVERIFY(rights.ok());
        // Each disabled right must be that caption, and there must be exactly one.
        int disabled = 0;
        for (const MenuRight& right : rights.value()) {
            if (!right.enabled) {
                ++disabled;
                QCOMPARE(right.caption, QStringLiteral("会员发卡"));
            }
        }
        QCOMPARE(disabled, 1);
        // A group with no rows gets an empty list, not an error.
        const Result<QList<MenuRight>> none = loadMenuRights(home.db(), QStringLiteral("超级用户"));
        QVERIFY(none.ok());
        QVERIFY(none.value().isEmpty());
        // A value other than "1" or "0" is an error, never an open menu.
        QSqlQuery(home.db()).exec(
            QStringLiteral("UPDATE UserRights SET Rights = 'x' WHERE UserGroups = '收银员' AND "
                           "MenuCaptions = '会员存款'"));
        QVERIFY(loadMenuRights(home.db(), QStringLiteral("收银员")).isError());
    }
};

QTEST_MAIN(TestShellLifecycle)
#include "tst_shell_lifecycle.moc"
