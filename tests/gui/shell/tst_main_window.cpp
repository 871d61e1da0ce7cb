/*
 * Checks the main window after a login. The tests cover the menu built from the user group's
 * rights and what happens when those rights can't be read. They also cover the operation guide's
 * request, the caption, clock and card reader status, F5 refresh, the backup written on close, the
 * restored size and changing one's own password. Every test writes the session directly with
 * logIn; eight of them then call startSession to apply it. InputBox answers are queued ahead for
 * dialogs that would otherwise wait for typing, and MessageBox records what was shown.
 */
#include <QAction>
#include <QDir>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

#include "core/shell/login_service.h"
#include "core/store/database.h"
#include "gui/shell/main_menu.h"
#include "gui/shell/main_window.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "support/temp_installation.h"

using namespace SysconfigKeys;

class TestMainWindow : public QObject {
    Q_OBJECT

private:
    // Puts admin, the given group and an employee name into the session without showing the login
    // dialog. The group decides which UserRights rows apply.
    static void logIn(TempInstallation& home, const QString& group)
    {
        home.context().session = {QStringLiteral("admin"), group, QStringLiteral("岚拓")};
    }

private slots:
    // QTest runs init before each test function. Clearing the queue keeps answers left over by one
    // test from being taken by the next.
    void init() { InputBox::clearQueue(); }

