/*
 * Drives the member detail list screen as the operator does, for several detail kinds, over
 * deposits and card records seeded in init. open builds a new screen of the given kind, shows it
 * and clears the message log, replacing any screen from an earlier open; query focuses the member
 * number field, types and presses Return. Each test then checks the grid rows, the footer under
 * the first three columns, focus and the message log. The deposit rows sit around the default
 * three-month range ending on 2014/05/12 and include one negative amount, which is listed as a
 * withdrawal and not as a deposit.
 */
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <memory>

#include "gui/reports/member_detail_list_screen.h"
#include "gui/shell/screens.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The member detail list screen driven as the operator does: the number
// typed small with Enter, the grid and its footer, the keys.

namespace {

using Kind = MemberDetailKind;

}  // namespace

class TestMemberDetailListScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void onTheMenu();
    void opensEmptyOnTheLastThreeMonths();
    void lowerCaseNumberAndEnter_data();
    void lowerCaseNumberAndEnter();
    void emptyNumberListsEveryMember();
    void withdrawalsDoNotSort();
    void f2WithoutCardReader();
    void escapeCloses();

private:
    // Replaces m_screen, so the previous screen is destroyed; returns the new one.
    MemberDetailListScreen* open(Kind kind);
    void query(const QString& typed);

    // Fresh per test from init; cleanup drops the screen before the installation it was built on.
    std::unique_ptr<TempInstallation> m_home;
    // Kept here so query and the checks reach the screen that open built last.
    std::unique_ptr<MemberDetailListScreen> m_screen;
};

void TestMemberDetailListScreen::init()
{
    // Today is 2014/05/12: the screen opens on 2014/02/12 to 2014/05/12.
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    QSqlQuery insert(m_home->db());
    // Cash in hundredths. D3 is negative; D0 is dated one day before the opening range.
    QVERIFY2(insert.exec(u"INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, "
                         "Operator, querydate, adddatetime) VALUES "
                         "('D0', 'A1', 999, 999, 9, 'admin', '2014/02/11', '2014/02/11 09:00:00'), "
                         "('D1', 'A1', 10, 10, 1, 'admin', '2014/02/12', '2014/02/12 09:00:00'), "
                         "('D2', 'A2', 500, 500, 5, 'admin', '2014/03/01', '2014/03/01 09:00:00'), "
                         "('D3', 'A1', -50, 0, 0, 'admin', '2014/04/01', '2014/04/01 09:00:00'), "
                         "('D4', 'A1', 20, 20, 2, 'admin', '2014/05/12', '2014/05/12 09:00:00')"_s),
             qPrintable(insert.lastError().text()));
    // A1 and A10 both issue cards, so an exact match on A1 can be told apart from a prefix match.
    QVERIFY2(insert.exec(u"INSERT INTO MemberAddAndDelRecords (CardNO, Behavior, Operator, "
                         "ADDDate, Datetimes) VALUES "
                         "('A1', '发卡', 'admin', '2014/03/01', '2014/03/01 08:00:00'), "
                         "('A10', '发卡', 'admin', '2014/03/02', '2014/03/02 08:00:00')"_s),
             qPrintable(insert.lastError().text()));
}

void TestMemberDetailListScreen::cleanup()
{
    // The screen goes first, since it was built on the installation's context.
    m_screen.reset();
    m_home.reset();
}

MemberDetailListScreen* TestMemberDetailListScreen::open(Kind kind)
{
    m_screen = std::make_unique<MemberDetailListScreen>(kind, m_home->context());
    m_screen->show();
    // Only warns; tests that check focus fail later on their own if the window never became
    // active.
    if (!QTest::qWaitForWindowActive(m_screen.get())) {
        qWarning("screen not active");
    }
    // Clears messages left from building and showing the screen, so each test sees only its own.
    MessageBox::clearShown();
    return m_screen.get();
}

void TestMemberDetailListScreen::query(const QString& typed)
{
    auto* edit = CHILD(QLineEdit, m_screen.get(), u"memberNumberLineEdit"_s);
    // Focus first so the keys and Return land in the number field.
    edit->setFocus();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Return);
}

void TestMemberDetailListScreen::onTheMenu()
{
    QStringList captions;
    for (const ScreenEntry& entry : memberDetailListScreens()) {
        captions << entry.caption;
        // None of the eight entries clears the current member.
        QVERIFY(!entry.clearsMember);
    }
    QCOMPARE(captions,
             (QStringList{u"会员开卡明细表"_s, u"会员存款明细表"_s, u"会员计次充值明细表"_s,
                          u"会员提现明细表"_s, u"会员换卡明细表"_s, u"会员销卡明细表"_s,
                          u"会员续期明细表"_s, u"会员信息更变明细表"_s}));
}

void TestMemberDetailListScreen::opensEmptyOnTheLastThreeMonths()
{
    open(Kind::CardChanges);
    // The window title reads 会员卡更换明细表 while the menu caption reads 会员换卡明细表.
    QCOMPARE(m_screen->windowTitle(), u"会员卡更换明细表"_s);
    QCOMPARE(CHILD(QLabel, m_screen.get(), u"captionLabel"_s)->text(), u"会员卡更换明细表"_s);
    QCOMPARE(CHILD(QGroupBox, m_screen.get(), u"detailGroupBox"_s)->title(), u" 明细表 "_s);
    QCOMPARE(CHILD(QDateEdit, m_screen.get(), u"fromDateEdit"_s)->date(), QDate(2014, 2, 12));
    QCOMPARE(CHILD(QDateEdit, m_screen.get(), u"toDateEdit"_s)->date(), QDate(2014, 5, 12));
    auto* query = CHILD(QPushButton, m_screen.get(), u"queryPushButton"_s);
    QCOMPARE(query->text(), u"查 询(&Q)"_s);
    QVERIFY(query->isDefault());
    QCOMPARE(CHILD(QPushButton, m_screen.get(), u"backPushButton"_s)->text(), u"返  回(&E)"_s);
    QCOMPARE(CHILD(QPushButton, m_screen.get(), u"readCardPushButton"_s)->text(), u"读IC卡(F2)"_s);
    // The number field holds focus on opening, and the grid stays empty until a query.
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"memberNumberLineEdit"_s)->hasFocus());
    QCOMPARE(m_screen->grid()->rowCount(), 0);
    // For card changes the first column is the old member number.
    QCOMPARE(m_screen->grid()->columns().at(0).title, u"原会员编号"_s);
}

