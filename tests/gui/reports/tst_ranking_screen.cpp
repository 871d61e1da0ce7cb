/*
 * Checks the ranking screens, which sum sales or member records over a date range into a scratch
 * table, list them in a grid with a footer and draw the leading entries as a bar chart. init
 * builds a fresh installation and clears the message log for each test. The tests cover the
 * defaults, the order, sums and formats of the product ranking, the export, the emptying of the
 * scratch table on closing, and what a failed fill leaves behind.
 */
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "gui/reports/ranking_screen.h"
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

class TestRankingScreen : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_home = std::make_unique<TempInstallation>();
        QVERIFY(m_home->isValid());
        // Clears earlier message boxes so each test sees only its own.
        MessageBox::clearShown();
    }
    void cleanup() { m_home.reset(); }

    void menuEntries()
    {
        QStringList captions;
        for (const ScreenEntry& entry : rankingScreens()) {
            captions << entry.caption;
        }
        // The list comparison checks the menu order as well.
        QCOMPARE(captions,
                 QStringList({u"会员消费排行榜"_s, u"会员存款排行榜"_s, u"商品销售排行榜"_s}));
    }

    void opensOnDefaults()
    {
        RankingScreen screen(RankingKind::MemberDeposits, m_home->context());
        QCOMPARE(screen.windowTitle(), u"会员存款排行榜"_s);
        QCOMPARE(CHILD(QLabel, screen, u"headerLabel"_s)->text(), u"会员存款排行榜"_s);
        // Today is 2014/05/12 in the installation's clock.
        QCOMPARE(CHILD(QDateEdit, screen, u"fromDateEdit"_s)->date(), QDate(2014, 2, 12));
        // The range runs three months back from today.
        QCOMPARE(CHILD(QDateEdit, screen, u"toDateEdit"_s)->date(), QDate(2014, 5, 12));
        auto* query = CHILD(QPushButton, screen, u"queryPushButton"_s);
        QCOMPARE(query->text(), u"查  询(&Q)"_s);
        QVERIFY(query->isDefault());
        QCOMPARE(CHILD(QPushButton, screen, u"returnPushButton"_s)->text(), u"返  回(&E)"_s);
        // Nothing is listed or drawn until the query.
        QCOMPARE(screen.grid()->rowCount(), 0);
        QVERIFY(screen.chart()->categories().isEmpty());
    }

    void productRankingWithFooterChartAndExport()
    {
        QSqlQuery query(m_home->db());
        // UnitPrice in hundredths. P3 is dated before the range and stays out.
        QVERIFY2(query.exec(u"INSERT INTO ConsumerRecordList (ProCode, ProName, MeasurementUnit, "
                            "Qs, UnitPrice, QueryDate) VALUES "
                            "('P1', '可乐', '瓶', 2, 300, '2014/05/02'), "
                            "('P2', '糖', '颗', 1, 50, '2014/05/03'), "
                            "('P1', '可乐', '瓶', 1, 350, '2014/05/12'), "
                            "('P3', '旧货', '件', 9, 900, '2014/01/01')"_s),
                 qPrintable(query.lastError().text()));
        // Twenty-five more products to see the chart stop at twenty.
        for (int i = 0; i < 25; ++i) {
            // Prices cycle 10, 9, 8 by i % 3, so Q0 is among those priced 10.
            QVERIFY(
                query.exec(u"INSERT INTO ConsumerRecordList (ProCode, ProName, "
                           "MeasurementUnit, Qs, UnitPrice, QueryDate) VALUES "
                           "('Q%1', '货%1', '个', 1, %2, '2014/04/01')"_s.arg(i)
                               .arg(10 - i % 3)));
        }

        RankingScreen screen(RankingKind::ProductSales, m_home->context());
        CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
        QVERIFY(MessageBox::shownTexts().isEmpty());
        DataGrid* grid = screen.grid();
        // Rows are P1, P2 and the 25 Q products. P1 merges its two rows: quantity 2 + 1 = 3,
        // aggregate 2 × 300 + 350 = 950.
        QCOMPARE(grid->rowCount(), 27);
        QCOMPARE(grid->value(0, u"ProCode"_s).toString(), u"P1"_s);
        QCOMPARE(grid->value(0, u"Qs"_s).toLongLong(), 3);
        QCOMPARE(grid->value(0, u"Aggregate"_s).toLongLong(), 950);
        // P1 with 950 comes first and 糖 with 50 second.
        QCOMPARE(grid->value(1, u"ProName"_s).toString(), u"糖"_s);
        // The cell shows 50 hundredths as .50, with two decimals and no leading zero.
        QCOMPARE(grid->view()->model()->index(1, 4).data().toString(), u".50"_s);
        QCOMPARE(grid->footerText(u"ProCode"_s), u"记录数:"_s);
        QCOMPARE(grid->footerText(u"ProName"_s), u"27"_s);
        QCOMPARE(grid->footerText(u"MeasurementUnit"_s), u"总计:"_s);
        // The quantity footer is 3 + 1 + 25.
        QCOMPARE(grid->footerText(u"Qs"_s), u"29"_s);
        // 9.50 + 0.50 + 25 products at 0.10, 0.09, 0.08, … = 12.26
        QCOMPARE(grid->footerText(u"Aggregate"_s), u"12.26"_s);

        const QStringList bars = screen.chart()->categories();
        // The chart holds only ChartBars entries, and its first bars follow the top rows of the
        // grid.
        QCOMPARE(bars.size(), RankingScreen::ChartBars);
        QCOMPARE(bars.mid(0, 3), QStringList({u"可乐"_s, u"糖"_s, u"货0"_s}));
        QCOMPARE(screen.chart()->seriesCount(), 1);

        // The header is on row 1, so the 27 data rows fill rows 2 to 28. E2 is 950 hundredths,
        // written as the number 9.5.
        const QHash<QString, XlsxSheet::Cell> cells = exportedCells(grid);
        QCOMPARE(cells.value(u"A1"_s).value, u"商品编号"_s);
        QCOMPARE(cells.value(u"E1"_s).value, u"总计(元)"_s);
        QCOMPARE(cells.value(u"B2"_s).value, u"可乐"_s);
        QCOMPARE(cells.value(u"D2"_s).value, u"3"_s);
        QCOMPARE(cells.value(u"E2"_s).value, u"9.5"_s);
        QVERIFY(!cells.value(u"E2"_s).isText());
        QVERIFY(cells.contains(u"A28"_s));
        QVERIFY(!cells.contains(u"A29"_s));

        // Closing empties the scratch table, whatever was shown.
        QCOMPARE(m_home->scalar(u"SELECT count(*) FROM ProductSaleRanking"_s).toLongLong(), 27);
        CHILD(QPushButton, screen, u"returnPushButton"_s)->click();
        QCOMPARE(m_home->scalar(u"SELECT count(*) FROM ProductSaleRanking"_s).toLongLong(), 0);
    }

    // A failed fill shows the message and an empty grid and chart.
    void failedFillShowsNothing()
    {
        QSqlQuery query(m_home->db());
        // PaidMoney in hundredths, 10.00 and 5.00, giving a footer of 15.00.
        QVERIFY(
            query.exec(u"INSERT INTO ConsumerRecord (MemberCode, MemberName, PaidMoney, "
                       "QueryDate) VALUES ('A1', '张三', 1000, '2014/05/01'), "
                       "('B2', '李四', 500, '2014/05/02')"_s));
        RankingScreen screen(RankingKind::MemberSpending, m_home->context());
        CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
        QCOMPARE(screen.grid()->rowCount(), 2);
        QCOMPARE(screen.grid()->footerText(u"PaidMoney"_s), u"15.00"_s);
        // Member spending bars are labelled with member codes.
        QCOMPARE(screen.chart()->categories(), QStringList({u"A1"_s, u"B2"_s}));

        // The trigger refuses only the B2 row, so the second fill fails part way.
        QVERIFY(
            query.exec(u"CREATE TRIGGER refuse_b2 BEFORE INSERT ON MemberConsumerRanking "
                       "WHEN NEW.MemberCode = 'B2' BEGIN SELECT RAISE(ABORT, 'no'); END"_s));
        CHILD(QPushButton, screen, u"queryPushButton"_s)->click();
        QCOMPARE(MessageBox::shownTexts().size(), 1);
        // One message starts with the failure text. Afterwards the scratch table holds no rows, A1
        // included, and both grid and chart are cleared.
        QVERIFY(MessageBox::shownTexts().constFirst().startsWith(u"对不起, 排行榜生成失败!"_s));
        QCOMPARE(screen.grid()->rowCount(), 0);
        QVERIFY(screen.chart()->categories().isEmpty());
        QCOMPARE(m_home->scalar(u"SELECT count(*) FROM MemberConsumerRanking"_s).toLongLong(), 0);
    }

private:
    // Fresh per test from init.
    std::unique_ptr<TempInstallation> m_home;
};

QTEST_MAIN(TestRankingScreen)
#include "tst_ranking_screen.moc"
