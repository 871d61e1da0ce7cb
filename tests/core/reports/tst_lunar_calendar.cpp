/*
 * Tests the Gregorian-to-lunar conversion over a fixed year table that covers lunar years 1990 to
 * 2050. For each date, the packed number, the leap flag, two text renderings and the decoded
 * LunarDate must agree. Dates outside the table, and invalid dates, pack to 0 and render as 输入越界.
 * The years test compares the table word by word with each year's length and New Year date, and it
 * decodes across the year boundaries. The last test fixes the days where the table, which stored
 * data was entered against, departs from the official calendar.
 */
#include <QTest>

#include "core/reports/lunar_calendar.h"

using namespace Qt::StringLiterals;
using LunarCalendar::Rendering;

class TestLunarCalendar : public QObject {
    Q_OBJECT

private slots:
    void conversions_data();
    void conversions();
    void timeOfDayNeverCounts();
    void renderingOfDaysAndMonths_data();
    void renderingOfDaysAndMonths();
    void years_data();
    void years();
    void departuresFromTheOfficialCalendar_data();
    void departuresFromTheOfficialCalendar();
};

void TestLunarCalendar::conversions_data()
{
    QTest::addColumn<QDate>("date");
    // The packed number is year × 512 + month × 32 + day, plus 1 << 21 for a leap month; the
    // conversions test rebuilds it this way from LunarDate.
    QTest::addColumn<quint32>("packed");
    QTest::addColumn<bool>("leap");
    // Numeric "year/month/day"; it has no leap mark, so leap 6/5 and ordinary 6/5 render alike.
    QTest::addColumn<QString>("numeric");
    QTest::addColumn<QString>("display");

    // The packed value is 2014 × 512 = 1031168, plus 4 × 32 = 128, plus 14, which gives 1031310.
    // Day 14 is shown without the 初 prefix.
    QTest::newRow("2014/05/12") << QDate(2014, 5, 12) << 1031310u << false << u"2014/4/14"_s
                                << u"农历 2014年4月14"_s;
    // 2017 × 512 + 6 × 32 + 5 = 1032901, and adding 1 << 21 (2097152) gives 3130053. The display
    // marks the leap with (闰) after the month and writes day 5 as 初5.
    QTest::newRow("leap 6/5") << QDate(2017, 7, 27) << 3130053u << true << u"2017/6/5"_s
                              << u"农历 2017年6月(闰)初5"_s;
    // The ordinary month 6 ends on 07-22 and leap 6/1 follows on 07-23, so the leap month comes
    // after the ordinary month of the same number.
    QTest::newRow("ordinary 6/29 before the leap month")
        << QDate(2017, 7, 22) << quint32(2017 * 512 + 6 * 32 + 29) << false << u"2017/6/29"_s
        << u"农历 2017年6月29"_s;
    QTest::newRow("leap 6/1") << QDate(2017, 7, 23) << quint32(2017 * 512 + 6 * 32 + 1 + (1 << 21))
                              << true << u"2017/6/1"_s << u"农历 2017年6月(闰)初1"_s;
    // Leap 6/1 on 07-23 to leap 6/30 on 08-21 is 30 days; month 7 starts the next day.
    QTest::newRow("leap 6/30") << QDate(2017, 8, 21)
                               << quint32(2017 * 512 + 6 * 32 + 30 + (1 << 21)) << true
                               << u"2017/6/30"_s << u"农历 2017年6月(闰)30"_s;
    QTest::newRow("7/1 after the leap month")
        << QDate(2017, 8, 22) << quint32(2017 * 512 + 7 * 32 + 1) << false << u"2017/7/1"_s
        << u"农历 2017年7月初1"_s;
    QTest::newRow("leap 11/1 of 2033")
        << QDate(2033, 12, 22) << quint32(2033 * 512 + 11 * 32 + 1 + (1 << 21)) << true
        << u"2033/11/1"_s << u"农历 2033年11月(闰)初1"_s;
    // The table starts on 1990-01-27 (1990/1/1, packed 1990 × 512 + 32 + 1 = 1018913), so the day
    // before it is out of range.
    QTest::newRow("day before the table")
        << QDate(1990, 1, 26) << 0u << false << u"输入越界"_s << u"输入越界"_s;
    QTest::newRow("long before the table")
        << QDate(1900, 1, 1) << 0u << false << u"输入越界"_s << u"输入越界"_s;
    QTest::newRow("first day") << QDate(1990, 1, 27) << 1018913u << false << u"1990/1/1"_s
                               << u"农历 1990年1月初1"_s;
    // The table ends on 2051-02-10, which is lunar 2050/12/29; the next day is out of range.
    QTest::newRow("last day") << QDate(2051, 2, 10) << quint32(2050 * 512 + 12 * 32 + 29) << false
                              << u"2050/12/29"_s << u"农历 2050年12月29"_s;
    QTest::newRow("day after the table")
        << QDate(2051, 2, 11) << 0u << false << u"输入越界"_s << u"输入越界"_s;
    // A null QDate is handled like an out-of-range date, not rejected differently.
    QTest::newRow("invalid date") << QDate() << 0u << false << u"输入越界"_s << u"输入越界"_s;
}

