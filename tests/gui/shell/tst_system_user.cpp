/*
 * Checks the system user screen and the rights it writes into `UserRights`. A test seeds the
 * temporary installation through SQL, opens the screen through `open()`, drives its buttons, tree
 * and line edits, then reads back the visible lists, the recorded messages and the table rows.
 * `MessageBox::setNextAnswer(false)` declines the next question, and the following click lets the
 * action through. Failures are forced with SQLite triggers that raise ABORT, to see that an error
 * message appears instead of a success text. The last two tests build a `MainWindow` to see rights
 * stored in the table enable menu entries and guard the front-desk entry points.
 */
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include "core/shell/login_check.h"
#include "core/shell/login_service.h"
#include "core/shell/password_cipher.h"
#include "gui/shell/main_window.h"
#include "gui/shell/screens.h"
#include "gui/shell/system_user.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// Runs one statement on the installation's database; a failure is reported with the driver's error
// text.
void exec(TempInstallation& home, const QString& sql)
{
    QSqlQuery query(home.db());
    QVERIFY2(query.exec(sql), qPrintable(query.lastError().text()));
}

QString rightOf(TempInstallation& home, const QString& group, const QString& caption)
{
    // The row is found by group and caption through bound parameters; the test compares the
    // `Rights` value as text, "0" or "1".
    return home
        .scalar(u"SELECT Rights FROM UserRights WHERE UserGroups = ? AND MenuCaptions = ?"_s,
                {group, caption})
        .toString();
}

// The tree item of a caption at a depth (0 = a main menu).
QTreeWidgetItem* treeItem(QTreeWidget* tree, const QString& caption, int depth)
{
    // `MatchRecursive` searches all levels of column 0. A caption such as `会员管理` is both a top
    // menu and an entry beneath it, so the item's depth, counted by walking up its parents, picks
    // the one meant. The first match at that depth is returned, or null if there is none.
    for (QTreeWidgetItem* item : tree->findItems(caption, Qt::MatchExactly | Qt::MatchRecursive)) {
        int itemDepth = 0;
        for (QTreeWidgetItem* up = item->parent(); up != nullptr; up = up->parent()) {
            ++itemDepth;
        }
        if (itemDepth == depth) {
            return item;
        }
    }
    return nullptr;
}

bool ticked(QTreeWidget* tree, const QString& caption, int depth)
{
    const QTreeWidgetItem* item = treeItem(tree, caption, depth);
    // A missing item counts as not ticked, as does any state other than `Qt::Checked`.
    return item != nullptr && item->checkState(0) == Qt::Checked;
}

void click(QWidget& screen, const QString& button)
{
    CHILD(QPushButton, screen, button)->click();
}

void selectUser(QWidget& screen, const QString& user)
{
    // The user list's first column holds the user name; exactly one match is required.
    auto* list = CHILD(QTreeWidget, screen, u"userTreeWidget"_s);
    const QList<QTreeWidgetItem*> found = list->findItems(user, Qt::MatchExactly, 0);
    QCOMPARE(found.size(), 1);
    // Making the row current is what the edit, delete and clear-password buttons then act on, as
    // the later tests show.
    list->setCurrentItem(found.first());
}

QStringList listedUsers(QWidget& screen)
{
    // One `name/group/display name` string per top-level row, in the tree's order; the list is
    // empty if the tree is not found.
    QStringList users;
    const auto* list = screen.findChild<QTreeWidget*>(u"userTreeWidget"_s);
    for (int i = 0; list != nullptr && i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        users.append(item->text(0) + u'/' + item->text(1) + u'/' + item->text(2));
    }
    return users;
}

}  // namespace

