/*
 * Tests YearQueryBar. setYear() and setYearRange() keep the shown year clamped to the range. The
 * previous and next buttons step the year before they emit queryRequested. The bar has a read-only
 * year field, fixed label and button texts, and query and exit buttons that each emit only their
 * own signal. Widgets are found by object name through CHILD, which ends the test on a miss.
 */
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <limits>

#include "gui/widgets/year_query_bar.h"
#include "support/gui/child.h"

using namespace Qt::StringLiterals;

class TestYearQueryBar : public QObject {
    Q_OBJECT

private slots:
    void keepsTheYearInRange_data();
    void keepsTheYearInRange();
    void stepsAskForTheQuery_data();
    void stepsAskForTheQuery();
    void buttonsAndTexts();
};

void TestYearQueryBar::keepsTheYearInRange_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("shown");

    // The range from -INT_MAX to INT_MAX leaves any ordinary year unclamped.
    const int open = std::numeric_limits<int>::max();
    QTest::newRow("open range") << -open << open << 12 << u"12"_s;
    QTest::newRow("inside") << 1900 << 9999 << 2014 << u"2014"_s;
    QTest::newRow("first") << 1900 << 9999 << 1900 << u"1900"_s;
    // Out of range years are clamped, not rejected: 1899 shows as 1900 and 10000 as 9999.
    QTest::newRow("before") << 1900 << 9999 << 1899 << u"1900"_s;
    QTest::newRow("after") << 1900 << 9999 << 10000 << u"9999"_s;
}

void TestYearQueryBar::keepsTheYearInRange()
{
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, year);
    QFETCH(QString, shown);

    YearQueryBar bar;
    bar.setYearRange(first, last);
    bar.setYear(year);
    QCOMPARE(CHILD(QLineEdit, bar, u"yearLineEdit"_s)->text(), shown);
    QCOMPARE(bar.year(), shown.toInt());

    // A range set later pulls the shown year in as well.
    bar.setYearRange(2000, 2001);
    // For example, "inside" shows 2014 and is pulled down to 2001, while "open range" shows 12 and
    // is raised to 2000.
    QCOMPARE(bar.year(), std::clamp(shown.toInt(), 2000, 2001));
}

void TestYearQueryBar::stepsAskForTheQuery_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("after");

    QTest::newRow("previous") << 2014 << u"previousPushButton"_s << 2013;
    QTest::newRow("next") << 2014 << u"nextPushButton"_s << 2015;
    // At an end the year stays, and the query still runs.
    QTest::newRow("previous at first") << 1900 << u"previousPushButton"_s << 1900;
    QTest::newRow("next at last") << 9999 << u"nextPushButton"_s << 9999;
}

void TestYearQueryBar::stepsAskForTheQuery()
{
    QFETCH(int, year);
    QFETCH(QString, button);
    QFETCH(int, after);

    YearQueryBar bar;
    bar.setYearRange(1900, 9999);
    bar.setYear(year);
    QSignalSpy queries(&bar, &YearQueryBar::queryRequested);
    // The lambda records the year at the moment the signal fires, to check the order of stepping
    // and asking.
    int seen = 0;
    // The year is already moved when the query is asked for.
    connect(&bar, &YearQueryBar::queryRequested, this, [&] { seen = bar.year(); });
    CHILD(QPushButton, bar, button)->click();
    QCOMPARE(queries.size(), 1);
    QCOMPARE(seen, after);
    QCOMPARE(CHILD(QLineEdit, bar, u"yearLineEdit"_s)->text(), QString::number(after));
}

void TestYearQueryBar::buttonsAndTexts()
{
    QDialog dialog;
    // The bar is parented to a dialog so that the default-button setting takes effect there.
    auto* bar = new YearQueryBar(&dialog);
    QSignalSpy queries(bar, &YearQueryBar::queryRequested);
    QSignalSpy exits(bar, &YearQueryBar::exitRequested);

    QVERIFY(CHILD(QLineEdit, *bar, u"yearLineEdit"_s)->isReadOnly());
    QCOMPARE(bar->findChild<QLabel*>()->text(), u"年份："_s);
    QCOMPARE(CHILD(QPushButton, *bar, u"previousPushButton"_s)->text(), u"上一年"_s);
    QCOMPARE(CHILD(QPushButton, *bar, u"nextPushButton"_s)->text(), u"下一年"_s);
    auto* query = CHILD(QPushButton, *bar, u"queryPushButton"_s);
    auto* quit = CHILD(QPushButton, *bar, u"exitPushButton"_s);
    QCOMPARE(query->text(), u"查  询(&Q)"_s);
    QCOMPARE(quit->text(), u"退  出(&E)"_s);
    // As the dialog's default button, query is the one that Enter in the dialog would press.
    QVERIFY(query->isDefault());

    query->click();
    QCOMPARE(queries.size(), 1);
    QCOMPARE(exits.size(), 0);
    quit->click();
    QCOMPARE(exits.size(), 1);
    // Pressing exit leaves the query count at one.
    QCOMPARE(queries.size(), 1);
}

QTEST_MAIN(TestYearQueryBar)
#include "tst_year_query_bar.moc"