void TestLunarCalendar::conversions()
{
    QFETCH(QDate, date);
    QFETCH(quint32, packed);
    QFETCH(bool, leap);
    QFETCH(QString, numeric);
    QFETCH(QString, display);

    // Checks that the packed, flag, numeric and display forms agree for the same date.
    QCOMPARE(LunarCalendar::DecodeGregToCNDate(date), packed);
    QCOMPARE(LunarCalendar::isCNLeap(packed), leap);
    QCOMPARE(LunarCalendar::GregDateToCNStr(date, Rendering::CNYear), numeric);
    QCOMPARE(LunarCalendar::GregDateToCNStr(date, Rendering::CNYearP), display);

    const LunarCalendar::LunarDate lunar = LunarCalendar::decode(date);
    // A LunarDate is valid exactly when the packed form is nonzero.
    QCOMPARE(lunar.isValid(), packed != 0);
    if (packed != 0) {
        QCOMPARE(
            quint32(lunar.year * 512 + lunar.month * 32 + lunar.day + (lunar.leap ? 1 << 21 : 0)),
            packed);
        QCOMPARE(u"%1/%2/%3"_s.arg(lunar.year).arg(lunar.month).arg(lunar.day), numeric);
    }
}

void TestLunarCalendar::timeOfDayNeverCounts()
{
    const QDate day(2014, 5, 12);
    // The QDateTime overloads ignore the time: the last second and the first minute of a day
    // decode the same.
    QCOMPARE(LunarCalendar::DecodeGregToCNDate(QDateTime(day, QTime(23, 59, 59))),
             LunarCalendar::DecodeGregToCNDate(QDateTime(day, QTime(0, 0))));
    QCOMPARE(LunarCalendar::GregDateToCNStr(QDateTime(day, QTime(23, 59)), Rendering::CNYearP),
             u"农历 2014年4月14"_s);
}

void TestLunarCalendar::renderingOfDaysAndMonths_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("display");
    // 2014: month 1 from 01/31, month 10 from 11/22.
    QTest::newRow("day 10") << QDate(2014, 2, 9) << u"农历 2014年1月初10"_s;
    // Day 11 is written without a prefix.
    QTest::newRow("day 11") << QDate(2014, 2, 10) << u"农历 2014年1月11"_s;
    // The month number is written as digits with no prefix; only the day takes 初.
    QTest::newRow("month 10") << QDate(2014, 11, 22) << u"农历 2014年10月初1"_s;
    // 2015-02-08 comes before the lunar New Year of 2015 (02-19), so the year shown is the lunar
    // year 2014, not the Gregorian one.
    QTest::newRow("month 12, day 20") << QDate(2015, 2, 8) << u"农历 2014年12月20"_s;
}

void TestLunarCalendar::renderingOfDaysAndMonths()
{
    QFETCH(QDate, date);
    QFETCH(QString, display);
    QCOMPARE(LunarCalendar::GregDateToCNStr(date, Rendering::CNYearP), display);
}

