/*
 * Drives the income and expense screens through their widgets, each test on a fresh temporary
 * installation. The register dialog writes IncomeAndExpenseItems; the yearly item report and the
 * detail list read that table back; the trading position screen is checked only for being empty.
 * init builds the installation, logs in as admin and adds two staff rows, one of which the
 * register's handler list leaves out, and cleanup drops the installation so no test sees another's
 * records. Amounts are typed in yuan, stored in hundredths and shown in yuan again in footers and
 * exports, and the tests follow one amount through all three.
 */
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "gui/reports/income_detail_screen.h"
#include "gui/reports/income_register_screen.h"
#include "gui/reports/income_trading_position.h"
#include "gui/reports/income_year_screen.h"
#include "gui/shell/screens.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/gui/grid_export.h"
#include "support/temp_installation.h"
#include "support/xlsx_sheet.h"

using namespace Qt::StringLiterals;

class TestIncomeScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntries();
    void registerOpensOnDefaults();
    void amountKeys_data();
    void amountKeys();
    void refusedAmounts_data();
    void refusedAmounts();
    void noItemsFocusesTheEmptyList();
    void recordShowsInYearReport();
    void detailListsAtOnceAndExports();
    void tradingPositionIsEmpty();

private:
    // Counts every saved income or expense row; tests that expect a refused save check that it
    // stays at zero.
    qint64 records()
    {
        return m_home->scalar(u"SELECT COUNT(*) FROM IncomeAndExpenseItems"_s).toLongLong();
    }

    // Recreated by init for each test function, so each one starts on its own database and
    // session.
    std::unique_ptr<TempInstallation> m_home;
};

void TestIncomeScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // The register stores this login name as Operator, as the "admin" at the end of each
    // concatenated row in recordShowsInYearReport shows.
    m_home->context().session.LoginUser = u"admin"_s;
    // Two staff rows with different Status values; registerOpensOnDefaults expects the handler
    // list to hold only 张三, the 在职 row.
    QSqlQuery query(m_home->db());
    QVERIFY(
        query.exec(u"INSERT INTO StaffInfo (StaffID, StaffName, Status) VALUES "
                   "('001', '张三', '在职'), ('002', '李四', '离职')"_s));
}

void TestIncomeScreens::cleanup()
{
    m_home.reset();
}

void TestIncomeScreens::menuEntries()
{
    QStringList captions;
    for (const ScreenEntry& entry : incomeScreens()) {
        captions << entry.caption;
    }
    // QCOMPARE on lists checks the menu order as well as the captions.
    QCOMPARE(captions, (QStringList{u"收支登记"_s, u"收支明细"_s, u"收支项目年报表"_s}));
}

void TestIncomeScreens::registerOpensOnDefaults()
{
    OperatingIncomeReconciliationList screen(m_home->context());
    QCOMPARE(screen.windowTitle(), u"收支登记"_s);
    auto* item = CHILD(QComboBox, screen, u"itemComboBox"_s);
    auto* handler = CHILD(QComboBox, screen, u"handlerComboBox"_s);
    auto* type = CHILD(QComboBox, screen, u"typeComboBox"_s);
    // Four items come from the data dictionary of the fresh installation, with 房租 selected first
    // and no free text allowed.
    QCOMPARE(item->count(), 4);
    QCOMPARE(item->currentText(), u"房租"_s);
    QVERIFY(!item->isEditable());
    // Only one of the two staff rows inserted by init is offered.
    QCOMPARE(handler->count(), 1);
    QCOMPARE(handler->currentText(), u"张三"_s);
    QCOMPARE(type->currentText(), u"支出"_s);
    // The date defaults to the installation's today, 2014/05/12.
    QCOMPARE(CHILD(QDateEdit, screen, u"dateDateEdit"_s)->date(), QDate(2014, 5, 12));
    QVERIFY(CHILD(QLineEdit, screen, u"amountLineEdit"_s)->text().isEmpty());
    // Being the default button, it is what Enter in the dialog triggers.
    QVERIFY(CHILD(QPushButton, screen, u"savePushButton"_s)->isDefault());
}

void TestIncomeScreens::amountKeys_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // Each row types keys one at a time and checks what the amount field kept. For 05.5, after a
    // leading 0 only the point is taken, giving 0.5; for 12.55 a second decimal is dropped; for
    // 1..2 a second point is dropped; for 1a-2 letters and the minus sign are dropped.
    QTest::newRow("zero takes only the point") << u"05.5"_s << u"0.5"_s;
    QTest::newRow("one decimal") << u"12.55"_s << u"12.5"_s;
    QTest::newRow("one point") << u"1..2"_s << u"1.2"_s;
    QTest::newRow("digits only") << u"1a-2"_s << u"12"_s;
}