void TestMemberDetailListScreen::lowerCaseNumberAndEnter_data()
{
    // Deposits of A1 in range are D1 10 and D4 20, 30 hundredths shown as 0.3, with the negative
    // D3 left out; withdrawals list D3 alone, -50 shown as -0.5.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("firstColumn");
    QTest::addColumn<QStringList>("footer");  // under the first three columns

    // D0 lies a day before the opening range, D4 on its last day.
    QTest::newRow("deposits") << int(Kind::Deposits) << u"a1"_s << QStringList{u"D1"_s, u"D4"_s}
                              << QStringList{u"总计:"_s, QString(), u"0.3"_s};
    QTest::newRow("withdrawals") << int(Kind::Withdrawals) << u"a1"_s << QStringList{u"D3"_s}
                                 << QStringList{u"总计:"_s, QString(), u"-0.5"_s};
    // Exact: A1 is not A10.
    QTest::newRow("card issues") << int(Kind::OpenCards) << u"a1"_s << QStringList{u"A1"_s}
                                 << QStringList{u"记录数:"_s, u"1"_s, QString()};
    // The typed a becomes A, which matches no card exactly, so the count footer reads 0.
    QTest::newRow("a prefix finds nothing") << int(Kind::OpenCards) << u"a"_s << QStringList{}
                                            << QStringList{u"记录数:"_s, u"0"_s, QString()};
}

void TestMemberDetailListScreen::lowerCaseNumberAndEnter()
{
    QFETCH(int, kind);
    QFETCH(QString, typed);
    QFETCH(QStringList, firstColumn);
    QFETCH(QStringList, footer);

    open(static_cast<Kind>(kind));
    query(typed);
    // What was typed in lower case is shown in upper case.
    QCOMPARE(CHILD(QLineEdit, m_screen.get(), u"memberNumberLineEdit"_s)->text(), typed.toUpper());
    DataGrid* grid = m_screen->grid();
    const GridColumns& columns = grid->columns();
    QStringList shown;
    for (int row = 0; row < grid->rowCount(); ++row) {
        shown << grid->value(row, columns.at(0).field).toString();
    }
    QCOMPARE(shown, firstColumn);
    QCOMPARE(
        (QStringList{grid->footerText(columns.at(0).field), grid->footerText(columns.at(1).field),
                     grid->footerText(columns.at(2).field)}),
        footer);
    // After a query, focus moves to the grid.
    QVERIFY(grid->view()->hasFocus());
    QVERIFY(MessageBox::shownTexts().isEmpty());
}

void TestMemberDetailListScreen::emptyNumberListsEveryMember()
{
    open(Kind::Deposits);
    CHILD(QPushButton, m_screen.get(), u"queryPushButton"_s)->click();
    // With no number, every member's deposits in range are listed: D1, D2 and D4. Cash sums 10 +
    // 500 + 20 = 530, shown as 5.3; points sum 1 + 5 + 2 = 8.
    QCOMPARE(m_screen->grid()->rowCount(), 3);
    QCOMPARE(m_screen->grid()->footerText(u"Cash"_s), u"5.3"_s);
    QCOMPARE(m_screen->grid()->footerText(u"Points"_s), u"8"_s);
}

void TestMemberDetailListScreen::withdrawalsDoNotSort()
{
    open(Kind::Withdrawals);
    // Withdrawals get a grid without column sorting and deposits one with it; the second open
    // replaces the first screen.
    QVERIFY(!m_screen->grid()->isSortable());
    open(Kind::Deposits);
    QVERIFY(m_screen->grid()->isSortable());
}

void TestMemberDetailListScreen::f2WithoutCardReader()
{
    // Turned off before open so the screen is built without a card reader.
    m_home->context().flags.IsICCard = false;
    open(Kind::OpenCards);
    query(u"a1"_s);
    QTableView* view = m_screen->grid()->view();
    QVERIFY(view->hasFocus());
    // The button does nothing.
    CHILD(QPushButton, m_screen.get(), u"readCardPushButton"_s)->click();
    QVERIFY(view->hasFocus());
    QVERIFY(MessageBox::shownTexts().isEmpty());
    // The key leads to the number field.
    QTest::keyClick(view, Qt::Key_F2);
    QVERIFY(CHILD(QLineEdit, m_screen.get(), u"memberNumberLineEdit"_s)->hasFocus());
    // F2 leaves the listed row in place.
    QCOMPARE(m_screen->grid()->rowCount(), 1);
}

void TestMemberDetailListScreen::escapeCloses()
{
    open(Kind::Renewals);
    QTest::keyClick(CHILD(QLineEdit, m_screen.get(), u"memberNumberLineEdit"_s), Qt::Key_Escape);
    // Escape in the number field rejects and hides the dialog.
    QVERIFY(!m_screen->isVisible());
    QCOMPARE(m_screen->result(), int(QDialog::Rejected));
}

QTEST_MAIN(TestMemberDetailListScreen)
#include "tst_member_detail_list_screen.moc"
