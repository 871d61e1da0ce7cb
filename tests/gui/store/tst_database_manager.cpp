/*
 * Drives the database management screen against a fresh temporary installation seeded with two
 * members and one deposit for M1. File and folder choosers are answered by names set before the
 * click, and questions by answers set beforehand. Each test then checks the shown messages, the
 * screen's visibility and result, the store's row counts and the auto-backup keys in the
 * configuration. Most tests open the screen through open(), which keeps it in m_screen, while two
 * build the main window to reach the screen from its menu or to run compaction beside it. cleanup
 * drops the screen before the installation it was built on.
 */
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include "core/shell/shell_lifecycle.h"
#include "core/shell/sysconfig.h"
#include "core/store/auto_backup_setting.h"
#include "core/store/database_maintenance.h"
#include "gui/shell/main_window.h"
#include "gui/shell/screens.h"
#include "gui/store/database_manager.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// "数据库管理" driven as the operator does: the file and folder choosers
// answered through their seam, the questions answered, the boxes shown and
// what the store and Sysconfig.ini hold afterwards.
class TestDatabaseManager : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void screenIsOnTheMenu();
    void showsItsGroupsAndDates();
    void freshInstallationKeepsTheExitBackupOn();
    void tickedWithoutFolderThenCancelStaysOpen();
    void tickedWithoutFolderThenChosenCloses();
    void tickingWithoutFolderIsRefused();
    void refusedRestoreChangesNothing();
    void backupThenRestoreEndsTheScreen();
    void restoreEndsTheProgramAsItsExit();
    void compactionBesideTheMainWindow();
    void initialiseOnlyForAdmin_data();
    void initialiseOnlyForAdmin();
    void memberClearing();
    void periodStartAfterEndRefused();

private:
    DatabaseManager* open();
    void click(const QString& name);
    // Runs a single-value query on the installation's database and returns the value as a number.
    qint64 count(const QString& sql) { return m_home->scalar(sql).toLongLong(); }
    void exec(const QString& sql)
    {
        QSqlQuery query(m_home->db());
        QVERIFY(query.exec(sql));
    }
    // Removes both auto-backup keys, so the screen and the exit backup find them unset, as on a
    // fresh installation.
    void clearAutoBackupKeys()
    {
        Sysconfig config = m_home->context().sysconfig();
        QVERIFY(config.remove(SysconfigKeys::BasicConfiguration::AutoBackup));
        QVERIFY(config.remove(SysconfigKeys::BasicConfiguration::AutoBackupPath));
    }

    std::unique_ptr<TempInstallation> m_home;
    std::unique_ptr<DatabaseManager> m_screen;
};

void TestDatabaseManager::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_home->context().session.LoginUser = u"admin"_s;
    FileDialog::clearNextFileNames();
    exec(u"INSERT INTO CustomerInfo (CardsName1) VALUES ('M1'), ('M2')"_s);
    exec(
        u"INSERT INTO Deposit (SerialNO, MemberNO, querydate) VALUES ('D1', 'M1', '2014/01/05')"_s);
}

void TestDatabaseManager::cleanup()
{
    m_screen.reset();
    m_home.reset();
    FileDialog::clearNextFileNames();
}

// Replaces any earlier screen and shows it non-modally, so the test can click it and call reject
// directly.
DatabaseManager* TestDatabaseManager::open()
{
    m_screen = std::make_unique<DatabaseManager>(m_home->context());
    m_screen->show();
    return m_screen.get();
}

// Fails when the button is missing or disabled. QVERIFY returns only from this helper, so the
// calling test carries on after the failure is recorded.
void TestDatabaseManager::click(const QString& name)
{
    QPushButton* button = child<QPushButton>(*m_screen, name);
    QVERIFY(button != nullptr);
    QVERIFY(button->isEnabled());
    button->click();
}

void TestDatabaseManager::screenIsOnTheMenu()
{
    const QList<ScreenEntry> screens = databaseScreens();
    QCOMPARE(screens.size(), 1);
    QCOMPARE(screens.first().caption, u"数据库管理"_s);
    // The single entry has clearsMember set.
    QVERIFY(screens.first().clearsMember);
}