// The table word for word, each year's length and New Year as listed.
void TestLunarCalendar::years_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("word");
    QTest::addColumn<int>("days");
    QTest::addColumn<QDate>("newYear");
    QTest::newRow("1990") << 1990 << 0x5F52 << 384 << QDate(1990, 1, 27);
    // 1990's New Year of 01-27 plus its 384 days is 365 + 19 days later, which is 1991-02-15, the
    // next row's New Year.
    QTest::newRow("1991") << 1991 << 0x0E92 << 354 << QDate(1991, 2, 15);
    QTest::newRow("1992") << 1992 << 0x0D26 << 354 << QDate(1992, 2, 4);
    QTest::newRow("1993") << 1993 << 0x352E << 383 << QDate(1993, 1, 23);
    QTest::newRow("1994") << 1994 << 0x0A57 << 355 << QDate(1994, 2, 10);
    QTest::newRow("1995") << 1995 << 0x8AD6 << 384 << QDate(1995, 1, 31);
    QTest::newRow("1996") << 1996 << 0x035A << 354 << QDate(1996, 2, 19);
    QTest::newRow("1997") << 1997 << 0x06D5 << 355 << QDate(1997, 2, 7);
    QTest::newRow("1998") << 1998 << 0x5B69 << 384 << QDate(1998, 1, 28);
    QTest::newRow("1999") << 1999 << 0x0749 << 354 << QDate(1999, 2, 16);
    QTest::newRow("2000") << 2000 << 0x0693 << 354 << QDate(2000, 2, 5);
    QTest::newRow("2001") << 2001 << 0x4A9B << 384 << QDate(2001, 1, 24);
    QTest::newRow("2002") << 2002 << 0x052B << 354 << QDate(2002, 2, 12);
    QTest::newRow("2003") << 2003 << 0x0A5B << 355 << QDate(2003, 2, 1);
    QTest::newRow("2004") << 2004 << 0x2AAE << 384 << QDate(2004, 1, 22);
    QTest::newRow("2005") << 2005 << 0x056A << 354 << QDate(2005, 2, 9);
    QTest::newRow("2006") << 2006 << 0x7DD5 << 385 << QDate(2006, 1, 29);
    QTest::newRow("2007") << 2007 << 0x0BA4 << 354 << QDate(2007, 2, 18);
    QTest::newRow("2008") << 2008 << 0x0B49 << 354 << QDate(2008, 2, 7);
    QTest::newRow("2009") << 2009 << 0x5D53 << 384 << QDate(2009, 1, 26);
    QTest::newRow("2010") << 2010 << 0x0A95 << 354 << QDate(2010, 2, 14);
    QTest::newRow("2011") << 2011 << 0x052D << 354 << QDate(2011, 2, 3);
    QTest::newRow("2012") << 2012 << 0x455D << 384 << QDate(2012, 1, 23);
    QTest::newRow("2013") << 2013 << 0x0AB5 << 355 << QDate(2013, 2, 10);
    QTest::newRow("2014") << 2014 << 0x9BAA << 384 << QDate(2014, 1, 31);
    QTest::newRow("2015") << 2015 << 0x05D2 << 354 << QDate(2015, 2, 19);
    QTest::newRow("2016") << 2016 << 0x0DA5 << 355 << QDate(2016, 2, 8);
    // 2017 and 2033, whose leap months appear in the conversion rows, both last 384 days.
    QTest::newRow("2017") << 2017 << 0xEEAA << 384 << QDate(2017, 1, 28);
    QTest::newRow("2018") << 2018 << 0x0D4A << 354 << QDate(2018, 2, 16);
    QTest::newRow("2019") << 2019 << 0x0C95 << 354 << QDate(2019, 2, 5);
    QTest::newRow("2020") << 2020 << 0x4A9E << 384 << QDate(2020, 1, 25);
    QTest::newRow("2021") << 2021 << 0x0556 << 354 << QDate(2021, 2, 12);
    QTest::newRow("2022") << 2022 << 0x0AD5 << 355 << QDate(2022, 2, 1);
    QTest::newRow("2023") << 2023 << 0x2ADA << 384 << QDate(2023, 1, 22);
    QTest::newRow("2024") << 2024 << 0x06D2 << 354 << QDate(2024, 2, 10);
    QTest::newRow("2025") << 2025 << 0x6765 << 384 << QDate(2025, 1, 29);
    QTest::newRow("2026") << 2026 << 0x0725 << 354 << QDate(2026, 2, 17);
    QTest::newRow("2027") << 2027 << 0x064B << 354 << QDate(2027, 2, 6);
    QTest::newRow("2028") << 2028 << 0x5657 << 384 << QDate(2028, 1, 26);
    QTest::newRow("2029") << 2029 << 0x0CAB << 355 << QDate(2029, 2, 13);
    QTest::newRow("2030") << 2030 << 0x055A << 354 << QDate(2030, 2, 3);
    QTest::newRow("2031") << 2031 << 0x356E << 384 << QDate(2031, 1, 23);
    QTest::newRow("2032") << 2032 << 0x0B56 << 355 << QDate(2032, 2, 11);
    QTest::newRow("2033") << 2033 << 0xBF52 << 384 << QDate(2033, 1, 31);
    QTest::newRow("2034") << 2034 << 0x0B52 << 354 << QDate(2034, 2, 19);
    QTest::newRow("2035") << 2035 << 0x0B25 << 354 << QDate(2035, 2, 8);
    QTest::newRow("2036") << 2036 << 0xED2B << 384 << QDate(2036, 1, 28);
    QTest::newRow("2037") << 2037 << 0x0A4B << 354 << QDate(2037, 2, 15);
    QTest::newRow("2038") << 2038 << 0x04AB << 354 << QDate(2038, 2, 4);
    QTest::newRow("2039") << 2039 << 0x52BB << 384 << QDate(2039, 1, 24);
    QTest::newRow("2040") << 2040 << 0x05AD << 355 << QDate(2040, 2, 12);
    QTest::newRow("2041") << 2041 << 0x0B6A << 355 << QDate(2041, 2, 1);
    QTest::newRow("2042") << 2042 << 0x2DAA << 384 << QDate(2042, 1, 22);
    QTest::newRow("2043") << 2043 << 0x0D92 << 354 << QDate(2043, 2, 10);
    QTest::newRow("2044") << 2044 << 0x7EA5 << 384 << QDate(2044, 1, 30);
    QTest::newRow("2045") << 2045 << 0x0D25 << 354 << QDate(2045, 2, 17);
    QTest::newRow("2046") << 2046 << 0x0A55 << 354 << QDate(2046, 2, 6);
    QTest::newRow("2047") << 2047 << 0xDA5D << 384 << QDate(2047, 1, 26);
    QTest::newRow("2048") << 2048 << 0x04B6 << 354 << QDate(2048, 2, 14);
    QTest::newRow("2049") << 2049 << 0x05B5 << 355 << QDate(2049, 2, 2);
    QTest::newRow("2050") << 2050 << 0x36D6 << 384 << QDate(2050, 1, 23);
}

