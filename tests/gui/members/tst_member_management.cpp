/*
 * Drives the member list screen and the balance query screen through their widgets against a fresh
 * TempInstallation, then checks what the grid, the recorded message boxes and the database hold.
 * init seeds three members and clears the message box, input box and file dialog records, which
 * are class-level and would otherwise carry over from the previous test. open builds a
 * MemberManagement, makes it the active window and hands it to m_screen, so each new screen
 * deletes the one before it. cleanup deletes the last screen before the installation it was built
 * from. Tests queue answers and file names before triggering an action, then read back every box
 * that was shown.
 */
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "gui/members/member_balance_query.h"
#include "gui/members/member_management.h"
#include "gui/shell/screens.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The member list and the balance query as the operator uses them: totals,
// search, the launch buttons under the menu rights, and admin's actions.
class TestMemberManagement : public QObject {
    Q_OBJECT

private slots:
    // Rows go in as M2, M1, M3, so the grid's first row shows whether stored order is kept.
    // Balance is in hundredths, so 1050 shows as 10.5. Every pass1 starts non-null so allPasswords
    // can count the rows it clears.
    void init()
    {
        m_home = std::make_unique<TempInstallation>();
        QVERIFY(m_home->isValid());
        m_home->context().session.LoginUser = u"admin"_s;
        // The group name must equal the UserGroups value that launchWithoutRight revokes, or that
        // test would revoke a right this session does not hold.
        m_home->context().session.DeptName = u"收银员"_s;
        QSqlQuery insert(m_home->db());
        QVERIFY(insert.exec(
            u"INSERT INTO CustomerInfo (CardsName1, CName1, Balance, Budget1, Points1, pass1) "
            "VALUES ('M2', '二', 1050, 1, 3, 'OLD'), ('M1', '一', 25, 2, 4, 'OLD'), "
            "('M3', '三', 300, 0, 0, 'OLD')"_s));
        MessageBox::clearShown();
        InputBox::clearQueue();
        FileDialog::clearNextFileNames();
    }
    void cleanup()
    {
        // The screen is destroyed first because it was built with m_home's context.
        m_screen.reset();
        m_home.reset();
    }

    void screensAreOnTheMenu()
    {
        QHash<QString, bool> clears;
        for (const ScreenEntry& entry : memberListScreens()) {
            clears.insert(entry.caption, entry.clearsMember);
        }
        // Three distinct captions; a repeated caption would shrink the hash and fail here.
        QCOMPARE(clears.size(), 3);
        QCOMPARE(clears.value(u"会员管理"_s), true);
        QCOMPARE(clears.value(u"会员信息变更"_s), true);
        // The default true makes a missing caption fail instead of reading as false.
        QCOMPARE(clears.value(u"会员余额/余次查询"_s, true), false);
    }

    // Exact sums: 10.5 + 0.25 + 3 is "13.75" at "#0.00".
    void listShowsEveryMemberWithTotals()
    {
        MemberManagement* screen = open();
        DataGrid* grid = screen->grid();
        QCOMPARE(grid->rowCount(), 3);
        QCOMPARE(grid->value(0, u"CardsName1"_s).toString(), u"M2"_s);  // stored order
        QCOMPARE(grid->footerText(u"CardsName1"_s), u"记录数:"_s);
        QCOMPARE(grid->footerText(u"CName1"_s), u"3"_s);
        QCOMPARE(grid->footerText(u"CardsType1"_s), u"合计:"_s);
        // Balance footer: 1050 + 25 + 300 = 1375 hundredths, shown as 13.75. Budget1 is 1 + 2 + 0
        // = 3 and Points1 is 3 + 4 + 0 = 7.
        QCOMPARE(grid->footerText(u"Balance"_s), u"13.75"_s);
        QCOMPARE(grid->footerText(u"Budget1"_s), u"3"_s);
        QCOMPARE(grid->footerText(u"Points1"_s), u"7"_s);
        QCOMPARE(grid->columns().size(), 18);
    }

