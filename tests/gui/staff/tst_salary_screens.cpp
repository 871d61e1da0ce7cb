/*
 * Drives the salary screens through their widgets against a temporary installation that init seeds
 * with four staff and four reward or punishment rows, then checks both what the screens show and
 * what lands in the database. Each test opens a screen through open(), which keeps it in m_screen
 * so the typing, clicking and footer helpers can find its children by object name; opening a
 * second screen destroys the first. Amounts are stored in hundredths and shown in whole units, so
 * a salary of 300000 shows as 3000 and a typed 50 is stored as 5000. cleanup drops the screen
 * before the installation it was built on.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/staff/reward_register_query.h"
#include "gui/shell/screens.h"
#include "gui/staff/reward_entry.h"
#include "gui/staff/reward_list.h"
#include "gui/staff/salary_calculation.h"
#include "gui/staff/salary_history.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The reward entry, the register list, the salary sheet and its history,
// driven as the operator does on 2014/05/12.
class TestSalaryScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void screensAreOnTheMenu();
    void punishmentIsBookedNegative();
    void rewardRefusals_data();
    void rewardRefusals();
    void listDeletesTheSelectedTwin();
    void generateSaveAndLookUpAMonth();

private:
    template <typename Screen>
    Screen* open();
    void typeInto(const QString& name, const QString& text);
    void click(const QString& name);
    QStringList footer(const QString& grid);
    // Runs a single-value query against the test installation and reads it as an integer, so row
    // counts compare directly with qint64 literals.
    qint64 scalar(const QString& sql) { return m_home->scalar(sql).toLongLong(); }

    // Recreated in init for every test, so each test starts from the same seeded rows.
    std::unique_ptr<TempInstallation> m_home;
    // Holds the one screen currently open; open() replaces it, which deletes the previous screen
    // and leaves any child pointers taken from it dangling.
    std::unique_ptr<QDialog> m_screen;
};

void TestSalaryScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    m_home->context().session.LoginUser = u"cashier01"_s;
    QSqlQuery insert(m_home->db());
    // Staff 005 is out of service, leaving 001, 003 and 004 in service; 003 and 004 share the name
    // 王五, so a screen must tell them apart by number. The three in-service salaries sum to 840000.
    QVERIFY2(insert.exec(
                 u"INSERT INTO StaffInfo (StaffID, StaffName, UID, Salary, Status) VALUES "
                 "('001', '张三', 'U1', 300000, '在职'), ('005', '赵六', 'U5', 270000, '离职'), "
                 "('003', '王五', 'U3', 280000, '在职'), ('004', '王五', 'U4', 260000, '在职')"_s),
             qPrintable(insert.lastError().text()));
    // Only the rows dated May 2014 count for May: the 20000 and 30000 rewards and the -2000
    // punishment. The 2014/06/01 reward belongs to June.
    QVERIFY2(insert.exec(
                 u"INSERT INTO RewardsAndPunishmentList (SCode, SName, Penalties, Moneys, Status, "
                 "AddDate) VALUES ('001', '张三', '奖励', 20000, '', '2014/05/31'), "
                 "('003', '王五', '奖励', 30000, '', '2014/05/15'), "
                 "('004', '王五', '处罚', -2000, '', '2014/05/15'), "
                 "('001', '张三', '奖励', 10000, '', '2014/06/01')"_s),
             qPrintable(insert.lastError().text()));
}

void TestSalaryScreens::cleanup()
{
    m_screen.reset();
    m_home.reset();
}

template <typename Screen>
Screen* TestSalaryScreens::open()
{
    auto* screen = new Screen(m_home->context());
    m_screen.reset(screen);
    screen->show();
    // A window that never becomes exposed only logs a warning, so the test still runs and fails on
    // a later check if the screen is unusable.
    if (!QTest::qWaitForWindowExposed(screen)) {
        qWarning("screen not exposed");
    }
    // Messages raised while the screen loads are discarded, so shownTexts() later holds only what
    // the test's own actions caused.
    MessageBox::clearShown();
    return screen;
}

void TestSalaryScreens::typeInto(const QString& name, const QString& typed)
{
    auto* edit = CHILD(QLineEdit, m_screen.get(), name);
    edit->setFocus();
    edit->selectAll();
    // Ctrl+A selects all in a QLineEdit, so the typed keys replace any existing text instead of
    // appending, and each key goes through the edit's own input handling as the operator's would.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, typed);
}

void TestSalaryScreens::click(const QString& name)
{
    CHILD(QPushButton, m_screen.get(), name)->click();
}

QStringList TestSalaryScreens::footer(const QString& name)
{
    // A missing grid yields an empty list, so the comparison fails with a readable difference
    // instead of dereferencing null.
    auto* grid = child<DataGrid>(m_screen.get(), name);
    if (grid == nullptr) {
        return {};
    }
    QStringList texts;
    // Five footer cells are read in column order; for May this gives the caption, 840000/100 =
    // 8400, 50000/100 = 500, -2000/100 = -20 and 8400 + 500 - 20 = 8880.
    for (const QString& field : {u"YearMonth"_s, u"Salary"_s, u"Reward"_s, u"Punish"_s, u"SAM"_s}) {
        texts << grid->footerText(field);
    }
    return texts;
}

void TestSalaryScreens::screensAreOnTheMenu()
{
    QStringList captions;
    for (const ScreenEntry& entry : salaryScreens()) {
        captions << entry.caption;
        QVERIFY(!entry.clearsMember);
    }
    QCOMPARE(captions, (QStringList{u"员工奖罚"_s, u"奖罚明细"_s, u"月薪核算"_s}));
}

void TestSalaryScreens::punishmentIsBookedNegative()
{
    auto* screen = open<StaffRewardsAndPunishment>();
    auto* names = CHILD(QComboBox, screen, u"nameComboBox"_s);
    auto* numbers = CHILD(QComboBox, screen, u"numberComboBox"_s);
    // Only the three in-service staff are listed; 005 is left out. The number combo cannot be
    // changed directly, only through the name.
    QCOMPARE(names->count(), 3);
    QVERIFY(!numbers->isEnabled());
    // The second 王五: the number follows the position, not the name.
    names->setCurrentIndex(2);
    QCOMPARE(numbers->currentText(), u"004"_s);
    // Index 1 picks the punishment kind, so the typed 50 is booked as -5000: scaled by 100 and
    // negated.
    CHILD(QComboBox, screen, u"kindComboBox"_s)->setCurrentIndex(1);
    typeInto(u"amountLineEdit"_s, u"50"_s);
    CHILD(QLineEdit, screen, u"remarkLineEdit"_s)->setText(u"迟到"_s);
    click(u"addPushButton"_s);
    // No message means the entry passed every check, and the dialog accepts.
    QCOMPARE(MessageBox::shownTexts(), QStringList());
    QCOMPARE(screen->result(), int(QDialog::Accepted));
    QSqlQuery row(m_home->db());
    // The highest rowid is the row just added, since the seeded rows were inserted first.
    QVERIFY(row.exec(u"SELECT SCode, SName, Penalties, Moneys, Status, AddDate, Operator FROM "
                     "RewardsAndPunishmentList WHERE rowid = (SELECT MAX(rowid) FROM "
                     "RewardsAndPunishmentList)"_s) &&
            row.next());
    QCOMPARE(row.value(0).toString(), u"004"_s);
    QCOMPARE(row.value(1).toString(), u"王五"_s);
    QCOMPARE(row.value(2).toString(), u"处罚"_s);
    QCOMPARE(row.value(3).toLongLong(), qint64(-5000));
    QCOMPARE(row.value(4).toString(), u"迟到"_s);
    // The date and operator come from the installation's clock and the user logged in by init, not
    // from the form.
    QCOMPARE(row.value(5).toString(), u"2014/05/12"_s);
    QCOMPARE(row.value(6).toString(), u"cashier01"_s);
}

void TestSalaryScreens::rewardRefusals_data()
{
    QTest::addColumn<bool>("staff");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("left");
    // Each row types an amount, presses add, and expects the given message, or none, and the given
    // text left in the amount field.
    QTest::newRow("one decimal") << true << u"12.5"_s << u"金额输入错误!"_s << u"12.5"_s;
    QTest::newRow("a point alone") << true << u"."_s << u"金额输入错误!"_s << u"."_s;
    // "0" takes only "." after it; "0." is below 1 and emptied.
    QTest::newRow("zero then digit") << true << u"05"_s << QString() << QString();
    QTest::newRow("nobody in service")
        << false << u"100"_s << u"对不起, 当前无员工信息!"_s << u"100"_s;
}

void TestSalaryScreens::rewardRefusals()
{
    QFETCH(bool, staff);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, left);
    // Marking every staff member out of service leaves the screen with nobody to book against.
    if (!staff) {
        QVERIFY(QSqlQuery(m_home->db()).exec(u"UPDATE StaffInfo SET Status = '离职'"_s));
    }
    const qint64 before = scalar(u"SELECT COUNT(*) FROM RewardsAndPunishmentList"_s);
    auto* screen = open<StaffRewardsAndPunishment>();
    typeInto(u"amountLineEdit"_s, typed);
    click(u"addPushButton"_s);
    // An empty message column means no message box at all.
    QCOMPARE(MessageBox::shownTexts(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(CHILD(QLineEdit, screen, u"amountLineEdit"_s)->text(), left);
    QVERIFY(screen->isVisible());
    // The unchanged row count proves that each refusal writes nothing.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM RewardsAndPunishmentList"_s), before);
}

void TestSalaryScreens::listDeletesTheSelectedTwin()
{
    // Duplicates the seeded 003 reward exactly, so the row id exposed by the query is the only
    // thing telling the two rows apart.
    QVERIFY(
        QSqlQuery(m_home->db())
            .exec(u"INSERT INTO RewardsAndPunishmentList (SCode, SName, Penalties, Moneys, "
                  "Status, AddDate) VALUES ('003', '王五', '奖励', 30000, '', '2014/05/15')"_s));
    auto* screen = open<RewardsAndPunishmentList>();
    auto* names = CHILD(QComboBox, screen, u"nameComboBox"_s);
    names->setEditText(u"王五"_s);
    // The start date defaults to three months before the 2014/05/12 clock date.
    QCOMPARE(CHILD(QDateEdit, screen, u"fromDateEdit"_s)->date(), QDate(2014, 2, 12));
    CHILD(QDateEdit, screen, u"toDateEdit"_s)->setDate(QDate(2014, 5, 31));
    click(u"queryPushButton"_s);
    auto* grid = CHILD(DataGrid, screen, u"rewardsDataGrid"_s);
    QCOMPARE(grid->rowCount(), 3);
    // The three 王五 rows in range sum to 30000 - 2000 + 30000 = 58000 hundredths, shown as 580.
    QCOMPARE(grid->footerText(u"Moneys"_s), u"580"_s);
    // Rows 0 and 2 are identical twins; the second goes.
    grid->setCurrentRow(2);
    // Both row ids are read before the delete, because the grid's rows shift afterwards.
    const qint64 second = grid->value(2, RewardRegisterQuery::rowIdField()).toLongLong();
    const qint64 first = grid->value(0, RewardRegisterQuery::rowIdField()).toLongLong();
    // Queues a Yes for the confirmation that the delete asks.
    MessageBox::setNextAnswer(true);
    click(u"deletePushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"正在删除一条奖罚信息，是否继续?"_s});
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(
        scalar(u"SELECT COUNT(*) FROM RewardsAndPunishmentList WHERE rowid = %1"_s.arg(second)),
        qint64(0));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM RewardsAndPunishmentList WHERE rowid = %1"_s.arg(first)),
             qint64(1));
}

void TestSalaryScreens::generateSaveAndLookUpAMonth()
{
    auto* screen = open<MonthlySalaryCalculation>();
    // The year and month selectors default to the clock's 2014/05.
    QCOMPARE(CHILD(QLineEdit, screen, u"yearLineEdit"_s)->text(), u"2014"_s);
    QCOMPARE(CHILD(QComboBox, screen, u"monthComboBox"_s)->currentText(), u"5"_s);
    click(u"generatePushButton"_s);
    auto* grid = CHILD(DataGrid, screen, u"salaryDataGrid"_s);
    // One row for each in-service staff member: 001, 003 and 004.
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(CHILD(QGroupBox, screen, u"sheetGroupBox"_s)->title(), u" 2014年5月 "_s);
    QCOMPARE(footer(u"salaryDataGrid"_s),
             (QStringList{u"总计(元):"_s, u"8400"_s, u"500"_s, u"-20"_s, u"8880"_s}));
    click(u"savePushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"保存成功!"_s});
    // A second save of the same month is refused with a message, and the first save stays.
    click(u"savePushButton"_s);
    QCOMPARE(MessageBox::shownTexts(),
             (QStringList{u"保存成功!"_s, u"对不起, 当月薪水报表已存在!"_s}));

    // June too, so that deleting May is seen to leave June alone.
    CHILD(QComboBox, screen, u"monthComboBox"_s)->setCurrentIndex(5);
    click(u"generatePushButton"_s);
    QCOMPARE(CHILD(QGroupBox, screen, u"sheetGroupBox"_s)->title(), u" 2014年6月 "_s);
    click(u"savePushButton"_s);
    // Three rows for May plus three for June.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM MonthlySalary"_s), qint64(6));

    // Opening the history destroys the calculation screen, so grid must not be used after this
    // point.
    auto* history = open<MonthlySalary>();
    click(u"queryPushButton"_s);
    auto* saved = CHILD(DataGrid, history, u"historyDataGrid"_s);
    QCOMPARE(saved->rowCount(), 3);
    QCOMPARE(footer(u"historyDataGrid"_s),
             (QStringList{u"总计(元):"_s, u"8400"_s, u"500"_s, u"-20"_s, u"8880"_s}));
    // The selectors move on; the month deleted is the one shown.
    CHILD(QComboBox, history, u"monthComboBox"_s)->setCurrentIndex(5);
    MessageBox::setNextAnswer(true);
    click(u"deletePushButton"_s);
    QCOMPARE(MessageBox::shownTexts(),
             (QStringList{u"正在删除当月报表，是否继续?"_s, u"删除成功!"_s}));
    QCOMPARE(saved->rowCount(), 0);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM MonthlySalary WHERE YearMonth = '2014年5月'"_s),
             qint64(0));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM MonthlySalary WHERE YearMonth = '2014年6月'"_s),
             qint64(3));
}

QTEST_MAIN(TestSalaryScreens)
#include "tst_salary_screens.moc"