class TestSystemUser : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<TempInstallation>();
        m_home->context().session = {u"admin"_s, u"超级用户"_s, u"岚拓"_s};
    }
    void cleanup()
    {
        // The screen was built from the installation's context, so it is destroyed before the
        // installation.
        m_screen.reset();
        m_home.reset();
    }

    void registeredUnderItsCaption()
    {
        int found = 0;
        for (const ScreenEntry& entry : systemUserScreens()) {
            // The caption must be registered exactly once, or the menu could not map it to one
            // screen.
            found += entry.caption == u"系统用户管理"_s ? 1 : 0;
        }
        QCOMPARE(found, 1);
    }

    void layoutOnShow()
    {
        SystemUser& screen = open();
        QCOMPARE(screen.windowTitle(), u"系统用户管理"_s);
        // The group box titles keep their leading and trailing spaces, and the comparison is
        // exact.
        const QList<std::pair<QString, QString>> groups{{u"usersGroupBox"_s, u" 用户管理 "_s},
                                                        {u"addGroupBox"_s, u" 添加用户 "_s},
                                                        {u"editGroupBox"_s, u" 用户信息修改 "_s},
                                                        {u"rightsGroupBox"_s, u" 权限管理 "_s}};
        for (const auto& [name, title] : groups) {
            QCOMPARE(CHILD(QGroupBox, screen, name)->title(), title);
        }
        const QList<std::pair<QString, QString>> buttons{
            {u"editPushButton"_s, u"修  改(&S)"_s},
            {u"deletePushButton"_s, u"删  除(&D)"_s},
            {u"clearPasswordPushButton"_s, u"清除密码(&P)"_s},
            {u"addPushButton"_s, u"添加用户 (&A)"_s},
            {u"clearPushButton"_s, u"清空信息 (&C)"_s},
            {u"savePushButton"_s, u"保  存 (&S)"_s},
            {u"cancelPushButton"_s, u"取  消 (&C)"_s},
            {u"collapsePushButton"_s, u"收缩"_s},
            {u"expandPushButton"_s, u"展开"_s},
            {u"updateRightsPushButton"_s, u"更新权限(&S)"_s},
            {u"returnPushButton"_s, u"返  回 (&E)"_s}};
        for (const auto& [name, text] : buttons) {
            QCOMPARE(CHILD(QPushButton, screen, name)->text(), text);
        }
        QVERIFY(CHILD(QGroupBox, screen, u"addGroupBox"_s)->isVisible());
        QVERIFY(!CHILD(QGroupBox, screen, u"editGroupBox"_s)->isVisible());
        // Both group lists offer three groups, with the superuser group not among them, and start
        // on `收银员`.
        for (const QString& name : {u"groupComboBox"_s, u"rightsGroupComboBox"_s}) {
            auto* list = CHILD(QComboBox, screen, name);
            QCOMPARE(list->count(), 3);
            QCOMPARE(list->itemText(0), u"管理员"_s);
            QCOMPARE(list->itemText(1), u"运营组"_s);
            QCOMPARE(list->currentText(), u"收银员"_s);
        }
        for (const QString& name : {u"passwordLineEdit"_s, u"passwordAgainLineEdit"_s}) {
            QCOMPARE(CHILD(QLineEdit, screen, name)->echoMode(), QLineEdit::Password);
            // Both password fields hide their text and accept at most 18 characters.
            QCOMPARE(CHILD(QLineEdit, screen, name)->maxLength(), 18);
        }
        QCOMPARE(listedUsers(screen), QStringList{u"admin/超级用户/岚拓"_s});
        auto* tree = CHILD(QTreeWidget, screen, u"rightsTreeWidget"_s);
        // Eleven top menus; only the first is expanded when the screen opens.
        QCOMPARE(tree->topLevelItemCount(), 11);
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        // The seeded rows allow everything: every box is ticked.
        QVERIFY(ticked(tree, u"会员管理"_s, 0));
        QVERIFY(ticked(tree, u"会员发卡"_s, 1));
        QVERIFY(CHILD(QTreeWidget, screen, u"userTreeWidget"_s)->hasFocus());

        // Collapse folds every top menu and expand opens them all, checked here on the first and
        // the last.
        click(screen, u"collapsePushButton"_s);
        QVERIFY(!tree->topLevelItem(0)->isExpanded());
        click(screen, u"expandPushButton"_s);
        QVERIFY(tree->topLevelItem(10)->isExpanded());
    }

    void treeTicksAndUpdateRights()
    {
        // Two entries of the cashiers have no row yet.
        exec(*m_home,
             u"DELETE FROM UserRights WHERE UserGroups = '收银员' AND MenuCaptions IN "
             "('会员生日提醒', '会员即将到期提醒')"_s);
        exec(*m_home,
             u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
             "MenuCaptions = '会员管理'"_s);
        SystemUser& screen = open();
        auto* tree = CHILD(QTreeWidget, screen, u"rightsTreeWidget"_s);
        QVERIFY(!ticked(tree, u"会员生日提醒"_s, 1));
        // The menu above these entries is unticked because not all of its entries are.
        QVERIFY(!ticked(tree, u"会员服务"_s, 0));
        // The row of the entry "会员管理" is not the menu's.
        QVERIFY(!ticked(tree, u"会员管理"_s, 1));
        QVERIFY(ticked(tree, u"会员发卡"_s, 1));

        // Ticking a top menu ticks every entry under it.
        treeItem(tree, u"会员服务"_s, 0)->setCheckState(0, Qt::Checked);
        for (const QString& entry : {u"会员生日提醒"_s, u"会员余额不足提醒"_s,
                                     u"会员余次不足提醒"_s, u"会员即将到期提醒"_s}) {
            QVERIFY2(ticked(tree, entry, 1), qPrintable(entry));
        }
        // The top menu `会员管理` becomes ticked once all its entries are ticked, and unticking one
        // entry unticks it again. The parent follows its children; the entry with the menu's own
        // name keeps its own state.
        treeItem(tree, u"会员管理"_s, 1)->setCheckState(0, Qt::Checked);
        QVERIFY(ticked(tree, u"会员管理"_s, 0));
        treeItem(tree, u"会员发卡"_s, 1)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!ticked(tree, u"会员管理"_s, 0));
        QVERIFY(ticked(tree, u"会员管理"_s, 1));
        QVERIFY(!ticked(tree, u"会员发卡"_s, 1));

        // The question is declined, so the table must still hold the old "1".
        MessageBox::setNextAnswer(false);
        click(screen, u"updateRightsPushButton"_s);
        QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);
        QCOMPARE(MessageBox::last().title, u"更新权限"_s);
        QCOMPARE(MessageBox::last().text, u"正在更新 收银员 用户组的管理权限, 是否继续?"_s);
        QCOMPARE(rightOf(*m_home, u"收银员"_s, u"会员发卡"_s), u"1"_s);

        // The second click's question is accepted. Two messages in all (both questions) means a
        // successful update shows no message of its own.
        click(screen, u"updateRightsPushButton"_s);
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(rightOf(*m_home, u"收银员"_s, u"会员发卡"_s), u"0"_s);
        QCOMPARE(rightOf(*m_home, u"收银员"_s, u"会员管理"_s), u"1"_s);
        QCOMPARE(rightOf(*m_home, u"收银员"_s, u"会员生日提醒"_s), u"1"_s);
        QCOMPARE(rightOf(*m_home, u"收银员"_s, u"会员即将到期提醒"_s), u"1"_s);
        // Only the selected group's rows are written.
        QCOMPARE(rightOf(*m_home, u"运营组"_s, u"会员发卡"_s), u"1"_s);
        QVERIFY(tree->hasFocus());

        // Another group: its own rights, the tree focused.
        auto* groups = CHILD(QComboBox, screen, u"rightsGroupComboBox"_s);
        // Switching the group reloads the ticks from that group's rows.
        groups->setCurrentText(u"运营组"_s);
        QVERIFY(ticked(tree, u"会员发卡"_s, 1));
        QVERIFY(ticked(tree, u"会员管理"_s, 0));
        groups->setCurrentText(u"收银员"_s);
        QVERIFY(!ticked(tree, u"会员发卡"_s, 1));

        // A failure is shown and changes nothing.
        exec(*m_home,
             u"CREATE TRIGGER Broken BEFORE UPDATE ON UserRights BEGIN "
             "SELECT RAISE(ABORT, 'broken'); END"_s);
        treeItem(tree, u"会员发卡"_s, 1)->setCheckState(0, Qt::Checked);
        click(screen, u"updateRightsPushButton"_s);
        QVERIFY2(MessageBox::last().text.startsWith(u"对不起, 权限更新失败!"_s),
                 qPrintable(MessageBox::last().text));
        QCOMPARE(MessageBox::last().title, u"信息"_s);
        QCOMPARE(rightOf(*m_home, u"收银员"_s, u"会员发卡"_s), u"0"_s);
    }

    void addUserThenClearItsPassword()
    {
        SystemUser& screen = open();
        auto* name = CHILD(QLineEdit, screen, u"userNameLineEdit"_s);
        auto* display = CHILD(QLineEdit, screen, u"employeeNameLineEdit"_s);
        auto* password = CHILD(QLineEdit, screen, u"passwordLineEdit"_s);
        auto* again = CHILD(QLineEdit, screen, u"passwordAgainLineEdit"_s);

        // With only a one-letter name and the other fields empty, Add shows no message and puts
        // focus back on the name.
        name->setText(u"a"_s);
        click(screen, u"addPushButton"_s);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(name->hasFocus());

        name->setText(u"ab"_s);
        display->setText(u"小张"_s);
        // Mismatched passwords empty both password fields and move focus to the first one, while
        // the name is kept.
        password->setText(u"12"_s);
        again->setText(u"13"_s);
        click(screen, u"addPushButton"_s);
        QCOMPARE(MessageBox::last().text, u"两次密码输入不相同, 请重新输入!"_s);
        QCOMPARE(MessageBox::last().title, u"信息"_s);
        QCOMPARE(MessageBox::last().timeoutMs, 5000);
        QVERIFY(password->text().isEmpty());
        QVERIFY(again->text().isEmpty());
        QVERIFY(password->hasFocus());
        QCOMPARE(name->text(), u"ab"_s);

        password->setText(u"12"_s);
        again->setText(u"12"_s);
        CHILD(QComboBox, screen, u"groupComboBox"_s)->setCurrentText(u"运营组"_s);
        // Clearing the record first makes `last()` this question; it is declined, so the list
        // still holds only admin.
        MessageBox::clearShown();
        MessageBox::setNextAnswer(false);
        click(screen, u"addPushButton"_s);
        QCOMPARE(MessageBox::last().title, u"添加用户"_s);
        QCOMPARE(MessageBox::last().text, u"您正在添加一个用户，是否继续?"_s);
        QCOMPARE(listedUsers(screen).size(), 1);

        // Accepted this time: the user is listed, the add fields are emptied and the group list
        // returns to `收银员`.
        click(screen, u"addPushButton"_s);
        QCOMPARE(MessageBox::last().text, u"用户添加成功."_s);
        QCOMPARE(listedUsers(screen), QStringList({u"ab/运营组/小张"_s, u"admin/超级用户/岚拓"_s}));
        QVERIFY(name->text().isEmpty());
        QVERIFY(password->text().isEmpty());
        QCOMPARE(CHILD(QComboBox, screen, u"groupComboBox"_s)->currentText(), u"收银员"_s);

        // The same name again.
        name->setText(u"ab"_s);
        display->setText(u"另一个"_s);
        password->setText(u"1"_s);
        again->setText(u"1"_s);
        click(screen, u"addPushButton"_s);
        QCOMPARE(MessageBox::last().text, u"该用户已经存在, 请核查后再操作!"_s);
        QVERIFY(name->text().isEmpty());
        QVERIFY(password->text().isEmpty() && again->text().isEmpty());
        QCOMPARE(display->text(), u"另一个"_s);
        QVERIFY(name->hasFocus());

        selectUser(screen, u"ab"_s);
        MessageBox::clearShown();
        // One question and one success message, hence two recorded.
        click(screen, u"clearPasswordPushButton"_s);
        QCOMPARE(MessageBox::shown().size(), 2);
        QCOMPARE(MessageBox::shown().at(0).title, u"清除密码"_s);
        QCOMPARE(MessageBox::shown().at(0).text, u"您正在清除用户 ''ab'' 的密码，是否继续?"_s);
        QCOMPARE(MessageBox::last().text, u"用户密码清除成功."_s);
        // A cleared password is stored as the cipher of the empty string, not as an empty column.
        QCOMPARE(m_home->scalar(u"SELECT PW FROM AdminInfo WHERE UserName = 'ab'"_s).toString(),
                 EncryptString(u""_s).value());

        // Logged in with the field left empty.
        QVERIFY(LoginService(m_home->db()).setFirstRunPassword(u"pw"_s).ok());
        LoginCheck login(m_home->db());
        const auto in = login.submit(u"ab"_s, QString());
        QVERIFY(in.ok());
        QCOMPARE(in->session.EmployeeName, u"小张"_s);
        QCOMPARE(login.submit(u"admin"_s, QString()).refusal().message,
                 u"对不起, 请先输入登录密码..."_s);
    }

    void editDeleteAndTheSuperUser()
    {
        // A stored user whose group is none of the three offered.
        exec(*m_home,
             u"INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) VALUES "
             "('wang', '', '旧组', '小王')"_s);
        SystemUser& screen = open();
        auto* users = CHILD(QTreeWidget, screen, u"userTreeWidget"_s);
        auto* groupList = CHILD(QComboBox, screen, u"editGroupComboBox"_s);
        auto* display = CHILD(QLineEdit, screen, u"editEmployeeNameLineEdit"_s);

        selectUser(screen, u"admin"_s);
        // Editing admin locks the user list and the delete button, makes the user name read-only,
        // shows the superuser group and disables the group list. Focus goes to the display name.
        click(screen, u"editPushButton"_s);
        QVERIFY(CHILD(QGroupBox, screen, u"editGroupBox"_s)->isVisible());
        QVERIFY(!CHILD(QGroupBox, screen, u"addGroupBox"_s)->isVisible());
        QVERIFY(!users->isEnabled());
        QVERIFY(!CHILD(QPushButton, screen, u"deletePushButton"_s)->isEnabled());
        QCOMPARE(CHILD(QLineEdit, screen, u"editUserNameLineEdit"_s)->text(), u"admin"_s);
        QVERIFY(CHILD(QLineEdit, screen, u"editUserNameLineEdit"_s)->isReadOnly());
        QCOMPARE(groupList->currentText(), u"超级用户"_s);
        QVERIFY(!groupList->isEnabled());
        QCOMPARE(display->text(), u"岚拓"_s);
        QVERIFY(display->hasFocus());
        // Cancelling unlocks everything and brings back the three-group list set to `收银员`, with
        // the add box shown again.
        click(screen, u"cancelPushButton"_s);
        QVERIFY(users->isEnabled());
        QVERIFY(groupList->isEnabled());
        QCOMPARE(groupList->count(), 3);
        QCOMPARE(groupList->currentText(), u"收银员"_s);
        QVERIFY(CHILD(QGroupBox, screen, u"addGroupBox"_s)->isVisible());
        QVERIFY(MessageBox::shown().isEmpty());

        // Any other stored group is offered as "收银员".
        selectUser(screen, u"wang"_s);
        click(screen, u"editPushButton"_s);
        QCOMPARE(groupList->currentText(), u"收银员"_s);
        // An empty display name blocks saving without a message and puts focus back on that field.
        display->clear();
        click(screen, u"savePushButton"_s);
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(display->hasFocus());
        display->setText(u"老王"_s);
        groupList->setCurrentText(u"管理员"_s);
        // The new display name and group are saved and listed, and the edit box gives way to the
        // add box again.
        click(screen, u"savePushButton"_s);
        QCOMPARE(MessageBox::last().text, u"保存成功."_s);
        QCOMPARE(listedUsers(screen),
                 QStringList({u"admin/超级用户/岚拓"_s, u"wang/管理员/老王"_s}));
        QVERIFY(!CHILD(QGroupBox, screen, u"editGroupBox"_s)->isVisible());
        QVERIFY(users->isEnabled());

        // admin: refused before any question.
        MessageBox::clearShown();
        selectUser(screen, u"admin"_s);
        click(screen, u"deletePushButton"_s);
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().text, u"对不起, 超级用户不允许删除!"_s);
        QCOMPARE(MessageBox::last().timeoutMs, 5000);
        // Clearing admin's password is refused too.
        click(screen, u"clearPasswordPushButton"_s);
        QCOMPARE(MessageBox::last().text, u"对不起! 超级用户 admin 不允许清除密码."_s);

        selectUser(screen, u"wang"_s);
        // The delete question is declined, so both users stay. The next attempt selects the user
        // again before clicking.
        MessageBox::setNextAnswer(false);
        click(screen, u"deletePushButton"_s);
        QCOMPARE(MessageBox::last().title, u"删除确认"_s);
        QCOMPARE(MessageBox::last().text, u"您正在删除用户：wang, 是否继续?"_s);
        QCOMPARE(listedUsers(screen).size(), 2);
        selectUser(screen, u"wang"_s);
        click(screen, u"deletePushButton"_s);
        QCOMPARE(listedUsers(screen), QStringList{u"admin/超级用户/岚拓"_s});
    }

    // A failing statement is shown, never the success text.
    void failuresAreShown()
    {
        // An existing user gives the clear-password step a target. The two triggers abort every
        // insert and every update on `AdminInfo`, so adding and clearing both fail.
        exec(*m_home,
             u"INSERT INTO AdminInfo (UserName, PW, DeptName, EmployeeName) VALUES "
             "('wang', 'x', '收银员', '小王')"_s);
        exec(*m_home,
             u"CREATE TRIGGER NoInsert BEFORE INSERT ON AdminInfo BEGIN "
             "SELECT RAISE(ABORT, 'broken'); END"_s);
        exec(*m_home,
             u"CREATE TRIGGER NoUpdate BEFORE UPDATE ON AdminInfo BEGIN "
             "SELECT RAISE(ABORT, 'broken'); END"_s);
        SystemUser& screen = open();
        CHILD(QLineEdit, screen, u"userNameLineEdit"_s)->setText(u"li"_s);
        CHILD(QLineEdit, screen, u"employeeNameLineEdit"_s)->setText(u"小李"_s);
        CHILD(QLineEdit, screen, u"passwordLineEdit"_s)->setText(u"1"_s);
        CHILD(QLineEdit, screen, u"passwordAgainLineEdit"_s)->setText(u"1"_s);
        click(screen, u"addPushButton"_s);
        QVERIFY2(MessageBox::last().text.startsWith(u"对不起, 用户添加失败!"_s),
                 qPrintable(MessageBox::last().text));
        selectUser(screen, u"wang"_s);
        click(screen, u"clearPasswordPushButton"_s);
        QVERIFY(MessageBox::last().text.startsWith(u"对不起, 用户密码清除失败!"_s));
        QVERIFY(!MessageBox::shownTexts().contains(u"用户添加成功."_s));
        QVERIFY(!MessageBox::shownTexts().contains(u"用户密码清除成功."_s));
        // The failed add left the list at admin and the seeded user.
        QCOMPARE(listedUsers(screen).size(), 2);
    }

    // A right of "0" for "会员管理" is the entry: the menu of that name stays.
    void rightOfAnEntryThatNamesItsMenu()
    {
        // The cashier group loses only the entry `会员管理`; the top menu of the same name must stay
        // enabled.
        exec(*m_home,
             u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
             "MenuCaptions = '会员管理'"_s);
        for (const QString& group : {u"收银员"_s, u"运营组"_s}) {
            m_home->context().session = {u"someone"_s, group, u"某"_s};
            MainWindow window(m_home->context());
            window.startSession();
            // The entry's action follows the group's row: disabled for the cashier group, enabled
            // for the other group.
            QCOMPARE(window.menuAction(u"会员管理"_s)->isEnabled(), group != u"收银员"_s);
            QVERIFY(window.menuAction(u"会员发卡"_s)->isEnabled());
            for (QAction* top : window.menuBar()->actions()) {
                QVERIFY(top->isEnabled());
            }
        }
    }

    // The welcome picture and CheckoutCounter open the till only with its right.
    void frontDeskDoorsObeyTheRight()
    {
        // The cashier group loses the till's right, and CheckoutCounter set to "1" asks
        // `startSession()` to open the front desk straight away.
        exec(*m_home,
             u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
             "MenuCaptions = '前台收银'"_s);
        m_home->setConfig(SysconfigKeys::UserConfiguration::CheckoutCounter, u"1"_s);
        for (const QString& group : {u"收银员"_s, u"运营组"_s}) {
            const bool allowed = group != u"收银员"_s;
            m_home->context().session = {u"someone"_s, group, u"某"_s};
            MessageBox::clearShown();
            MainWindow window(m_home->context());
            window.show();
            // The window is active before the session starts and the front desk is first shown.
            QVERIFY(QTest::qWaitForWindowActive(&window));
            window.startSession();
            QCOMPARE(window.isFrontDeskShown(), allowed);
            if (allowed) {
                // For the allowed group the front desk is closed again, so the picture click below
                // starts from the same hidden state in both rounds.
                window.toggleFrontDesk();
            }
            QVERIFY(!window.isFrontDeskShown());
            MessageBox::clearShown();
            // A click on the welcome picture opens the till only with its right; without it, the
            // no-right message shows for 5 seconds instead.
            QTest::mouseClick(CHILD(QLabel, window, u"welcomePictureLabel"_s), Qt::LeftButton);
            QCOMPARE(window.isFrontDeskShown(), allowed);
            if (!allowed) {
                QCOMPARE(MessageBox::last().text, u"当前用户无此权限!"_s);
                QCOMPARE(MessageBox::last().timeoutMs, 5000);
            }
        }
    }

private:
    SystemUser& open()
    {
        // Messages are cleared on each opening, so `shown()` counts only what this screen
        // produced.
        MessageBox::clearShown();
        // Replacing the pointer destroys any screen opened earlier in the same test.
        m_screen = std::make_unique<SystemUser>(m_home->context());
        m_screen->show();
        if (!QTest::qWaitForWindowActive(m_screen.get())) {
            qWarning("system user screen not active");
        }
        return *m_screen;
    }

    std::unique_ptr<TempInstallation> m_home;
    // Declared after `m_home`, so it is also destroyed before it when the test object goes.
    std::unique_ptr<SystemUser> m_screen;
};

QTEST_MAIN(TestSystemUser)
#include "tst_system_user.moc"