    void find_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("row");  // -1: not found
        // Rows index the stored order M2, M1, M3, so M3 is row 2 and M1 is row 1. Lower-case "m1"
        // still lands on M1, while "M" alone matches no card number, so the search is not a prefix
        // match.
        QTest::newRow("exact") << u"M3"_s << 2;
        QTest::newRow("capitals as typed") << u"m1"_s << 1;
        QTest::newRow("partial") << u"M"_s << -1;
    }
    void find()
    {
        QFETCH(QString, typed);
        QFETCH(int, row);
        MemberManagement* screen = open();
        auto* edit = CHILD(QLineEdit, screen, u"searchLineEdit"_s);
        // Focus first so keyClicks pass through the edit's own key handling, as an operator's
        // typing would.
        edit->setFocus();
        QTest::keyClicks(edit, typed);
        CHILD(QPushButton, screen, u"findPushButton"_s)->click();
        if (row < 0) {
            // A miss shows one plain box with a 5000 ms timeout and leaves the search text
            // selected, so the next typing replaces it.
            QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Plain);
            QCOMPARE(MessageBox::last().text, u"查询完毕! 没有符合的记录..."_s);
            QCOMPARE(MessageBox::last().timeoutMs, 5000);
            QCOMPARE(edit->selectedText(), edit->text());
        } else {
            // A hit shows no box at all and only moves the current row.
            QVERIFY(MessageBox::shown().isEmpty());
            QCOMPARE(screen->grid()->currentRow(), row);
        }
    }

    // A member beyond the rows read so far is still found.
    void findReadsOnToTheMember()
    {
        QSqlQuery insert(m_home->db());
        // The recursive CTE adds X1 to X1000, making 1003 members, each with Balance equal to its
        // number.
        QVERIFY(
            insert.exec(u"WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                        "WHERE i < 1000) INSERT INTO CustomerInfo (CardsName1, Balance) "
                        "SELECT 'X' || i, i FROM n"_s));
        MemberManagement* screen = open();
        // The grid has read only part of the rows, while the record-count footer still reports all
        // 1003, so the count comes from the whole table, not from the loaded rows.
        QVERIFY(screen->grid()->rowCount() < 1003);
        QCOMPARE(screen->grid()->footerText(u"CName1"_s), u"1003"_s);
        // setText skips key events; the find button reads the edit's text either way.
        CHILD(QLineEdit, screen, u"searchLineEdit"_s)->setText(u"X990"_s);
        CHILD(QPushButton, screen, u"findPushButton"_s)->click();
        QVERIFY(MessageBox::shown().isEmpty());
        // The find reads further rows until X990 is loaded and selects it, without showing a
        // not-found box.
        QCOMPARE(screen->grid()->currentValue(u"CardsName1"_s).toString(), u"X990"_s);
    }

    void navigation()
    {
        MemberManagement* screen = open();
        DataGrid* grid = screen->grid();
        // With three rows, last goes to row 2, next at the end stays on 2, previous goes to 1 and
        // first goes to 0.
        CHILD(QPushButton, screen, u"lastPushButton"_s)->click();
        QCOMPARE(grid->currentRow(), 2);
        CHILD(QPushButton, screen, u"nextPushButton"_s)->click();
        QCOMPARE(grid->currentRow(), 2);
        CHILD(QPushButton, screen, u"previousPushButton"_s)->click();
        QCOMPARE(grid->currentRow(), 1);
        CHILD(QPushButton, screen, u"firstPushButton"_s)->click();
        QCOMPARE(grid->currentRow(), 0);
        QCOMPARE(CHILD(QPushButton, screen, u"lastPushButton"_s)->toolTip(), u"最后一条"_s);
    }

    // Without the right F8 and its button open nothing and say so.
    void launchWithoutRight()
    {
        QSqlQuery revoke(m_home->db());
        // Sets Rights to '0' for this session's group on the card-issue menu entry that both F8
        // and launchPushButton0 lead to.
        QVERIFY(
            revoke.exec(u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
                        "MenuCaptions = '会员发卡'"_s));
        MemberManagement* screen = open();
        QString opened;
        // If a dialog opens anyway, this zero-delay timer runs inside its modal loop, records its
        // objectName and closes it, so the test cannot hang.
        QTimer::singleShot(0, this, [&opened] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                opened = modal->objectName();
                modal->close();
            }
        });
        QTest::keyClick(screen, Qt::Key_F8);
        // The shortcut is refused with exactly one information box.
        QCOMPARE(MessageBox::shownTexts(), QStringList{u"当前用户无此权限!"_s});
        QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Information);
        CHILD(QPushButton, screen, u"launchPushButton0"_s)->click();
        // The button is refused the same way, adding a second box.
        QCOMPARE(MessageBox::shown().size(), 2);
        // Lets the timer fire now if no modal loop ran it. The active modal widget may then be the
        // screen itself, but never a launched dialog.
        QTest::qWait(0);
        QVERIFY2(opened.isEmpty() || opened == screen->objectName(), qPrintable(opened));
    }

    // With the right F8 opens the card issue; the list is read again after.
    void launchWithRightReloads()
    {
        MemberManagement* screen = open();
        QString opened;
        // The 100 ms timer fires inside the dialog's modal loop. It inserts N1 with Balance 100
        // while the dialog is open, then closes the dialog so keyClick returns.
        QTimer::singleShot(100, this, [this, &opened] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                return;
            }
            opened = modal->objectName();
            QSqlQuery(m_home->db())
                .exec(u"INSERT INTO CustomerInfo (CardsName1, Balance) VALUES ('N1', 100)"_s);
            modal->close();
        });
        QTest::keyClick(screen, Qt::Key_F8);
        QCOMPARE(opened, u"addMemberDialog"_s);
        // A fourth row and a balance of 1375 + 100 = 1475 hundredths, shown as 14.75, prove the
        // list is read again after the dialog closes.
        QCOMPARE(screen->grid()->rowCount(), 4);
        QCOMPARE(screen->grid()->footerText(u"Balance"_s), u"14.75"_s);
    }

    void exportAdminOnly_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("written");
        // Only the exact name "admin" may export. "Admin" differs by one capital and is refused
        // like any other user.
        QTest::newRow("admin") << u"admin"_s << true;
        QTest::newRow("Admin") << u"Admin"_s << false;
        QTest::newRow("cashier") << u"cashier"_s << false;
    }
    void exportAdminOnly()
    {
        QFETCH(QString, user);
        QFETCH(bool, written);
        m_home->context().session.LoginUser = user;
        const QString file = m_home->root() + u"/members.xlsx"_s;
        // The same rule is checked on both screens: pass 0 uses the member list and pass 1 uses
        // the balance query.
        for (int screen = 0; screen < 2; ++screen) {
            // Each pass starts with no file, one queued file name and no recorded boxes, so a file
            // left by the first pass cannot satisfy the second.
            QFile::remove(file);
            FileDialog::clearNextFileNames();
            FileDialog::setNextFileName(file);
            MessageBox::clearShown();
            DataGrid* grid = nullptr;
            if (screen == 0) {
                grid = open()->grid();
            } else {
                auto* query = new MemberBalanceQueryScreen(m_home->context());
                // Replacing m_screen deletes the list screen from pass 0.
                m_screen.reset(query);
                grid = query->grid();
            }
            // A permitted export writes to the queued path; a refused one writes nothing and shows
            // one box.
            grid->exportAction()->trigger();
            QCOMPARE(QFileInfo::exists(file), written);
            if (!written) {
                QCOMPARE(MessageBox::shownTexts(),
                         QStringList{u"对不起, 只有\"Admin\"用户有此导出权限!"_s});
            }
        }
    }

    void allPasswords_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("message");
        QTest::addColumn<qint64>("cleared");
        QTest::newRow("admin clears")
            << u"admin"_s << QString() << QString() << u"消费密码修改成功!"_s << qint64(3);
        QTest::newRow("mismatch") << u"admin"_s << u"ab"_s << u"ac"_s
                                  << u"对不起, 两次输入消费密码不一致! 输入错误!"_s << qint64(0);
        QTest::newRow("Admin refused") << u"Admin"_s << QString() << QString()
                                       << u"对不起, 只有\"Admin\"用户有此权限!"_s << qint64(0);
    }
    void allPasswords()
    {
        QFETCH(QString, user);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, message);
        QFETCH(qint64, cleared);
        m_home->context().session.LoginUser = user;
        MemberManagement* screen = open();
        // Answers are consumed in order: the entry first, then its repetition.
        InputBox::queueAnswer(first);
        InputBox::queueAnswer(second);
        // Answers yes to any confirmation the action asks.
        MessageBox::setNextAnswer(true);
        CHILD(QAction, screen, u"allPasswordsAction"_s)->trigger();
        QCOMPARE(MessageBox::last().text, message);
        // pass1 IS NULL counts the cleared rows, since init set all three to 'OLD'.
        QCOMPARE(
            m_home->scalar(u"SELECT COUNT(*) FROM CustomerInfo WHERE pass1 IS NULL"_s).toLongLong(),
            cleared);
        // Answers that a refused run left unread are dropped here.
        InputBox::clearQueue();
    }

    // "0.1 + 0.2" shows 0.3; an unknown number empties the grid quietly.
    void balanceQuery()
    {
        // Balances of 10, 20 and 0 hundredths give a footer sum of 30 hundredths, shown as 0.3
        // with no rounding tail.
        QSqlQuery(m_home->db())
            .exec(u"UPDATE CustomerInfo SET Balance = 10 WHERE CardsName1 = 'M1'"_s);
        QSqlQuery(m_home->db())
            .exec(u"UPDATE CustomerInfo SET Balance = 20 WHERE CardsName1 = 'M2'"_s);
        QSqlQuery(m_home->db())
            .exec(u"UPDATE CustomerInfo SET Balance = 0 WHERE CardsName1 = 'M3'"_s);
        auto* screen = new MemberBalanceQueryScreen(m_home->context());
        m_screen.reset(screen);
        screen->show();
        QCOMPARE(screen->windowTitle(), u"会员余额/余次查询"_s);
        QCOMPARE(screen->grid()->rowCount(), 3);
        QCOMPARE(screen->grid()->footerText(u"Balance"_s), u"0.3"_s);
        QCOMPARE(screen->grid()->footerText(u"Budget1"_s), u"3"_s);
        // The balance query puts its footer label under sex1.
        QCOMPARE(screen->grid()->footerText(u"sex1"_s), u"总计:"_s);
        // Lower-case "m2" followed by Return narrows the grid to M2 alone, and the footer follows
        // the filtered rows: 20 hundredths, shown as 0.2.
        QTest::keyClicks(screen->numberEdit(), u"m2"_s);
        QTest::keyClick(screen->numberEdit(), Qt::Key_Return);
        QCOMPARE(screen->grid()->rowCount(), 1);
        QCOMPARE(screen->grid()->footerText(u"Balance"_s), u"0.2"_s);
        screen->numberEdit()->setText(u"ZZ"_s);
        QTest::keyClick(screen->numberEdit(), Qt::Key_Return);
        // An unmatched number leaves the grid empty and shows no box.
        QCOMPARE(screen->grid()->rowCount(), 0);
        QVERIFY(MessageBox::shown().isEmpty());
    }

private:
    MemberManagement* open()
    {
        auto* screen = new MemberManagement(m_home->context());
        // Replacing m_screen deletes any screen opened earlier in the test.
        m_screen.reset(screen);
        screen->show();
        // Activation lets key clicks such as F8 reach the screen. A failure to activate only
        // warns, so tests that click buttons still run.
        QApplication::setActiveWindow(screen);
        if (!QTest::qWaitForWindowActive(screen)) {
            qWarning("screen not active");
        }
        // Boxes shown while the screen loaded are dropped, so tests see only what their own
        // actions show.
        MessageBox::clearShown();
        return screen;
    }

    // Fresh for each test; owns the database and the session context that every screen is built
    // with.
    std::unique_ptr<TempInstallation> m_home;
    // Holds the current screen as a QDialog so both screen types fit; resetting it deletes the
    // screen before.
    std::unique_ptr<QDialog> m_screen;
};

// QTEST_MAIN creates the application and runs every private slot, calling init before and cleanup
// after each one.
QTEST_MAIN(TestMemberManagement)
#include "tst_member_management.moc"