    void menuShowsEveryEntryAndEnablesOnlyBuiltScreens()
    {
        TempInstallation home;
        logIn(home, QStringLiteral("超级用户"));
        MainWindow window(home.context());
        window.startSession();
        // Collects the top-level menu titles in menu bar order, so the comparison below also
        // checks their order.
        const QStringList tops = [&] {
            QStringList titles;
            for (QAction* action : window.menuBar()->actions()) {
                titles.append(action->text());
            }
            return titles;
        }();
        QCOMPARE(tops, QStringList({QStringLiteral("营业管理"), QStringLiteral("收银管理"),
                                    QStringLiteral("会员管理"), QStringLiteral("会员服务"),
                                    QStringLiteral("员工管理"), QStringLiteral("商品管理"),
                                    QStringLiteral("收支管理"), QStringLiteral("积分管理"),
                                    QStringLiteral("基本配置"), QStringLiteral("系统配置"),
                                    QStringLiteral("帮助")}));
        // Exit is enabled and bound to Ctrl+Q. Two other entries carry their own shortcuts, one of
        // them combining Ctrl and Alt.
        QVERIFY(window.menuAction(QStringLiteral("退出"))->isEnabled());
        QCOMPARE(window.menuAction(QStringLiteral("退出"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(window.menuAction(QStringLiteral("会员发卡"))->shortcut(),
                 QKeySequence(Qt::Key_F8));
        QCOMPARE(window.menuAction(QStringLiteral("会员消费查询明细表"))->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q));
        QVERIFY(window.menuAction(QStringLiteral("修改登录密码"))->isEnabled());
        // A hidden layout entry exists as an action but is not visible; the loop below skips
        // hidden entries for the same reason.
        QVERIFY(!window.menuAction(QStringLiteral("经营状况"))->isVisible());
        // Every entry offered opens something: no menu entry is left without its screen.
        for (const MainMenu& menu : mainMenuLayout()) {
            for (const MainMenuEntry& entry : menu.entries) {
                if (!entry.hidden) {
                    QVERIFY2(window.menuAction(entry.caption)->isEnabled(),
                             qPrintable(entry.caption));
                }
            }
        }
    }

    void menuRightsDisableEntries()
    {
        TempInstallation home;
        // A Rights value of '0' on one group's row disables just that entry for that group, while
        // exit stays enabled.
        QSqlQuery(home.db()).exec(
            QStringLiteral("UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
                           "MenuCaptions = '修改登录密码'"));
        logIn(home, QStringLiteral("收银员"));
        MainWindow window(home.context());
        window.startSession();
        QVERIFY(!window.menuAction(QStringLiteral("修改登录密码"))->isEnabled());
        QVERIFY(window.menuAction(QStringLiteral("退出"))->isEnabled());

        // A group without rows sees every entry.
        TempInstallation other;
        logIn(other, QStringLiteral("新组"));
        MainWindow second(other.context());
        second.startSession();
        QVERIFY(second.menuAction(QStringLiteral("修改登录密码"))->isEnabled());
    }

    // Rights that cannot be read never open the menu: every entry is off
    // (leaving the program aside) and the operator is told why.
    void unreadableMenuRightsFailClosed_data()
    {
        // Two kinds of damage: the whole rights table missing, and one row whose Rights is neither
        // '1' nor '0'. Each has its own message prefix.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("table gone") << QStringLiteral("ALTER TABLE UserRights RENAME TO Gone")
                                    << QStringLiteral("菜单权限读取失败：");
        QTest::newRow("value neither 1 nor 0")
            << QStringLiteral(
                   "UPDATE UserRights SET Rights = 'x' WHERE UserGroups = '收银员' "
                   "AND MenuCaptions = '会员存款'")
            << QStringLiteral("菜单权限有误：");
    }

    void unreadableMenuRightsFailClosed()
    {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        TempInstallation home;
        QVERIFY(QSqlQuery(home.db()).exec(damage));
        logIn(home, QStringLiteral("收银员"));
        MainWindow window(home.context());
        window.startSession();
        // Entries sampled from different menus are all off, even though the bad row concerns
        // another entry. A single unreadable value closes the whole menu except exit.
        for (const QString& caption :
             {QStringLiteral("修改登录密码"), QStringLiteral("系统参数配置"),
              QStringLiteral("用户参数配置"), QStringLiteral("本单位信息")}) {
            QVERIFY2(!window.menuAction(caption)->isEnabled(), qPrintable(caption));
        }
        QVERIFY(window.menuAction(QStringLiteral("退出"))->isEnabled());
        // Exactly one message is shown, starting with the prefix for the damage and with timeout
        // 0.
        QCOMPARE(MessageBox::shown().size(), 1);
        QVERIFY2(MessageBox::last().text.startsWith(message), qPrintable(MessageBox::last().text));
        QCOMPARE(MessageBox::last().timeoutMs, 0);
    }

    void operationGuideIsRequestedWhileStillWanted()
    {
        TempInstallation home;
        // A value of 0 for the guide key means the operation guide is still wanted, so the window
        // requests it.
        home.setConfig(FormAutoClose::operationguide, QStringLiteral("0"));
        logIn(home, QStringLiteral("超级用户"));
        MainWindow window(home.context());
        window.show();
        QSignalSpy guide(&window, &MainWindow::operationGuideRequested);
        window.startSession();
        // Hidden until the guide is up.
        QCOMPARE(window.windowOpacity(), 0.0);
        // The request arrives after startSession has returned, so the test waits up to five
        // seconds for the signal; only then is the window opaque.
        QVERIFY(guide.wait(5000));
        QCOMPARE(window.windowOpacity(), 1.0);

        // Done meanwhile (another till): no guide, the window shows.
        MainWindow second(home.context());
        second.show();
        QSignalSpy none(&second, &MainWindow::operationGuideRequested);
        second.startSession();
        // Setting the key to 1 after startSession still prevents the request. This shows the
        // setting is read when the deferred check runs, not during startSession.
        home.setConfig(FormAutoClose::operationguide, QStringLiteral("1"));
        QTRY_COMPARE_WITH_TIMEOUT(second.windowOpacity(), 1.0, 5000);
        QCOMPARE(none.size(), 0);
    }

    void statusBarAndCaption()
    {
        TempInstallation home;
        home.setConfig(BasicConfiguration::UnitName, QStringLiteral("某某店"));
        logIn(home, QStringLiteral("超级用户"));
        MainWindow window(home.context());
        window.startSession();
        // The title is the configured unit name followed by a fixed suffix.
        QCOMPARE(window.windowTitle(), QStringLiteral("某某店 - 会员卡务中心"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("operatorCaptionLabel"))->text(),
                 QStringLiteral("操作员"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("clockCaptionLabel"))->text(),
                 QStringLiteral("当前时间"));
        QCOMPARE(window.findChild<QLabel*>(QStringLiteral("clockLabel"))->text(),
                 QStringLiteral("2014/05/12 09:30:00"));
        // Advancing the installation's clock by 61 seconds moves the label from 09:30:00 to
        // 09:31:01 within three seconds, so the label is refreshed from that clock while the
        // window runs.
        home.clock().advanceSeconds(61);
        QTRY_COMPARE_WITH_TIMEOUT(window.findChild<QLabel*>(QStringLiteral("clockLabel"))->text(),
                                  QStringLiteral("2014/05/12 09:31:01"), 3000);
        // No reader configured: the reader panel stays empty.
        QCOMPARE(window.readerStatusText(), QString());
        QVERIFY(
            !window.findChild<QLabel*>(QStringLiteral("welcomePictureLabel"))->pixmap().isNull());
    }

    void configuredReaderThatCannotOpenShowsFailure()
    {
        TempInstallation home;
        // ReadDevice 2 with the pcsc backend asks for a card reader. A reader name that matches
        // none makes opening fail, which the status text shows, while IsICCard is still true.
        home.setConfig(UserConfiguration::ReadDevice, QStringLiteral("2"));
        home.setConfig(CardReader::Backend, QStringLiteral("pcsc"));
        home.setConfig(CardReader::Reader, QStringLiteral("no such reader here"));
        logIn(home, QStringLiteral("超级用户"));
        MainWindow window(home.context());
        window.startSession();
        QCOMPARE(window.readerStatusText(), QStringLiteral("IC读写器连接失败"));
        QVERIFY(home.context().flags.IsICCard);
    }

    void f5RefreshesAndSays()
    {
        TempInstallation home;
        logIn(home, QStringLiteral("超级用户"));
        MainWindow window(home.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.startSession();
        QVERIFY(MessageBox::shown().isEmpty());
        // The setting is changed only after startSession, so ShowWindows turning false proves that
        // F5 reread the configuration.
        home.setConfig(UserConfiguration::ShowWindows, QStringLiteral("0"));
        QTest::keyClick(&window, Qt::Key_F5);
        QCOMPARE(MessageBox::last().text, QStringLiteral("系统数据刷新成功!"));
        QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Plain);
        QCOMPARE(MessageBox::last().title, QStringLiteral("会员卡务中心"));
        QCOMPARE(home.context().flags.ShowWindows, false);
    }

    void exitWritesASoundBackup()
    {
        TempInstallation home;
        logIn(home, QStringLiteral("超级用户"));
        // The clock is set so the backup's file name, built from the clock's time as year, month,
        // day, hour, minute and second digits, can be predicted.
        home.clock().set(QDateTime(QDate(2014, 5, 12), QTime(18, 30, 5)));
        auto window = std::make_unique<MainWindow>(home.context());
        window->show();
        window->startSession();
        // close returns true, so the window closed after writing the backup and showing a success
        // message that closes after 2000 ms.
        QVERIFY(window->close());
        QCOMPARE(MessageBox::last().text, QStringLiteral("恭喜, 数据库备份成功, 系统即将退出！"));
        QCOMPARE(MessageBox::last().timeoutMs, 2000);
        const QString backup = home.root() + QStringLiteral("/Backup/Corvantis_20140512183005.bak");
        // The backup is opened under its own connection name and Database::check must pass on it,
        // so the file is a usable database, not just present.
        Database copy(QStringLiteral("copy"));
        QVERIFY(copy.open(backup));
        QVERIFY2(copy.check(), qPrintable(copy.errorString()));
    }

    void exitWithMissingBackupFolderSaysSo()
    {
        TempInstallation home;
        // The backup folder is set to a path that does not exist. Closing still succeeds, the
        // operator is told to back up by hand, and the folder is not created. No startSession is
        // needed for the backup on close.
        home.setConfig(BasicConfiguration::AutoBackupPath,
                       home.root() + QStringLiteral("/missing"));
        logIn(home, QStringLiteral("超级用户"));
        MainWindow window(home.context());
        window.show();
        QVERIFY(window.close());
        QCOMPARE(MessageBox::last().text,
                 QStringLiteral("对不起, 数据库自动备份失败, 请手动备份！"));
        QVERIFY(!QDir(home.root() + QStringLiteral("/missing")).exists());
    }

    void restoreSetsTheDesignedSize()
    {
        TempInstallation home;
        logIn(home, QStringLiteral("超级用户"));
        MainWindow window(home.context());
        // Restoring after maximizing must give 1000 by 770; the short wait lets the maximize take
        // effect first.
        window.showMaximized();
        QTest::qWait(50);
        window.showNormal();
        QTRY_COMPARE_WITH_TIMEOUT(window.size(), QSize(1000, 770), 2000);
    }

    void changeOwnPassword()
    {
        TempInstallation home;
        // Sets an old admin password through LoginService so the change has something to replace.
        QVERIFY(LoginService(home.db()).setFirstRunPassword(QStringLiteral("old")).ok());
        logIn(home, QStringLiteral("超级用户"));
        MainWindow window(home.context());
        // Different answers ask again from the start; then the same twice.
        InputBox::queueAnswer(QStringLiteral("a1"));
        InputBox::queueAnswer(QStringLiteral("a2"));
        InputBox::queueAnswer(QStringLiteral("new"));
        InputBox::queueAnswer(QStringLiteral("new"));
        window.menuAction(QStringLiteral("修改登录密码"))->trigger();
        // pendingAnswers 0 proves all four answers were consumed, and the login with new below
        // proves the database holds the new password.
        QCOMPARE(InputBox::pendingAnswers(), 0);
        QCOMPARE(MessageBox::shownTexts(),
                 QStringList({QStringLiteral("对不起, 两次登录密码不相同! 请重新输入"),
                              QStringLiteral("恭喜, 登录密码修改成功!")}));
        QVERIFY(LoginService(home.db()).login(QStringLiteral("admin"), QStringLiteral("new")).ok());

        // Blanks only are refused and asked again; Cancel then ends it.
        MessageBox::clearShown();
        InputBox::queueAnswer(QStringLiteral("  "));
        InputBox::queueAnswer(std::nullopt);
        window.menuAction(QStringLiteral("修改登录密码"))->trigger();
        // pendingAnswers 0 again shows the blank answer led to exactly one more question, which
        // the cancel answered.
        QCOMPARE(InputBox::pendingAnswers(), 0);
        QCOMPARE(MessageBox::shownTexts(),
                 QStringList{QStringLiteral("对不起, 密码不能只由空格组成, 请重新输入!")});

        // An empty first answer leaves everything as it was.
        MessageBox::clearShown();
        InputBox::queueAnswer(QString());
        window.menuAction(QStringLiteral("修改登录密码"))->trigger();
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(LoginService(home.db()).login(QStringLiteral("admin"), QStringLiteral("new")).ok());
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