void TestLunarCalendar::years()
{
    QFETCH(int, year);
    QFETCH(int, word);
    QFETCH(int, days);
    QFETCH(QDate, newYear);

    // The table starts at 1990, so the year minus 1990 indexes it.
    QCOMPARE(int(LunarCalendar::cstCNTable.at(size_t(year - 1990))), word);
    QCOMPARE(LunarCalendar::daysInYear(year), days);
    QCOMPARE(LunarCalendar::newYearDate(year), newYear);
    // The decoder agrees: New Year is 1/1, the day before is the last day
    // of the year before.
    QCOMPARE(LunarCalendar::DecodeGregToCNDate(newYear), quint32(year * 512 + 32 + 1));
    // The eve of 1990 lies before the table, so decoding it gives year 0, which is the invalid
    // value.
    const LunarCalendar::LunarDate eve = LunarCalendar::decode(newYear.addDays(-1));
    QCOMPARE(eve.year, year == 1990 ? 0 : year - 1);
    // New Year plus days − 1 is the last day of the same lunar year, and it falls in month 12.
    const LunarCalendar::LunarDate last = LunarCalendar::decode(newYear.addDays(days - 1));
    QCOMPARE(last.year, year);
    QCOMPARE(last.month, 12);
    // New Year plus days is the next New Year, except after 2050, where it is outside the table
    // and decodes to year 0.
    QCOMPARE(LunarCalendar::decode(newYear.addDays(days)).year, year == 2050 ? 0 : year + 1);
}

// Where the table departs from the official calendar the table wins, since
// stored birthdays were entered against it. Five 30-day runs.
void TestLunarCalendar::departuresFromTheOfficialCalendar_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("table");

    // A day ahead: officially 2022/6/30.
    QTest::newRow("2022/07/28") << QDate(2022, 7, 28) << u"2022/7/1"_s;
    // 07-28 to 08-26 is 30 days, so the table's month 7 of 2022 runs 7/1 to 7/30.
    QTest::newRow("2022/08/26") << QDate(2022, 8, 26) << u"2022/7/30"_s;
    QTest::newRow("2032/03/11") << QDate(2032, 3, 11) << u"2032/2/1"_s;
    // 03-11 to 04-09 is 30 days, so 2032's month 2 has 30 days in the table.
    QTest::newRow("2032/04/09") << QDate(2032, 4, 9) << u"2032/2/30"_s;
    // A day behind.
    QTest::newRow("2032/05/09") << QDate(2032, 5, 9) << u"2032/3/30"_s;
    QTest::newRow("2032/06/07") << QDate(2032, 6, 7) << u"2032/4/29"_s;
    QTest::newRow("2032/07/07") << QDate(2032, 7, 7) << u"2032/5/30"_s;
    // Each check in this run shifts by one day against the official dates.
    QTest::newRow("2032/08/05") << QDate(2032, 8, 5) << u"2032/6/29"_s;
    // Officially leap 3/1.
    QTest::newRow("2050/04/21") << QDate(2050, 4, 21) << u"2050/3/30"_s;
    // 05-20 is 29 days after 04-21 (3/30), so the table's next month is numbered 3 again. The
    // numeric form shows it without a leap mark.
    QTest::newRow("2050/05/20") << QDate(2050, 5, 20) << u"2050/3/29"_s;
}

void TestLunarCalendar::departuresFromTheOfficialCalendar()
{
    QFETCH(QDate, date);
    QFETCH(QString, table);
    QCOMPARE(LunarCalendar::GregDateToCNStr(date, Rendering::CNYear), table);
}

QTEST_GUILESS_MAIN(TestLunarCalendar)
#include "tst_lunar_calendar.moc"
