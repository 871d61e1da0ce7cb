/*
 * Builds the fixed date and time texts and the time-stamp serials by joining zero-padded fields by
 * hand, and reads the display shapes back strictly. The private helpers padded, compactDate,
 * compactTime and stamp feed both the shown texts and the serials. Each parser checks the length
 * and the separators' places, reads every field with digitsAt, then lets QDate or QTime refuse
 * impossible values; parseDateTime splits its text at the fixed offsets and reuses the other two
 * parsers.
 */
#include "core/common/date_texts.h"

namespace DateTexts {

using namespace Qt::StringLiterals;

namespace {

QString padded(int value, int width)
{
    // rightJustified only pads, never cuts, so a number wider than width is kept whole.
    return QString::number(value).rightJustified(width, u'0');
}

// Reads the ASCII digits text[from, from + count); -1 when any is not a digit.
int digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    // Callers check the text's length first, so the range stays inside it; four digits at most, so
    // value cannot overflow.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

QString compactDate(QDate date, bool fullYear)
{
    // Two-digit years keep only the last two digits: 2014 gives 14, and 2005 gives 5, padded to
    // 05.
    const int year = fullYear ? date.year() : date.year() % 100;
    return padded(year, fullYear ? 4 : 2) + padded(date.month(), 2) + padded(date.day(), 2);
}

QString compactTime(QTime time)
{
    return padded(time.hour(), 2) + padded(time.minute(), 2) + padded(time.second(), 2);
}

QString stamp(const QDateTime& at, bool fullYear)
{
    return compactDate(at.date(), fullYear) + compactTime(at.time());
}

}  // namespace

QString dateText(QDate date)
{
    return padded(date.year(), 4) + u'/' + padded(date.month(), 2) + u'/' + padded(date.day(), 2);
}

QString timeText(QTime time)
{
    return padded(time.hour(), 2) + u':' + padded(time.minute(), 2) + u':' +
           padded(time.second(), 2);
}

QString dateTimeText(const QDateTime& at)
{
    return dateText(at.date()) + u' ' + timeText(at.time());
}

std::optional<QDate> parseDate(QStringView text)
{
    if (text.size() != 10 || text[4] != u'/' || text[7] != u'/')
        return std::nullopt;
    const int year = digitsAt(text, 0, 4);
    const int month = digitsAt(text, 5, 2);
    const int day = digitsAt(text, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    // The digits alone do not prove a real date: 2014/02/30 passes digitsAt but is invalid here.
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QTime> parseTime(QStringView text)
{
    if (text.size() != 8 || text[2] != u':' || text[5] != u':')
        return std::nullopt;
    const int hour = digitsAt(text, 0, 2);
    const int minute = digitsAt(text, 3, 2);
    const int second = digitsAt(text, 6, 2);
    if (hour < 0 || minute < 0 || second < 0)
        return std::nullopt;
    // "24:00:00" reaches this check with hour 24, which isValid refuses.
    if (!QTime::isValid(hour, minute, second))
        return std::nullopt;
    return QTime(hour, minute, second);
}

std::optional<QDateTime> parseDateTime(QStringView text)
{
    // Ten date characters, a space and eight time characters make 19; sliced(11) starts just after
    // the space.
    if (text.size() != 19 || text[10] != u' ')
        return std::nullopt;
    const auto date = parseDate(text.first(10));
    const auto time = parseTime(text.sliced(11));
    if (!date || !time)
        return std::nullopt;
    QDateTime at(*date, *time);
    if (!at.isValid())
        return std::nullopt;
    return at;
}

QString saleSerial(const QDateTime& at)
{
    // At 2014/05/12 08:03:09 this gives CP20140512080309.
    return u"CP"_s + stamp(at, true);
}
QString countSaleSerial(const QDateTime& at)
{
    return u"TCP"_s + stamp(at, true);
}
QString shiftSerial(const QDateTime& at)
{
    return u"GZ"_s + stamp(at, true);
}
QString timeStamp(const QDateTime& at)
{
    return stamp(at, true);
}
QString stockInCode(const QDateTime& at)
{
    // The short year drops two digits: the same moment gives RK140512080309.
    return u"RK"_s + stamp(at, false);
}
QString stockOutCode(const QDateTime& at)
{
    return u"CK"_s + stamp(at, false);
}
QString returnCode(const QDateTime& at)
{
    return u"TH"_s + stamp(at, false);
}
QString productCode(const QDateTime& at)
{
    return u"P"_s + stamp(at, false);
}

}  // namespace DateTexts
