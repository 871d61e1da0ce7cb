/*
 * Qt data-driven tests for DateTexts, which writes and reads fixed date and time texts and builds
 * prefixed serial codes from a Clock. Formatting must give zero-padded year/month/day and 24-hour
 * hour:minute:second fields joined by one blank. Parsing must accept exactly that shape and reject
 * any other, as well as impossible dates and times. The serial functions take a Clock so that a
 * FixedClock can pin the instant. SerialFn wraps them so one data table can carry every serial
 * kind, and the last two tests check that milliseconds and the default QLocale leave the output
 * unchanged.
 */
#include <QLocale>
#include <QTest>
#include <functional>

#include "core/common/clock.h"
#include "core/common/date_texts.h"

using namespace Qt::StringLiterals;

using SerialFn = std::function<QString(const Clock&)>;
// Registering SerialFn lets QTest use it as a column type; addColumn<SerialFn> depends on it.
Q_DECLARE_METATYPE(SerialFn)

class TestDateTexts : public QObject {
    Q_OBJECT

private slots:
    void format_data();
    void format();
    void parseDate_data();
    void parseDate();
    void parseTime_data();
    void parseTime();
    void parseDateTime_data();
    void parseDateTime();
    void serials_data();
    void serials();
    void sameSecondSameSerial();
    void systemLocaleIgnored();
};

void TestDateTexts::format_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("dateTime");

    // Single-digit month, day, hour, minute and second show that every field is padded to two
    // digits.
    QTest::newRow("padded fields") << QDateTime(QDate(2014, 5, 2), QTime(9, 5, 7))
                                   << u"2014/05/02"_s << u"09:05:07"_s << u"2014/05/02 09:05:07"_s;
    QTest::newRow("end of year") << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))
                                 << u"1999/12/31"_s << u"23:59:59"_s << u"1999/12/31 23:59:59"_s;
    // 2020 is a leap year, so 29 February is valid, and midnight must be written as 00:00:00.
    QTest::newRow("midnight") << QDateTime(QDate(2020, 2, 29), QTime(0, 0)) << u"2020/02/29"_s
                              << u"00:00:00"_s << u"2020/02/29 00:00:00"_s;
}

void TestDateTexts::format()
{
    QFETCH(QDateTime, at);
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QString, dateTime);

    // dateText and timeText format the date and time parts alone; dateTimeText must equal them
    // joined by one blank, as each row's third text shows.
    QCOMPARE(DateTexts::dateText(at.date()), date);
    QCOMPARE(DateTexts::timeText(at.time()), time);
    QCOMPARE(DateTexts::dateTimeText(at), dateTime);
    // What is written reads back.
    QCOMPARE(DateTexts::parseDateTime(dateTime), at);
}

void TestDateTexts::parseDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");

    QTest::newRow("plain") << u"2014/05/12"_s << QDate(2014, 5, 12);
    QTest::newRow("leap day") << u"2016/02/29"_s << QDate(2016, 2, 29);
    // A field must have its full width, so a month written as 5 is refused even though the date
    // exists.
    QTest::newRow("unpadded month") << u"2014/5/12"_s << QDate();
    // The trailing blank keeps this text at ten characters, so a length check alone would pass it;
    // the unpadded day must cause the refusal.
    QTest::newRow("unpadded day") << u"2014/05/2 "_s << QDate();
    QTest::newRow("dashes") << u"2014-05-12"_s << QDate();
    QTest::newRow("no such day") << u"2014/02/30"_s << QDate();
    QTest::newRow("not a leap year") << u"2015/02/29"_s << QDate();
    QTest::newRow("month 13") << u"2014/13/01"_s << QDate();
    QTest::newRow("day 0") << u"2014/01/00"_s << QDate();
    // QDate has no year 0, so 0000/01/01 cannot give a date.
    QTest::newRow("year 0") << u"0000/01/01"_s << QDate();
    // The text has the right length and shape, so a sign where a digit belongs must itself be
    // refused.
    QTest::newRow("sign in field") << u"2014/+5/12"_s << QDate();
    QTest::newRow("trailing text") << u"2014/05/12 "_s << QDate();
    QTest::newRow("empty") << QString() << QDate();
    // U+FF12 is a full-width digit; only ASCII digits count.
    QTest::newRow("full-width digit") << u"2014/05/1\uFF12"_s << QDate();
}

void TestDateTexts::parseDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);

    const auto parsed = DateTexts::parseDate(text);
    // An invalid expected QDate marks a row that must fail, so has_value must match isValid, and
    // the value is compared only when parsing succeeded.
    QCOMPARE(parsed.has_value(), date.isValid());
    if (parsed)
        QCOMPARE(*parsed, date);
}

void TestDateTexts::parseTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");

    QTest::newRow("plain") << u"09:05:07"_s << QTime(9, 5, 7);
    QTest::newRow("last second") << u"23:59:59"_s << QTime(23, 59, 59);
    // Hours run from 00 to 23 and minutes from 00 to 59, so 24:00:00 and 12:60:00 are refused.
    QTest::newRow("hour 24") << u"24:00:00"_s << QTime();
    QTest::newRow("minute 60") << u"12:60:00"_s << QTime();
    QTest::newRow("unpadded") << u"9:05:07"_s << QTime();
    QTest::newRow("no seconds") << u"09:05"_s << QTime();
    QTest::newRow("dots") << u"09.05.07"_s << QTime();
}

