/*
 * Checks that makeDateRangeEdits puts two named date edits on the given parent: a start three
 * calendar months before the given day and an end on that day, both with calendar popups and the
 * yyyy/MM/dd display format.
 */
#include <QDateEdit>
#include <QTest>
#include <QWidget>

#include "gui/widgets/date_range_edits.h"
#include "support/gui/child.h"

using namespace Qt::StringLiterals;

class TestDateRangeEdits : public QObject {
    Q_OBJECT

private slots:
    void threeMonthsBackToToday_data();
    void threeMonthsBackToToday();
};

void TestDateRangeEdits::threeMonthsBackToToday_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QDate>("from");

    QTest::newRow("mid month") << QDate(2014, 5, 12) << QDate(2014, 2, 12);
    // No 31 February: the last day of that month.
    QTest::newRow("month end") << QDate(2014, 5, 31) << QDate(2014, 2, 28);
    // Both month and year roll back: January 2014 less three months is October 2013.
    QTest::newRow("across the new year") << QDate(2014, 1, 15) << QDate(2013, 10, 15);
}

void TestDateRangeEdits::threeMonthsBackToToday()
{
    QFETCH(QDate, today);
    QFETCH(QDate, from);

    QWidget parent;
    // The day is passed in rather than read from the clock, so each row's expected dates are
    // fixed.
    const DateRangeEdits range = makeDateRangeEdits(&parent, today);
    QCOMPARE(CHILD(QDateEdit, parent, u"fromDateEdit"_s), range.from);
    QCOMPARE(CHILD(QDateEdit, parent, u"toDateEdit"_s), range.to);
    QCOMPARE(range.from->date(), from);
    QCOMPARE(range.to->date(), today);
    for (QDateEdit* date : {range.from, range.to}) {
        QVERIFY(date->calendarPopup());
        QCOMPARE(date->displayFormat(), u"yyyy/MM/dd"_s);
    }
    QCOMPARE(range.to->text(), today.toString(u"yyyy/MM/dd"_s));
}

QTEST_MAIN(TestDateRangeEdits)
#include "tst_date_range_edits.moc"