void TestIncomeScreens::amountKeys()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    OperatingIncomeReconciliationList screen(m_home->context());
    auto* amount = CHILD(QLineEdit, screen, u"amountLineEdit"_s);
    QTest::keyClicks(amount, typed);
    QCOMPARE(amount->text(), shown);
}

void TestIncomeScreens::refusedAmounts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("left");
    // A lone point passes the key filter but is refused on save with a message and left in the
    // field; a zero or empty amount is cleared without a message. In every row nothing is saved
    // and the dialog stays open.
    QTest::newRow("point alone") << u"."_s << QStringList{u"金额输入错误!"_s} << u"."_s;
    QTest::newRow("zero") << u"0.0"_s << QStringList{} << u""_s;
    QTest::newRow("nothing") << u""_s << QStringList{} << u""_s;
}

void TestIncomeScreens::refusedAmounts()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(QString, left);
    OperatingIncomeReconciliationList screen(m_home->context());
    screen.show();
    auto* amount = CHILD(QLineEdit, screen, u"amountLineEdit"_s);
    QTest::keyClicks(amount, typed);
    CHILD(QPushButton, screen, u"savePushButton"_s)->click();
    // shownTexts gathers the texts of message boxes shown during the test, so an empty list means
    // none appeared.
    QCOMPARE(MessageBox::shownTexts(), messages);
    QCOMPARE(amount->text(), left);
    QVERIFY(screen.isVisible());
    QCOMPARE(records(), qint64(0));
}

void TestIncomeScreens::noItemsFocusesTheEmptyList()
{
    QSqlQuery query(m_home->db());
    // Removing every 收支项目 entry from the dictionary empties the item list, so saving must stop
    // with the message instead of writing a row without an item.
    QVERIFY(query.exec(u"DELETE FROM UnitOfMeasurement WHERE MTypes = '收支项目'"_s));
    OperatingIncomeReconciliationList screen(m_home->context());
    screen.show();
    QCOMPARE(CHILD(QComboBox, screen, u"itemComboBox"_s)->count(), 0);
    QTest::keyClicks(CHILD(QLineEdit, screen, u"amountLineEdit"_s), u"10"_s);
    CHILD(QPushButton, screen, u"savePushButton"_s)->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 请先在数据字典管理中添加收支项目!"_s});
    QVERIFY(screen.isVisible());
    QCOMPARE(records(), qint64(0));
}

void TestIncomeScreens::recordShowsInYearReport()
{
    {
        OperatingIncomeReconciliationList screen(m_home->context());
        screen.show();
        CHILD(QComboBox, screen, u"itemComboBox"_s)->setCurrentText(u"其他收入"_s);
        CHILD(QComboBox, screen, u"typeComboBox"_s)->setCurrentText(u"收入"_s);
        QTest::keyClicks(CHILD(QLineEdit, screen, u"amountLineEdit"_s), u"12.5"_s);
        CHILD(QPushButton, screen, u"savePushButton"_s)->click();
        // Accepted only once the row is written; the dialog is then discarded at the end of the
        // block.
        QCOMPARE(screen.result(), int(QDialog::Accepted));
        QVERIFY(MessageBox::shownTexts().isEmpty());
    }
    {
        // Untouched, the type is an expense.
        OperatingIncomeReconciliationList screen(m_home->context());
        // Amount 3 with item, handler and type all left at their defaults.
        QTest::keyClicks(CHILD(QLineEdit, screen, u"amountLineEdit"_s), u"3"_s);
        CHILD(QPushButton, screen, u"savePushButton"_s)->click();
        QCOMPARE(screen.result(), int(QDialog::Accepted));
    }
    // Each row reads item, type, handler, money in hundredths, date and operator run together:
    // 12.5 is stored as Moneys 1250 and 3 as 300.
    QCOMPARE(m_home
                 ->scalar(u"SELECT GROUP_CONCAT(ItemName || IEType || DoingThing || Moneys || "
                          "AddDate || Operator, ' ') FROM IncomeAndExpenseItems"_s)
                 .toString(),
             u"其他收入收入张三12502014/05/12admin 房租支出张三3002014/05/12admin"_s);

    // The year report opens on the current year but stays empty until queried.
    IncomeAndExpenseItemsSet screen(m_home->context());
    QCOMPARE(screen.windowTitle(), u"收支项目年报表"_s);
    auto* year = CHILD(QLineEdit, screen, u"yearLineEdit"_s);
    auto* frame = CHILD(QGroupBox, screen, u"yearGroupBox"_s);
    QVERIFY(year->isReadOnly());
    QCOMPARE(year->text(), u"2014"_s);
    QCOMPARE(frame->title(), u" 2014年 "_s);
    QCOMPARE(screen.grid()->rowCount(), 0);

    CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
    DataGrid* grid = screen.grid();
    // One row per month whatever the data; row index 4 is May because rows start at January with
    // index 0.
    QCOMPARE(grid->rowCount(), 12);
    QCOMPARE(grid->value(4, u"Months"_s).toString(), u"5月份"_s);
    QCOMPARE(grid->footerText(u"Months"_s), u"总计(元):"_s);
    // Footers show the summed Moneys divided by 100: 1250 gives 12.5 and 300 gives 3.
    QCOMPARE(grid->footerText(u"Income"_s), u"12.5"_s);
    QCOMPARE(grid->footerText(u"Expense"_s), u"3"_s);

    QCOMPARE(grid->exportAction()->text(), u"导出到EXCEL"_s);
    // Row 1 of the sheet holds the headers, so grid row 4 (May) lands on sheet row 6; B6 must be
    // written as a number, not as text.
    const QHash<QString, XlsxSheet::Cell> cells = exportedCells(grid);
    QCOMPARE(cells.value(u"A1"_s).value, u"月份"_s);
    QCOMPARE(cells.value(u"C1"_s).value, u"支出"_s);
    QCOMPARE(cells.value(u"A6"_s).value, u"5月份"_s);
    QCOMPARE(cells.value(u"B6"_s).value, u"12.5"_s);
    QVERIFY(!cells.value(u"B6"_s).isText());
    QCOMPARE(cells.value(u"C6"_s).value, u"3"_s);

    // A step to the year before runs the query for it.
    CHILD(QPushButton, screen, u"previousPushButton"_s)->click();
    QCOMPARE(year->text(), u"2013"_s);
    QCOMPARE(frame->title(), u" 2013年 "_s);
    QCOMPARE(grid->rowCount(), 12);
    // 2013 has no rows, so the income footer is 0; stepping on to 2014 requeries and brings 12.5
    // back.
    QCOMPARE(grid->footerText(u"Income"_s), u"0"_s);
    CHILD(QPushButton, screen, u"nextPushButton"_s)->click();
    QCOMPARE(grid->footerText(u"Income"_s), u"12.5"_s);
}

