/*
 * Checks the member reminder screens for birthdays and low balances over four customers seeded in
 * init, with the installation's today at 2014/05/12. Each test builds a screen of one kind and
 * shows it, since rows are filled on showing, then reads the grid, the footer and the message log.
 * Settings in the system config change what is listed. The birthday kind fills the
 * MemberBirthdayReminder scratch table, and closing the screen must leave that table empty.
 */
#include <QAction>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>

#include "gui/reports/member_reminder_screen.h"
#include "gui/shell/screens.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
using Kind = MemberReminders::Kind;

class TestMemberReminderScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntries();
    void birthdayListsAndEmptiesOnClosing();
    void birthdayOffStillShowsToday();
    void balanceWithFooter();
    void badThresholdShowsMessageAndEmptyList();

private:
    // QVERIFY2 returns from this helper only; a failing statement is still recorded against the
    // running test.
    void exec(const QString& sql)
    {
        QSqlQuery query(m_home->db());
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }
    // Rows in the birthday scratch table.
    qint64 scratchRows()
    {
        return m_home->scalar(u"SELECT COUNT(*) FROM MemberBirthdayReminder"_s).toLongLong();
    }

    std::unique_ptr<TempInstallation> m_home;
};

void TestMemberReminderScreen::init()
{
    // Today 2014/05/12 is lunar 2014/4/14.
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // Balances in hundredths: 10.50, 49.90, 0 and 90.00. A4 has an empty birthday.
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, CName1, sex1, Birthday1, Balance, Validity1) "
        "VALUES ('A1', '张三', '男', '1980/04/14', 1050, '2020/01/01'), "
        "('A2', '李四', '女', '1985/04/15', 4990, '2020/01/01'), "
        "('A3', '王五', '男', '1990/04/16', 0, '2020/01/01'), "
        "('A4', '赵六', '女', '', 9000, '2020/01/01')"_s);
}

void TestMemberReminderScreen::cleanup()
{
    m_home.reset();
}

void TestMemberReminderScreen::menuEntries()
{
    QStringList captions;
    for (const ScreenEntry& entry : reminderScreens()) {
        captions << entry.caption;
    }
    QCOMPARE(captions, (QStringList{u"会员生日提醒"_s, u"会员余额不足提醒"_s, u"会员余次不足提醒"_s,
                                    u"会员即将到期提醒"_s}));
}

void TestMemberReminderScreen::birthdayListsAndEmptiesOnClosing()
{
    // Stale rows, as a crash with the screen open leaves them.
    exec(
        u"INSERT INTO MemberBirthdayReminder (CardsName1, Birthday1) VALUES "
        "('A1', '1980/04/14')"_s);
    MemberReminderScreen screen(m_home->context(), Kind::Birthday);
    QCOMPARE(screen.windowTitle(), u"会员生日提醒"_s);
    QCOMPARE(CHILD(QLabel, screen, u"captionLabel"_s)->text(), u"会员生日提醒"_s);
    QVERIFY(screen.grid()->rowCount() == 0);  // filled as it shows
    screen.show();
    // The today label gives the lunar date.
    QCOMPARE(CHILD(QLabel, screen, u"todayLabel"_s)->text(), u"今天是：农历 2014年4月14 日"_s);
    DataGrid* grid = screen.grid();
    // Birthdays 04/14 and 04/15 are listed, while 04/16 and the empty one are not. The stale row
    // was replaced rather than added to, since the scratch table holds 2 rows and not 3.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->value(0, u"CardsName1"_s).toString(), u"A1"_s);
    QCOMPARE(grid->value(1, u"CName1"_s).toString(), u"李四"_s);
    QCOMPARE(grid->footerText(u"CardsName1"_s), u"记录数:"_s);
    QCOMPARE(grid->footerText(u"CName1"_s), u"2"_s);
    QVERIFY(grid->isSortable());
    QCOMPARE(grid->exportAction()->text(), u"导出到EXCEL"_s);
    QCOMPARE(scratchRows(), 2);
    QVERIFY(MessageBox::shown().isEmpty());

    // Rejecting empties the scratch table.
    screen.reject();
    QCOMPARE(scratchRows(), 0);
}

void TestMemberReminderScreen::birthdayOffStillShowsToday()
{
    // 0 turns the birthday list off, yet the label is still filled.
    m_home->setConfig(SysconfigKeys::RemindContent::MemberBirthday, u"0"_s);
    MemberReminderScreen screen(m_home->context(), Kind::Birthday);
    screen.show();
    QCOMPARE(CHILD(QLabel, screen, u"todayLabel"_s)->text(), u"今天是：农历 2014年4月14 日"_s);
    QCOMPARE(screen.grid()->rowCount(), 0);
    QVERIFY(MessageBox::shown().isEmpty());
    screen.reject();
}

void TestMemberReminderScreen::balanceWithFooter()
{
    // Threshold 50 in yuan. A1 (1050) and A2 (4990) are listed, while A3 with a zero balance and
    // A4 with 9000 are not. The balance footer is (1050 + 4990) / 100 = 60.4.
    m_home->setConfig(SysconfigKeys::RemindContent::BalanceCondition, u"50"_s);
    MemberReminderScreen screen(m_home->context(), Kind::Balance);
    screen.show();
    // Only the birthday kind has a today label.
    QVERIFY(screen.findChild<QLabel*>(u"todayLabel"_s) == nullptr);
    DataGrid* grid = screen.grid();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->value(0, u"CardsName1"_s).toString(), u"A1"_s);
    QCOMPARE(grid->footerText(u"CardsName1"_s), u"记录数:"_s);
    QCOMPARE(grid->footerText(u"CName1"_s), u"2"_s);
    QCOMPARE(grid->footerText(u"sex1"_s), u"总计:"_s);
    QCOMPARE(grid->footerText(u"Balance"_s), u"60.4"_s);
    QVERIFY(MessageBox::shown().isEmpty());
    screen.reject();
    QCOMPARE(scratchRows(), 0);
}

void TestMemberReminderScreen::badThresholdShowsMessageAndEmptyList()
{
    // A threshold that is not a plain number gives the message and no rows instead of listing
    // every member; the count footer still reads 0.
    m_home->setConfig(SysconfigKeys::RemindContent::BalanceCondition, u"1 OR 1=1"_s);
    MemberReminderScreen screen(m_home->context(), Kind::Balance);
    screen.show();
    QCOMPARE(screen.grid()->rowCount(), 0);
    QCOMPARE(MessageBox::shownTexts(),
             QStringList{u"提醒条件设置错误, 请在系统参数配置中重新设置!"_s});
    QCOMPARE(screen.grid()->footerText(u"CName1"_s), u"0"_s);
    screen.reject();
}

QTEST_MAIN(TestMemberReminderScreen)
#include "tst_member_reminder_screen.moc"