void TestDatabaseManager::showsItsGroupsAndDates()
{
    DatabaseManager* screen = open();
    QStringList titles;
    for (const QGroupBox* group : screen->findChildren<QGroupBox*>()) {
        titles.append(group->title());
    }
    // Both lists are sorted, so the check does not depend on the order findChildren returns; the
    // spaces around each title are part of it.
    titles.sort();
    QStringList expected = {u"  数据库备份/还原  "_s, u" 数据库管理 "_s, u" 数据清空(时间段) "_s,
                            u" 数据清空(单个会员) "_s};
    expected.sort();
    QCOMPARE(titles, expected);
    QCOMPARE(CHILD(QPushButton, screen, u"backupPushButton"_s)->text(), u"数据库备份(&B)"_s);
    QCOMPARE(CHILD(QPushButton, screen, u"restorePushButton"_s)->text(), u"数据库还原(&F)"_s);
    QCOMPARE(CHILD(QPushButton, screen, u"compactPushButton"_s)->text(), u"数据压缩 / 修复"_s);
    QCOMPARE(CHILD(QPushButton, screen, u"clearMemberPushButton"_s)->text(), u"清空数据 (&C)"_s);
    QVERIFY(CHILD(QLineEdit, screen, u"backupPathLineEdit"_s)->isReadOnly());
    // Today is 2014/05/12.
    QCOMPARE(CHILD(QDateEdit, screen, u"startDateEdit"_s)->date(), QDate(2014, 2, 12));
    QCOMPARE(CHILD(QDateEdit, screen, u"endDateEdit"_s)->date(), QDate(2014, 5, 12));
}

// With no keys stored, the box starts ticked on the default backup folder and closing asks
// nothing. The exit backup then writes its file into that folder.
void TestDatabaseManager::freshInstallationKeepsTheExitBackupOn()
{
    clearAutoBackupKeys();
    DatabaseManager* screen = open();
    QVERIFY(CHILD(QCheckBox, screen, u"autoBackupCheckBox"_s)->isChecked());
    QCOMPARE(CHILD(QLineEdit, screen, u"autoBackupPathLineEdit"_s)->text(),
             QDir::toNativeSeparators(m_home->context().installation().defaultBackupFolder()));
    screen->reject();
    QVERIFY(!screen->isVisible());
    QVERIFY(MessageBox::shown().isEmpty());

    const ShellLifecycle::BackupOutcome exitBackup =
        ShellLifecycle::runAutoBackup(m_home->context());
    QVERIFY(exitBackup.attempted);
    QVERIFY2(exitBackup.succeeded, qPrintable(exitBackup.error));
    QCOMPARE(QFileInfo(exitBackup.file).absolutePath(),
             QFileInfo(m_home->context().installation().defaultBackupFolder()).absoluteFilePath());
}

// Closing with the box ticked and no folder asks for a folder. A cancelled chooser unticks the
// box, shows the no-folder message, writes the setting off and keeps the screen open. readBool
// falls back to true here, so reading false shows that false was written.
void TestDatabaseManager::tickedWithoutFolderThenCancelStaysOpen()
{
    DatabaseManager* screen = open();
    auto* box = CHILD(QCheckBox, screen, u"autoBackupCheckBox"_s);
    auto* folder = CHILD(QLineEdit, screen, u"autoBackupPathLineEdit"_s);
    QVERIFY(box->isChecked());
    folder->clear();
    FileDialog::setNextFileName(QString());  // the chooser cancelled

    screen->reject();
    QVERIFY(screen->isVisible());
    QVERIFY(!box->isChecked());
    QCOMPARE(MessageBox::last().text, AutoBackupSetting::NoFolderMessage);
    QCOMPARE(FileDialog::lastAsked().caption, u"请选择自动保存数据库备份文件的目录"_s);
    QVERIFY(!m_home->context().sysconfig().readBool(SysconfigKeys::BasicConfiguration::AutoBackup,
                                                    true));

    // The second close has nothing left to ask, so the screen goes and the exit backup is no
    // longer attempted.
    MessageBox::clearShown();
    screen->reject();
    QVERIFY(!screen->isVisible());
    QVERIFY(MessageBox::shown().isEmpty());
    QVERIFY(!m_home->context().sysconfig().readBool(SysconfigKeys::BasicConfiguration::AutoBackup,
                                                    true));
    QVERIFY(!ShellLifecycle::runAutoBackup(m_home->context()).attempted);
}