void TestDateTexts::parseTime()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);

    const auto parsed = DateTexts::parseTime(text);
    QCOMPARE(parsed.has_value(), time.isValid());
    if (parsed)
        QCOMPARE(*parsed, time);
}

void TestDateTexts::parseDateTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("at");

    QTest::newRow("plain") << u"2014/05/12 09:05:07"_s
                           << QDateTime(QDate(2014, 5, 12), QTime(9, 5, 7));
    QTest::newRow("date only") << u"2014/05/12"_s << QDateTime();
    QTest::newRow("T separator") << u"2014/05/12T09:05:07"_s << QDateTime();
    // The date and time must be joined by exactly one blank; two blanks before an unpadded hour is
    // refused.
    QTest::newRow("two blanks") << u"2014/05/12  9:05:07"_s << QDateTime();
    QTest::newRow("bad date") << u"2014/02/30 09:05:07"_s << QDateTime();
    QTest::newRow("bad time") << u"2014/05/12 09:05:60"_s << QDateTime();
}

void TestDateTexts::parseDateTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, at);

    const auto parsed = DateTexts::parseDateTime(text);
    QCOMPARE(parsed.has_value(), at.isValid());
    if (parsed)
        QCOMPARE(*parsed, at);
}

void TestDateTexts::serials_data()
{
    QTest::addColumn<SerialFn>("serial");
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("expected");

    const QDateTime may(QDate(2014, 5, 12), QTime(9, 5, 7));
    const QDateTime newYear(QDate(2009, 1, 1), QTime(0, 0, 0));
    // row takes a plain function pointer so each DateTexts function of type QString(const Clock&)
    // can be passed by name and wrapped in SerialFn.
    auto row = [](const char* name, QString (*fn)(const Clock&), const QDateTime& at,
                  const QString& expected) {
        QTest::newRow(name) << SerialFn(fn) << at << expected;
    };
    // The sale serial is CP followed by a 14-digit year-to-second stamp: 2014-05-12 09:05:07 gives
    // CP20140512090507.
    row("sale", DateTexts::saleSerial, may, u"CP20140512090507"_s);
    row("count sale", DateTexts::countSaleSerial, may, u"TCP20140512090507"_s);
    row("shift", DateTexts::shiftSerial, may, u"GZ20140512090507"_s);
    row("time stamp", DateTexts::timeStamp, may, u"20140512090507"_s);
    // Stock, return and product codes use a two-digit year, so the same instant gives
    // RK140512090507, without the leading 20.
    row("stock in", DateTexts::stockInCode, may, u"RK140512090507"_s);
    row("stock out", DateTexts::stockOutCode, may, u"CK140512090507"_s);
    row("return", DateTexts::returnCode, may, u"TH140512090507"_s);
    row("product", DateTexts::productCode, may, u"P140512090507"_s);
    // The new-year rows check that 2009 keeps its zero in the two-digit form, giving 09 rather
    // than 9, and that midnight gives 000000.
    row("sale at new year", DateTexts::saleSerial, newYear, u"CP20090101000000"_s);
    row("stock in two-digit year", DateTexts::stockInCode, newYear, u"RK090101000000"_s);
    row("product two-digit year", DateTexts::productCode, newYear, u"P090101000000"_s);
}

void TestDateTexts::serials()
{
    QFETCH(SerialFn, serial);
    QFETCH(QDateTime, at);
    QFETCH(QString, expected);

    // FixedClock reports the row's instant as now, so each serial is repeatable.
    const FixedClock clock(at);
    QCOMPARE(serial(clock), expected);
}

void TestDateTexts::sameSecondSameSerial()
{
    // Two instants 800 ms apart in the same second must give the same serial because milliseconds
    // are not in the stamp. Advancing one second then changes the final 07 to 08.
    FixedClock clock(QDateTime(QDate(2014, 5, 12), QTime(9, 5, 7, 100)));
    const QString first = DateTexts::saleSerial(clock);
    clock.set(QDateTime(QDate(2014, 5, 12), QTime(9, 5, 7, 900)));
    QCOMPARE(DateTexts::saleSerial(clock), first);
    clock.advanceSeconds(1);
    QCOMPARE(DateTexts::saleSerial(clock), u"CP20140512090508"_s);
}

void TestDateTexts::systemLocaleIgnored()
{
    // Arabic uses its own digits; serials and stored texts must not.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    const FixedClock clock(QDateTime(QDate(2014, 5, 12), QTime(9, 5, 7)));
    const QString serial = DateTexts::saleSerial(clock);
    const QString text = DateTexts::dateTimeText(clock.now());
    QLocale::setDefault(saved);

    QCOMPARE(serial, u"CP20140512090507"_s);
    QCOMPARE(text, u"2014/05/12 09:05:07"_s);
}

QTEST_GUILESS_MAIN(TestDateTexts)
#include "tst_date_texts.moc"