void TestIncomeScreens::detailListsAtOnceAndExports()
{
    QSqlQuery query(m_home->db());
    // Moneys in hundredths: 1200.00 and 1100.00 of rent in February and 12.50 of other income in
    // May.
    QVERIFY(
        query.exec(u"INSERT INTO IncomeAndExpenseItems (ItemName, IEType, DoingThing, Moneys, "
                   "AddDate, Operator) VALUES "
                   "('房租', '支出', '张三', 120000, '2014/02/12', 'admin'), "
                   "('房租', '支出', '张三', 110000, '2014/02/11', 'admin'), "
                   "('其他收入', '收入', '张三', 1250, '2014/05/12', 'admin')"_s));
    IncomeAndExpenseItemsList screen(m_home->context());
    // The title differs from its menu caption 收支明细.
    QCOMPARE(screen.windowTitle(), u"收支项目明细表"_s);
    QCOMPARE(CHILD(QDateEdit, screen, u"fromDateEdit"_s)->date(), QDate(2014, 2, 12));
    DataGrid* grid = screen.grid();
    // Listed on opening without a query: the from date is 2014/02/12, so the 2014/02/11 row is
    // outside and two rows remain. Grid values keep the stored hundredths, as 1250 here shows.
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->value(1, u"Moneys"_s).toLongLong(), qint64(1250));

    CHILD(QDateEdit, screen, u"fromDateEdit"_s)->setDate(QDate(2014, 1, 1));
    CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
    // Moving the from date back to 2014/01/01 brings in the 2014/02/11 row.
    QCOMPARE(grid->rowCount(), 3);

    QCOMPARE(grid->exportAction()->text(), u"导出到EXCEL"_s);
    const QHash<QString, XlsxSheet::Cell> cells = exportedCells(grid);
    QCOMPARE(cells.value(u"A1"_s).value, u"项目名称"_s);
    QCOMPARE(cells.value(u"F1"_s).value, u"操作人"_s);
    // The export divides by 100: D2 is 1100 from 110000, the 2014/02/11 row placed first, and D4
    // is 12.5 from 1250. A5 stays empty since only three data rows follow the header.
    QCOMPARE(cells.value(u"D2"_s).value, u"1100"_s);
    QCOMPARE(cells.value(u"E4"_s).value, u"2014/05/12"_s);
    QCOMPARE(cells.value(u"D4"_s).value, u"12.5"_s);
    QVERIFY(!cells.contains(u"A5"_s));
}

void TestIncomeScreens::tradingPositionIsEmpty()
{
    TradingPosition screen;
    QCOMPARE(screen.windowTitle(), u"经营状况"_s);
    const QList<QGroupBox*> frames = screen.findChildren<QGroupBox*>();
    // Two group boxes, both with no child objects at all.
    QCOMPARE(frames.size(), 2);
    for (const QGroupBox* frame : frames) {
        QVERIFY(frame->children().isEmpty());
    }
}

QTEST_MAIN(TestIncomeScreens)
#include "tst_income_screens.moc"