// A folder chosen while closing is stored with the setting on, and the screen closes.
void TestDatabaseManager::tickedWithoutFolderThenChosenCloses()
{
    const QString chosen = m_home->root() + u"/elsewhere"_s;
    QVERIFY(QDir().mkpath(chosen));
    DatabaseManager* screen = open();
    CHILD(QLineEdit, screen, u"autoBackupPathLineEdit"_s)->clear();
    FileDialog::setNextFileName(chosen);
    screen->reject();
    QVERIFY(!screen->isVisible());
    const Sysconfig config = m_home->context().sysconfig();
    QVERIFY(config.readBool(SysconfigKeys::BasicConfiguration::AutoBackup, false));
    QCOMPARE(config.readString(SysconfigKeys::BasicConfiguration::AutoBackupPath), chosen);
}

// The box starts ticked, so the first click unticks it. The second click, with the folder field
// empty, is refused with a message and leaves the box unticked.
void TestDatabaseManager::tickingWithoutFolderIsRefused()
{
    DatabaseManager* screen = open();
    auto* box = CHILD(QCheckBox, screen, u"autoBackupCheckBox"_s);
    auto* folder = CHILD(QLineEdit, screen, u"autoBackupPathLineEdit"_s);
    box->click();
    QVERIFY(!box->isChecked());
    folder->clear();
    box->click();
    QVERIFY(!box->isChecked());
    QCOMPARE(MessageBox::last().text, u"当前数据库自动备份路径不存在, 请先选择路径！"_s);

    // The chooser fills the folder; a cancelled one leaves it.
    const QString chosen = m_home->root() + u"/chosen"_s;
    FileDialog::setNextFileName(chosen);
    click(u"autoBackupBrowsePushButton"_s);
    QCOMPARE(folder->text(), chosen);
    FileDialog::setNextFileName(QString());
    click(u"autoBackupBrowsePushButton"_s);
    QCOMPARE(folder->text(), chosen);
    // The chosen folder is never created on disk, yet ticking is accepted once the field holds it.
    box->click();
    QVERIFY(box->isChecked());
}

// A text file named .bak is chosen and restored. Only the start of the failure message is fixed,
// and the screen must stay open, keep the data and enable its buttons again.
void TestDatabaseManager::refusedRestoreChangesNothing()
{
    const QString file = m_home->root() + u"/notes.bak"_s;
    {
        QFile text(file);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("not a database\n");
    }
    DatabaseManager* screen = open();
    FileDialog::setNextFileName(file);
    click(u"restoreBrowsePushButton"_s);
    auto* path = CHILD(QLineEdit, screen, u"restorePathLineEdit"_s);
    QCOMPARE(path->text(), file);
    QVERIFY(path->isReadOnly());

    click(u"restorePushButton"_s);
    QVERIFY(MessageBox::last().text.startsWith(u"对不起, 恢复失败, 请检查后重试!"_s));
    QCOMPARE(MessageBox::last().title, u"信息"_s);
    QVERIFY(screen->isVisible());
    QVERIFY(!screen->restored());
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo"_s), 2);
    // The buttons are back after the work.
    QVERIFY(CHILD(QPushButton, screen, u"restorePushButton"_s)->isEnabled());
}

