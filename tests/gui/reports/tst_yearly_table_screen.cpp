/*
 * Checks the yearly table screens, which fill a per-kind scratch table with twelve monthly rows
 * for one year and show them in a grid with a footer and a bar chart, one series per measure. init
 * seeds deposits, spending and counted consumption across 2013 and 2014. The year field is read
 * only and changes only through the previous and next buttons, each of which requeries. The
 * data-driven test runs the same checks for the money and counts kinds, and the others cover the
 * export, a failed fill and the menu; every screen must leave its scratch table empty once
 * rejected.
 */
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include "gui/reports/yearly_table_screen.h"
#include "gui/shell/screens.h"
#include "gui/widgets/bar_chart.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/gui/grid_export.h"
#include "support/temp_installation.h"
#include "support/xlsx_sheet.h"

using namespace Qt::StringLiterals;
using Kind = YearlyTables::Kind;

// Lets Kind be used as a QTest data column.
Q_DECLARE_METATYPE(YearlyTables::Kind)

class TestYearlyTableScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void yearStepsQueryAtOnce_data();
    void yearStepsQueryAtOnce();
    void exportsTheMonths();
    void failedFillShowsNothing();
    void menuEntries();

private:
    // QVERIFY2 returns from this helper only; the failure still counts against the running test.
    void exec(const QString& sql)
    {
        QSqlQuery query(m_home->db());
        QVERIFY2(query.exec(sql), qPrintable(sql));
    }
    // Rows in the scratch table that the screen fills for the given kind.
    qint64 scratchRows(Kind kind)
    {
        return m_home->scalar(u"SELECT COUNT(*) FROM "_s + YearlyTables::scratchTable(kind))
            .toLongLong();
    }

    std::unique_ptr<TempInstallation> m_home;
};

void TestYearlyTableScreen::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // Cash in hundredths: 12.50 in January 2014, 100.00 in June 2013, and -5.00 in February 2014,
    // which the 2014 deposit total leaves out.
    exec(
        u"INSERT INTO Deposit (MemberNO, Cash, querydate) VALUES "
        "('A1', 1250, '2014/01/31'), ('A1', 10000, '2013/06/01'), ('A1', -500, '2014/02/01')"_s);
    // Member spending 30.00 and non-member spending 20.50, both on today's date.
    exec(
        u"INSERT INTO ConsumerRecord (MemberCode, MemberName, PaidMoney, QueryDate) VALUES "
        "('A1', '张三', 3000, '2014/05/12'), ('-', '非会员制', 2050, '2014/05/12')"_s);
    // A1's CTimes are 3 in 2014 and 5 in 2013; the '-' row on 2014/12/31 does not add to the
    // MemberCTime footer.
    exec(
        u"INSERT INTO ConsumerTimeRecord (CardName1, CTimes, QueryDate) VALUES "
        "('A1', 3, '2014/03/01'), ('-', 2, '2014/12/31'), ('A1', 5, '2013/07/07')"_s);
}

void TestYearlyTableScreen::cleanup()
{
    m_home.reset();
}

void TestYearlyTableScreen::yearStepsQueryAtOnce_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("footerLabel");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sum2014");
    QTest::addColumn<QString>("sum2013");
    QTest::addColumn<QStringList>("series");

    // Deposits in 2014 total 1250 hundredths, shown as 12.50, and 2013 gives 100.00. Five series,
    // in chart order.
    QTest::newRow("money") << Kind::Money << u"营业年消费明细表"_s << u"总计(元):"_s
                           << u"MemberDeposit"_s << u"12.50"_s << u"100.00"_s
                           << QStringList{u"会员存款"_s, u"计次充值金额"_s, u"非会员计次消费金额"_s,
                                          u"会员消费金额"_s, u"非会员消费金额"_s};
    // The MemberCTime footer reads 3 for 2014 and 5 for 2013; three series.
    QTest::newRow("counts") << Kind::Counts << u"营业年计次消费明细表"_s << u"总计:"_s
                            << u"MemberCTime"_s << u"3"_s << u"5"_s
                            << QStringList{u"会员充值次数"_s, u"会员消费次数"_s,
                                           u"非会员消费次数"_s};
}

