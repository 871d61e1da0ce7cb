/*
 * Drives the member level, deposit method and recharge way screens, and compares their fields,
 * focus, boxes and grids with rows read back through SQL. Each screen is built on the stack inside
 * its test from a fresh TempInstallation's context. The helpers type and text work on any line
 * edit by object name. type clears the edit and types one character at a time, so each key meets
 * the field's validator; text reports "<missing>" for an absent field. addLevel and addMember
 * insert rows directly to set up levels and the members that use them. Because screens live on the
 * stack, each is destroyed when its test returns, before cleanup resets m_home.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include "core/members/recharge_way_service.h"
#include "gui/members/deposit_methods.h"
#include "gui/members/member_levels.h"
#include "gui/members/recharge_ways.h"
#include "gui/shell/screens.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The level, deposit method and recharge way screens driven as the operator
// does, checked against what they show and what they store.

namespace {

// Types text into the named edit as key events after clearing it. An absent edit is skipped, which
// leaves text() to report it.
void type(QWidget* parent, const QString& name, const QString& text)
{
    auto* edit = child<QLineEdit>(*parent, name);
    if (edit != nullptr) {
        edit->setFocus();
        edit->clear();
        // keyClicks knows only ASCII; other characters arrive as typed text.
        for (const QChar c : text) {
            if (c.unicode() < 128) {
                // keyClick maps an ASCII character to its key.
                QTest::keyClick(edit, char(c.unicode()));
            } else {
                // Key_unknown with the character as the event text lets the edit insert it, as
                // needed for Chinese names.
                QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
            }
        }
    }
}

QString text(QWidget* parent, const QString& name)
{
    auto* edit = child<QLineEdit>(*parent, name);
    // "<missing>" makes a comparison fail with a readable value instead of dereferencing null.
    return edit == nullptr ? u"<missing>"_s : edit->text();
}

}  // namespace

class TestMemberSetupScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntries();
    void addLevelThenCarryDiscountToMembers();
    void levelRefusals_data();
    void levelRefusals();
    void discountAboveOneCannotBeTyped();
    void levelDeleteGuards();
    void depositMethods();
    void rechargeWays();

private:
    // Reads the single value as qint64 so results compare with integer literals.
    qint64 scalar(const QString& sql) { return m_home->scalar(sql).toLongLong(); }
    void exec(const QString& sql);
    void addLevel(const QString& code, const QString& name, const QString& discount);
    void addMember(const QString& number, const QString& level, const QString& discount);

    std::unique_ptr<TempInstallation> m_home;
};

void TestMemberSetupScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
}

void TestMemberSetupScreens::cleanup()
{
    m_home.reset();
}

void TestMemberSetupScreens::exec(const QString& sql)
{
    QSqlQuery query(m_home->db());
    // A failure reports the statement itself.
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

void TestMemberSetupScreens::addLevel(const QString& code, const QString& name,
                                      const QString& discount)
{
    // Discount is stored exactly as the text given, such as '1' or '0.9'.
    exec(
        u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES ('%1', '%2', '%3')"_s.arg(
            code, name, discount));
}

void TestMemberSetupScreens::addMember(const QString& number, const QString& level,
                                       const QString& discount)
{
    // A member's Levels holds a level's name, not its code; the level screen matches members by
    // that name.
    exec(u"INSERT INTO CustomerInfo (CardsName1, Levels, Discount) VALUES ('%1', '%2', '%3')"_s.arg(
        number, level, discount));
}

void TestMemberSetupScreens::menuEntries()
{
    QStringList captions;
    for (const ScreenEntry& entry : memberSetupScreens()) {
        captions << entry.caption;
        // No setup screen has clearsMember set, unlike the money screens.
        QVERIFY(!entry.clearsMember);
    }
    QCOMPARE(captions, (QStringList{u"会员等级设置"_s, u"会员存款方式"_s, u"计次充值方式"_s}));
}

void TestMemberSetupScreens::addLevelThenCarryDiscountToMembers()
{
    // No level 金卡 exists yet, but M1 already uses that name, so creating the level later picks M1
    // up. M2 uses PT's name.
    addLevel(u"PT"_s, u"普通卡"_s, u"1"_s);
    addMember(u"M1"_s, u"金卡"_s, u"0.9"_s);
    addMember(u"M2"_s, u"普通卡"_s, u"1"_s);

    MemberLevelSetting screen(m_home->context());
    screen.show();
    QCOMPARE(screen.windowTitle(), u"会员等级设置"_s);
    auto* grid = CHILD(DataGrid, &screen, u"levelDataGrid"_s);
    auto* code = CHILD(QLineEdit, &screen, u"codeLineEdit"_s);
    // The screen opens on its first stored level, PT, with the code locked.
    QCOMPARE(text(&screen, u"nameLineEdit"_s), u"普通卡"_s);
    QVERIFY(code->isReadOnly());

    CHILD(QPushButton, &screen, u"newPushButton"_s)->click();
    // In new mode the code is editable, while the grid and delete are disabled; focus is on the
    // code and the discount is empty.
    QVERIFY(screen.isNewMode());
    QVERIFY(!code->isReadOnly());
    QVERIFY(!grid->isEnabled());
    QVERIFY(!CHILD(QPushButton, &screen, u"deletePushButton"_s)->isEnabled());
    QCOMPARE(screen.focusWidget(), code);
    QCOMPARE(text(&screen, u"discountLineEdit"_s), QString());

    // The code is kept in capitals without blanks.
    type(&screen, u"codeLineEdit"_s, u"jk 01"_s);
    QCOMPARE(code->text(), u"JK01"_s);
    // The space typed in the name is dropped too, so the stored name is 金卡 and matches M1's
    // Levels.
    type(&screen, u"nameLineEdit"_s, u"金 卡"_s);
    type(&screen, u"discountLineEdit"_s, u"0.9"_s);
    CHILD(QPushButton, &screen, u"savePushButton"_s)->click();
    QCOMPARE(MessageBox::last().text, u"添加成功!"_s);
    QCOMPARE(
        m_home->scalar(u"SELECT MLevel FROM MembershipLevel WHERE CardCode = 'JK01'"_s).toString(),
        u"金卡"_s);
    QVERIFY(!screen.isNewMode());
    QVERIFY(code->isReadOnly());
    QVERIFY(grid->isEnabled());
    // Row 0 is PT and the new JK01 is row 1; after the save the grid selects row 0.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->currentRow(), 0);

    // Editing the discount carries it to the level's members only; the
    // name of a stored level stays.
    grid->setCurrentRow(1);
    // Selecting row 1 loads JK01's code and discount into the fields.
    QCOMPARE(code->text(), u"JK01"_s);
    QCOMPARE(text(&screen, u"discountLineEdit"_s), u"0.9"_s);
    QVERIFY(CHILD(QLineEdit, &screen, u"nameLineEdit"_s)->isReadOnly());
    // Saving 0.85 rewrites the level and every member whose Levels is its name: M1 goes from 0.9
    // to 0.85, while M2 on PT keeps 1.
    type(&screen, u"discountLineEdit"_s, u"0.85"_s);
    CHILD(QPushButton, &screen, u"savePushButton"_s)->click();
    QCOMPARE(MessageBox::last().text, u"保存成功!"_s);
    QCOMPARE(m_home->scalar(u"SELECT Discount FROM MembershipLevel WHERE CardCode = 'JK01'"_s)
                 .toString(),
             u"0.85"_s);
    QCOMPARE(
        m_home->scalar(u"SELECT Discount FROM CustomerInfo WHERE CardsName1 = 'M1'"_s).toString(),
        u"0.85"_s);
    QCOMPARE(
        m_home->scalar(u"SELECT Discount FROM CustomerInfo WHERE CardsName1 = 'M2'"_s).toString(),
        u"1"_s);
    // The grid shows the new discount without being reopened.
    QCOMPARE(grid->value(grid->currentRow(), u"Discount"_s).toString(), u"0.85"_s);
    // Focus returns to the grid's view after a save.
    QCOMPARE(screen.focusWidget(), grid->view());
}

void TestMemberSetupScreens::levelRefusals_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("discount");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("codeAfter");

    // An empty message means the save refuses quietly: no box, and focus moves to the field at
    // fault. Empty code, name or discount, and a zero discount with or without decimals, are
    // refused this way; a lone point shows an error box.
    QTest::newRow("no code") << ""
                             << "金卡"
                             << "0.9"
                             << ""
                             << "codeLineEdit"
                             << "";
    QTest::newRow("no name") << "JK"
                             << ""
                             << "0.9"
                             << ""
                             << "nameLineEdit"
                             << "JK";
    QTest::newRow("no discount") << "JK"
                                 << "金卡"
                                 << ""
                                 << ""
                                 << "discountLineEdit"
                                 << "JK";
    QTest::newRow("zero") << "JK"
                          << "金卡"
                          << "0"
                          << ""
                          << "discountLineEdit"
                          << "JK";
    QTest::newRow("zero with decimals") << "JK"
                                        << "金卡"
                                        << "0.000"
                                        << ""
                                        << "discountLineEdit"
                                        << "JK";
    QTest::newRow("lone point") << "JK"
                                << "金卡"
                                << "."
                                << "输入错误!"
                                << "discountLineEdit"
                                << "JK";
    // PT is seeded by the test, so this code collides: a box is shown and the code field is
    // emptied, while the other refusals keep "JK".
    QTest::newRow("code taken") << "PT"
                                << "金卡"
                                << "0.9"
                                << "会员编码已存在, 请重新输入!"
                                << "codeLineEdit"
                                << "";
}

void TestMemberSetupScreens::levelRefusals()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, discount);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QString, codeAfter);

    // PT gives "code taken" its collision and is the single row expected after every refusal.
    addLevel(u"PT"_s, u"普通卡"_s, u"1"_s);
    MemberLevelSetting screen(m_home->context());
    screen.show();
    // New mode first, so the code field accepts typing.
    CHILD(QPushButton, &screen, u"newPushButton"_s)->click();
    type(&screen, u"codeLineEdit"_s, code);
    type(&screen, u"nameLineEdit"_s, name);
    type(&screen, u"discountLineEdit"_s, discount);
    // Only the save button's boxes are compared.
    MessageBox::clearShown();
    CHILD(QPushButton, &screen, u"savePushButton"_s)->click();

    QCOMPARE(MessageBox::shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(screen.focusWidget(), CHILD(QLineEdit, &screen, focus));
    QCOMPARE(text(&screen, u"codeLineEdit"_s), codeAfter);
    // A refusal keeps the screen in new mode.
    QVERIFY(screen.isNewMode());
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM MembershipLevel"_s), 1);
}

void TestMemberSetupScreens::discountAboveOneCannotBeTyped()
{
    addLevel(u"PT"_s, u"普通卡"_s, u"0.9"_s);
    MemberLevelSetting screen(m_home->context());
    screen.show();
    // The screen is editing PT, its first row. Per-key typing of "1.5" leaves the field empty, and
    // so does "2".
    type(&screen, u"discountLineEdit"_s, u"1.5"_s);
    QCOMPARE(text(&screen, u"discountLineEdit"_s), QString());
    type(&screen, u"discountLineEdit"_s, u"2"_s);
    QCOMPARE(text(&screen, u"discountLineEdit"_s), QString());
    // A second leading zero is refused, so "00.5" becomes "0.5".
    type(&screen, u"discountLineEdit"_s, u"00.5"_s);
    QCOMPARE(text(&screen, u"discountLineEdit"_s), u"0.5"_s);
    // Exactly 1 is allowed; saving PT stores it in place of 0.9 with the save message, not the add
    // message.
    type(&screen, u"discountLineEdit"_s, u"1"_s);
    CHILD(QPushButton, &screen, u"savePushButton"_s)->click();
    QCOMPARE(MessageBox::last().text, u"保存成功!"_s);
    QCOMPARE(m_home->scalar(u"SELECT Discount FROM MembershipLevel"_s).toString(), u"1"_s);
}

void TestMemberSetupScreens::levelDeleteGuards()
{
    addLevel(u"PT"_s, u"普通卡"_s, u"1"_s);
    MemberLevelSetting screen(m_home->context());
    screen.show();
    auto* grid = CHILD(DataGrid, &screen, u"levelDataGrid"_s);
    auto* remove = CHILD(QPushButton, &screen, u"deletePushButton"_s);

    // A lone level cannot be deleted: the count stays at 1.
    remove->click();
    QCOMPARE(MessageBox::last().text, u"对不起, 最后一条记录不允许删除!"_s);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM MembershipLevel"_s), 1);

    // A second screen is built after the inserts so its grid holds both levels.
    screen.close();
    addLevel(u"JK"_s, u"金卡"_s, u"0.9"_s);
    // M1 uses PT by name, so PT, on row 0, is in use.
    addMember(u"M1"_s, u"普通卡"_s, u"1"_s);

    MemberLevelSetting again(m_home->context());
    again.show();
    grid = CHILD(DataGrid, &again, u"levelDataGrid"_s);
    remove = CHILD(QPushButton, &again, u"deletePushButton"_s);
    QCOMPARE(grid->rowCount(), 2);
    MessageBox::clearShown();
    // The in-use refusal is the only box; no question is shown for PT.
    remove->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 本会员卡名称已被使用, 不允许删除!"_s});

    // JK, on row 1, is unused, so deleting it reaches the question; No keeps both rows.
    grid->setCurrentRow(1);
    MessageBox::setNextAnswer(false);
    remove->click();
    QVERIFY(MessageBox::last().kind == MessageBox::Kind::Question);
    QCOMPARE(MessageBox::last().title, u"删除确认"_s);
    QCOMPARE(MessageBox::last().text, u"正在删除会员卡名称：'金卡', 是否继续?"_s);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM MembershipLevel"_s), 2);

    MessageBox::setNextAnswer(true);
    // Yes removes JK from the table and the grid, and focus goes back to the grid view.
    remove->click();
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM MembershipLevel WHERE CardCode = 'JK'"_s), 0);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(again.focusWidget(), grid->view());
}

void TestMemberSetupScreens::depositMethods()
{
    DepositMethods screen(m_home->context());
    screen.show();
    QCOMPARE(screen.windowTitle(), u"会员存款方式"_s);
    auto* grid = CHILD(DataGrid, &screen, u"methodDataGrid"_s);
    auto* add = CHILD(QPushButton, &screen, u"addPushButton"_s);
    auto* remove = CHILD(QPushButton, &screen, u"deletePushButton"_s);
    auto* panel = CHILD(QWidget, &screen, u"entryPanelWidget"_s);
    // The entry panel stays hidden until add is clicked.
    QVERIFY(!panel->isVisible());

    add->click();
    QVERIFY(panel->isVisible());
    // While the panel is open, add and delete are disabled; the fields start at 100 and 0.
    QVERIFY(!add->isEnabled());
    QVERIFY(!remove->isEnabled());
    QCOMPARE(text(&screen, u"amountLineEdit"_s), u"100"_s);
    QCOMPARE(text(&screen, u"bonusLineEdit"_s), u"0"_s);
    QCOMPARE(screen.focusWidget(), CHILD(QLineEdit, &screen, u"amountLineEdit"_s));

    // Only digits reach the fields; a lone "0" takes no second digit.
    type(&screen, u"amountLineEdit"_s, u"1a0.0"_s);
    QCOMPARE(text(&screen, u"amountLineEdit"_s), u"100"_s);
    auto* bonus = CHILD(QLineEdit, &screen, u"bonusLineEdit"_s);
    bonus->setFocus();
    // With the cursor after the lone "0", a '5' would make "05", so the field refuses it.
    bonus->end(false);
    QTest::keyClick(bonus, '5');
    QCOMPARE(bonus->text(), u"0"_s);
    type(&screen, u"bonusLineEdit"_s, u"20"_s);
    CHILD(QPushButton, &screen, u"confirmPushButton"_s)->click();
    QVERIFY(!panel->isVisible());
    QVERIFY(add->isEnabled());
    QVERIFY(remove->isEnabled());
    // Stored in fen: the 100 yuan amount as Moneys 10000 and the 20 bonus as Account 2000.
    QCOMPARE(scalar(u"SELECT Account FROM DepositMethod WHERE Moneys = 10000"_s), 2000);
    QCOMPARE(grid->rowCount(), 1);

    // The same threshold again is refused and stays unstored.
    add->click();
    // The amount is back at its default 100, the threshold already stored, so only the bonus
    // differs.
    type(&screen, u"bonusLineEdit"_s, u"30"_s);
    CHILD(QPushButton, &screen, u"confirmPushButton"_s)->click();
    QCOMPARE(MessageBox::last().text, u"对不起, 已存在该金额优惠方式."_s);
    // A duplicate keeps the panel open with focus on the amount.
    QCOMPARE(screen.focusWidget(), CHILD(QLineEdit, &screen, u"amountLineEdit"_s));
    QVERIFY(panel->isVisible());
    // An emptied amount gets its own message.
    type(&screen, u"amountLineEdit"_s, QString());
    CHILD(QPushButton, &screen, u"confirmPushButton"_s)->click();
    QCOMPARE(MessageBox::last().text, u"对不起, 请输入存款金额."_s);
    // Cancel clears the fields and stores nothing: still one method.
    CHILD(QPushButton, &screen, u"cancelPushButton"_s)->click();
    QCOMPARE(text(&screen, u"amountLineEdit"_s), QString());
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM DepositMethod"_s), 1);

    MessageBox::setNextAnswer(false);
    // Delete asks first: No keeps the row and Yes removes it, leaving the grid empty. The last
    // deposit method can be deleted, unlike the last recharge way.
    remove->click();
    QCOMPARE(MessageBox::last().text, u"您正在删除一条会员存款方式，是否继续?"_s);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM DepositMethod"_s), 1);
    MessageBox::setNextAnswer(true);
    remove->click();
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM DepositMethod"_s), 0);
    QCOMPARE(grid->rowCount(), 0);
}

void TestMemberSetupScreens::rechargeWays()
{
    MemberTimeRechargeWay screen(m_home->context());
    screen.show();
    // The window title is longer than the menu caption checked in menuEntries.
    QCOMPARE(screen.windowTitle(), u"会员计次充值方式"_s);
    auto* grid = CHILD(DataGrid, &screen, u"wayDataGrid"_s);
    auto* add = CHILD(QPushButton, &screen, u"addPushButton"_s);
    auto* remove = CHILD(QPushButton, &screen, u"deletePushButton"_s);
    auto* confirm = CHILD(QPushButton, &screen, u"confirmPushButton"_s);

    add->click();
    // While adding, the grid is disabled; the amount starts at 50 and times at 1.
    QVERIFY(!grid->isEnabled());
    QCOMPARE(text(&screen, u"amountLineEdit"_s), u"50"_s);
    QCOMPARE(text(&screen, u"timesLineEdit"_s), u"1"_s);
    // An empty times field is refused, with focus back on it and nothing stored.
    type(&screen, u"timesLineEdit"_s, QString());
    confirm->click();
    QCOMPARE(MessageBox::last().text, u"对不起, 请输入赠送消费次数."_s);
    QCOMPARE(screen.focusWidget(), CHILD(QLineEdit, &screen, u"timesLineEdit"_s));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM RechargeWay"_s), 0);

    type(&screen, u"timesLineEdit"_s, u"2"_s);
    type(&screen, u"descriptionLineEdit"_s, u"洗车"_s);
    confirm->click();
    // A success re-enables the grid and clears the description.
    QCOMPARE(MessageBox::last().text, u"恭喜, 操作成功."_s);
    QVERIFY(grid->isEnabled());
    QCOMPARE(text(&screen, u"descriptionLineEdit"_s), QString());
    // Notes1 holds the name that RechargeWayService::displayName builds from the amount, times and
    // description.
    QCOMPARE(m_home->scalar(u"SELECT Notes1 FROM RechargeWay"_s).toString(),
             RechargeWayService::displayName(50, 2, u"洗车"_s));
    // The 50 yuan amount is stored in fen: 5000.
    QCOMPARE(scalar(u"SELECT Amounts1 FROM RechargeWay"_s), 5000);

    add->click();
    type(&screen, u"amountLineEdit"_s, u"100"_s);
    type(&screen, u"timesLineEdit"_s, u"5"_s);
    confirm->click();
    // The second package is row 1, with Times1 5.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->value(1, u"Times1"_s).toLongLong(), 5);

    // The first package goes; the last one stays.
    grid->setCurrentRow(0);
    // One yes answers the delete question for row 0, leaving the 100 yuan, 5-times package.
    MessageBox::setNextAnswer(true);
    remove->click();
    QCOMPARE(MessageBox::last().text, u"您正在删除一条会员计次充值方式，是否继续?"_s);
    QCOMPARE(scalar(u"SELECT Times1 FROM RechargeWay"_s), 5);
    QCOMPARE(grid->rowCount(), 1);

    // The last package is refused with a box whose timeoutMs is 0, unlike the 5000 of the member
    // list's not-found box.
    remove->click();
    QCOMPARE(MessageBox::last().text, u"对不起, 最后一条存款方式不允许删除."_s);
    QCOMPARE(MessageBox::last().timeoutMs, 0);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM RechargeWay"_s), 1);
}

// QTEST_MAIN creates the application and runs every private slot, calling init before and cleanup
// after each one.
QTEST_MAIN(TestMemberSetupScreens)
#include "tst_member_setup_screens.moc"