void TestDatabaseManager::backupThenRestoreEndsTheScreen()
{
    DatabaseManager* screen = open();
    // Nothing chosen: nothing happens.
    click(u"backupPushButton"_s);
    QVERIFY(MessageBox::shown().isEmpty());

    // The chooser's name a.bak gets a further .bak appended, so the backup lands at a.bak.bak.
    FileDialog::setNextFileName(m_home->root() + u"/a.bak"_s);
    click(u"backupBrowsePushButton"_s);
    const QString backup = m_home->root() + u"/a.bak.bak"_s;
    QCOMPARE(CHILD(QLineEdit, screen, u"backupPathLineEdit"_s)->text(), backup);
    click(u"backupPushButton"_s);
    QCOMPARE(MessageBox::last().text, u"数据库备份成功！"_s);
    QVERIFY(QFile::exists(backup));

    // M3 is added after the backup, so restoring that backup must bring the member count back to
    // 2.
    exec(u"INSERT INTO CustomerInfo (CardsName1) VALUES ('M3')"_s);
    FileDialog::setNextFileName(backup);
    click(u"restoreBrowsePushButton"_s);
    click(u"restorePushButton"_s);
    QCOMPARE(MessageBox::last().text, u"成功恢复数据！"_s);
    QVERIFY(screen->restored());
    QVERIFY(!screen->isVisible());
    QCOMPARE(screen->result(), int(QDialog::Accepted));
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo"_s), 2);
    // After a restore, the context's SDID equals the installation tag of the restored database.
    QCOMPARE(m_home->context().SDID, m_home->context().database().installationTag());
}

// A restore started from the menu ends the program: the main window closes and the exit backup
// runs. Its file name comes from the clock, so 2014/05/12 18:30:05 gives 20140512183005.
void TestDatabaseManager::restoreEndsTheProgramAsItsExit()
{
    const QString backup = m_home->root() + u"/a.bak"_s;
    QVERIFY(DatabaseMaintenance(m_home->context().database(), m_home->context().installation(),
                                m_home->clock(), OperatorRights::all())
                .backup(backup));
    exec(u"INSERT INTO CustomerInfo (CardsName1) VALUES ('M3')"_s);
    m_home->clock().set(QDateTime(QDate(2014, 5, 12), QTime(18, 30, 5)));
    auto window = std::make_unique<MainWindow>(m_home->context());
    window->show();
    window->startSession();
    MessageBox::clearShown();

    bool driven = false;
    // Triggering the menu action returns only after the screen is done, so the screen is driven
    // from a zero-delay timer that fires in the event loop running while the screen is open.
    // driven shows that the lambda reached its end, since a failed QVERIFY inside it returns only
    // from the lambda.
    QTimer::singleShot(0, window.get(), [&] {
        auto* screen = window->findChild<DatabaseManager*>();
        QVERIFY(screen != nullptr);
        FileDialog::setNextFileName(backup);
        CHILD(QPushButton, screen, u"restoreBrowsePushButton"_s)->click();
        CHILD(QPushButton, screen, u"restorePushButton"_s)->click();
        driven = true;
    });
    window->menuAction(u"数据库管理"_s)->trigger();
    QVERIFY(driven);
    QVERIFY(!window->isVisible());
    const QStringList texts = MessageBox::shownTexts();
    QVERIFY(texts.contains(u"成功恢复数据！"_s));
    QCOMPARE(texts.last(), u"恭喜, 数据库备份成功, 系统即将退出！"_s);
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo"_s), 2);
    // The exit backup copied the restored file.
    const QString exitBackup = m_home->root() + u"/Backup/Corvantis_20140512183005.bak"_s;
    QVERIFY(QFile::exists(exitBackup));
}

// The till and the status bar keep their statements on the connection
// while the screen runs: compaction must still go through.
void TestDatabaseManager::compactionBesideTheMainWindow()
{
    auto window = std::make_unique<MainWindow>(m_home->context());
    window->show();
    window->startSession();
    // Opens the till, so its statements are also held on the connection during compaction.
    window->toggleFrontDesk();
    const Result<QString> done =
        DatabaseMaintenance(m_home->context().database(), m_home->context().installation(),
                            m_home->clock(), OperatorRights::all())
            .compact();
    // Result converts to true on success, and on failure the refusal's message is printed with the
    // failure.
    QVERIFY2(done, qPrintable(done ? QString() : done.refusal().message));
}