void TestYearlyTableScreen::yearStepsQueryAtOnce()
{
    QFETCH(Kind, kind);
    QFETCH(QString, title);
    QFETCH(QString, footerLabel);
    QFETCH(QString, field);
    QFETCH(QString, sum2014);
    QFETCH(QString, sum2013);
    QFETCH(QStringList, series);

    {
        YearlyTableScreen screen(m_home->context(), kind);
        QCOMPARE(screen.windowTitle(), title);
        auto* year = CHILD(QLineEdit, screen, u"yearLineEdit"_s);
        auto* frame = CHILD(QGroupBox, screen, u"yearGroupBox"_s);
        QVERIFY(year->isReadOnly());
        QCOMPARE(year->text(), u"2014"_s);
        QCOMPARE(frame->title(), u" 2014年 "_s);
        QVERIFY(CHILD(QPushButton, screen, u"queryPushButton"_s)->isDefault());
        QCOMPARE(CHILD(QPushButton, screen, u"exitPushButton"_s)->text(), u"退  出(&E)"_s);
        DataGrid* grid = screen.grid();
        // Grid and chart stay empty until the first query.
        QCOMPARE(grid->rowCount(), 0);
        QCOMPARE(screen.chart()->seriesCount(), 0);

        CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
        QCOMPARE(grid->rowCount(), 12);
        QCOMPARE(grid->value(0, u"Months"_s).toString(), u"1月份"_s);
        QCOMPARE(grid->value(11, u"Months"_s).toString(), u"12月份"_s);
        QCOMPARE(grid->footerText(u"Months"_s), footerLabel);
        QCOMPARE(grid->footerText(field), sum2014);
        QCOMPARE(screen.chart()->categories().size(), 12);
        QCOMPARE(screen.chart()->categories().first(), u"1月份"_s);
        QCOMPARE(screen.chart()->seriesNames(), series);
        // One scratch row per month.
        QCOMPARE(scratchRows(kind), qint64(12));

        // Each step runs the query for the new year and captions the frame.
        CHILD(QPushButton, screen, u"previousPushButton"_s)->click();
        QCOMPARE(year->text(), u"2013"_s);
        QCOMPARE(frame->title(), u" 2013年 "_s);
        QCOMPARE(grid->rowCount(), 12);
        QCOMPARE(grid->footerText(field), sum2013);
        QCOMPARE(screen.chart()->seriesCount(), series.size());
        CHILD(QPushButton, screen, u"nextPushButton"_s)->click();
        QCOMPARE(year->text(), u"2014"_s);
        QCOMPARE(frame->title(), u" 2014年 "_s);
        QCOMPARE(grid->footerText(field), sum2014);

        // A year without any activity: twelve rows of zeros, bars of zero.
        CHILD(QPushButton, screen, u"previousPushButton"_s)->click();
        CHILD(QPushButton, screen, u"previousPushButton"_s)->click();
        QCOMPARE(frame->title(), u" 2012年 "_s);
        QCOMPARE(grid->rowCount(), 12);
        // Money footers use two decimals with no leading zero, so an empty year shows .00, while
        // counts show 0.
        QCOMPARE(grid->footerText(field), kind == Kind::Money ? u".00"_s : u"0"_s);
        QCOMPARE(screen.chart()->seriesCount(), series.size());
        QVERIFY(MessageBox::shown().isEmpty());

        // Rejecting empties the scratch table, and destroying the screen at the end of the block
        // leaves it empty too.
        screen.reject();
        QCOMPARE(scratchRows(kind), qint64(0));
    }
    QCOMPARE(scratchRows(kind), qint64(0));
}

void TestYearlyTableScreen::exportsTheMonths()
{
    YearlyTableScreen screen(m_home->context(), Kind::Money);
    CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
    DataGrid* grid = screen.grid();
    // 3000 and 2050 hundredths.
    QCOMPARE(grid->footerText(u"MConsumerMoney"_s), u"30.00"_s);
    QCOMPARE(grid->footerText(u"ConsumerMoney"_s), u"20.50"_s);

    QCOMPARE(grid->exportAction()->text(), u"导出到EXCEL"_s);
    const QHash<QString, XlsxSheet::Cell> cells = exportedCells(grid);
    QCOMPARE(cells.value(u"A1"_s).value, u"月份"_s);
    QCOMPARE(cells.value(u"F1"_s).value, u"非会员消费金额"_s);
    // Headers are on row 1, so May is on row 6; E6 holds member spending of 30, written as a
    // number.
    QCOMPARE(cells.value(u"A6"_s).value, u"5月份"_s);
    QCOMPARE(cells.value(u"E6"_s).value.toDouble(), 30.0);
    QVERIFY(!cells.value(u"E6"_s).isText());
}

void TestYearlyTableScreen::failedFillShowsNothing()
{
    YearlyTableScreen screen(m_home->context(), Kind::Counts);
    CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
    QCOMPARE(screen.grid()->rowCount(), 12);

    // Refuses the June insert so the fill for the previous year fails part way.
    exec(
        u"CREATE TRIGGER stop BEFORE INSERT ON TimeSalesYearList "
        "WHEN NEW.Months = '6月份' BEGIN SELECT RAISE(ABORT, 'injected'); END"_s);
    // Cleared so that only the failure message is counted.
    MessageBox::clearShown();
    CHILD(QPushButton, screen, u"previousPushButton"_s)->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY2(MessageBox::last().text.contains(YearlyTables::failedMessage()),
             qPrintable(MessageBox::last().text));
    // The failed fill clears the grid and chart and leaves no scratch rows.
    QCOMPARE(screen.grid()->rowCount(), 0);
    QCOMPARE(screen.chart()->seriesCount(), 0);
    QCOMPARE(scratchRows(Kind::Counts), qint64(0));
}

void TestYearlyTableScreen::menuEntries()
{
    QStringList captions;
    for (const ScreenEntry& entry : yearlyTableScreens()) {
        captions << entry.caption;
        // Neither entry clears the current member.
        QVERIFY(!entry.clearsMember);
    }
    QCOMPARE(captions, (QStringList{u"营业年消费明细表"_s, u"营业年计次消费明细表"_s}));
}

QTEST_MAIN(TestYearlyTableScreen)
#include "tst_yearly_table_screen.moc"