// A non-admin is refused before any question is asked. Admin is asked, and only a yes removes both
// members.
void TestDatabaseManager::initialiseOnlyForAdmin_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<QString>("message");  // empty: only the question
    QTest::addColumn<qint64>("membersLeft");
    QTest::newRow("manager wang") << u"wang"_s << true
                                  << u"对不起, 只有\"Admin\"用户有此数据库初始化权限!"_s
                                  << qint64(2);
    QTest::newRow("admin says no") << u"admin"_s << false << QString() << qint64(2);
    QTest::newRow("admin") << u"admin"_s << true << u"数据库初始化成功!"_s << qint64(0);
}

void TestDatabaseManager::initialiseOnlyForAdmin()
{
    QFETCH(QString, user);
    QFETCH(bool, answer);
    QFETCH(QString, message);
    QFETCH(qint64, membersLeft);
    m_home->context().session.LoginUser = user;
    open();
    // Set before the click and consumed by the confirmation question, if one is asked.
    MessageBox::setNextAnswer(answer);
    click(u"initialisePushButton"_s);
    if (message.isEmpty()) {
        QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);
    } else {
        QCOMPARE(MessageBox::last().text, message);
    }
    // For a refused user, the refusal is the only box shown, and it closes after five seconds.
    if (user != u"admin"_s) {
        QCOMPARE(MessageBox::shown().size(), 1);  // no question asked
        QCOMPARE(MessageBox::last().timeoutMs, 5000);
    }
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo"_s), membersLeft);
}

// An empty member number is refused with one message. Typed m 1 becomes M1, so the field
// upper-cases and drops the space. Enter then clears after a yes, removing M1 and its deposit.
void TestDatabaseManager::memberClearing()
{
    DatabaseManager* screen = open();
    click(u"clearMemberPushButton"_s);
    QCOMPARE(MessageBox::last().text, u"会员编号不允许为空!"_s);
    QCOMPARE(MessageBox::shown().size(), 1);

    auto* number = CHILD(QLineEdit, screen, u"memberNoLineEdit"_s);
    number->setFocus();
    QTest::keyClicks(number, u"m 1"_s);
    QCOMPARE(number->text(), u"M1"_s);
    MessageBox::setNextAnswer(true);
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(MessageBox::last().text, u"数据清空成功!"_s);
    QCOMPARE(count(u"SELECT COUNT(*) FROM CustomerInfo"_s), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM Deposit"_s), 0);
}

// A start after the end is refused before any question and keeps the deposit. The period then ends
// on the deposit's own day, 2014/01/05, and clearing removes it, so the end date is inclusive.
void TestDatabaseManager::periodStartAfterEndRefused()
{
    DatabaseManager* screen = open();
    CHILD(QDateEdit, screen, u"startDateEdit"_s)->setDate(QDate(2014, 2, 1));
    CHILD(QDateEdit, screen, u"endDateEdit"_s)->setDate(QDate(2014, 1, 1));
    click(u"clearPeriodPushButton"_s);
    QCOMPARE(MessageBox::last().text, DatabaseMaintenance::StartAfterEndMessage);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(count(u"SELECT COUNT(*) FROM Deposit"_s), 1);

    CHILD(QDateEdit, screen, u"startDateEdit"_s)->setDate(QDate(2014, 1, 1));
    CHILD(QDateEdit, screen, u"endDateEdit"_s)->setDate(QDate(2014, 1, 5));
    MessageBox::setNextAnswer(true);
    click(u"clearPeriodPushButton"_s);
    QCOMPARE(MessageBox::last().text, u"数据清空成功!"_s);
    QCOMPARE(count(u"SELECT COUNT(*) FROM Deposit"_s), 0);
}

QTEST_MAIN(TestDatabaseManager)
#include "tst_database_manager.moc"
