/*
 * Converts Gregorian dates to lunar dates by walking the year table. DecodeGregToCNDate counts
 * days from cstDateOrg. It lets forEachMonth step through each year word's months, subtracting
 * their lengths until the remaining offset falls inside one month. It then packs year, month, day
 * and leap flag into one integer. decode() and GregDateToCNStr() unpack that integer with
 * LunarDate::fromPacked; daysInYear() and newYearDate() reuse forEachMonth to measure whole years.
 */
#include "core/reports/lunar_calendar.h"

namespace LunarCalendar {

namespace {

// year × 512 fills bits 9 to 20 (the 0xFFF mask below), so bit 21 is free for the leap mark.
constexpr quint32 LeapFlag = 1u << 21;
// Offsets above this lie past the table (2051/02/11 on).
constexpr qint64 TableDays = 22295;

qint64 dayNumber(QDate date)
{
    // Same day zero as cstDateOrg: 1899/12/31 is day 1.
    static const qint64 origin = QDate(1899, 12, 30).toJulianDay();
    return date.toJulianDay() - origin;
}

// The months of one year in order, leap month included: {month, days, leap}.
struct Month {
    int number;
    int days;
    bool leap;
};

// visit returns true to stop the walk, and forEachMonth then returns true; a leap month is visited
// right after its ordinary month. A high nibble of 13 gives leap month 13 & 7 = 5, which is 30
// days long.
template <typename Visit>
bool forEachMonth(quint16 word, Visit&& visit)
{
    int leapMonth = word >> 12;
    int bigLeap = 0;
    if (leapMonth > 12) {
        leapMonth &= 7;
        bigLeap = 1;
    }
    for (int month = 1; month <= 12; ++month) {
        const int bit = (word >> (month - 1)) & 1;
        // 29 or 30 days from the month's bit, with one day fewer for the ordinary month before a
        // 30-day leap month.
        const int days = 29 + bit - (month == leapMonth ? bigLeap : 0);
        if (visit(Month{month, days, false})) {
            return true;
        }
        if (month == leapMonth && visit(Month{month, 29 + bigLeap, true})) {
            return true;
        }
    }
    return false;
}

QString yearText(int year)
{
    // Digit by digit in the old code; for these years the plain number.
    return year == 0 ? QString() : QString::number(year);
}

QString dayText(int day, Rendering rendering)
{
    // Only the display rendering marks days 1 to 10: day 5 reads "初5".
    if (rendering == Rendering::CNYearP && day <= 10) {
        return QStringLiteral("初") + QString::number(day);
    }
    return QString::number(day);
}

}  // namespace

LunarDate LunarDate::fromPacked(quint32 packed)
{
    if (packed == 0) {
        return {};
    }
    // Inverse of the packing: 2014/4/14 packs to 2014 × 512 + 4 × 32 + 14 = 1031310 and unpacks to
    // the same three numbers.
    return {static_cast<int>((packed >> 9) & 0xFFF), static_cast<int>((packed >> 5) & 0xF),
            static_cast<int>(packed & 0x1F), (packed & LeapFlag) != 0};
}

quint32 DecodeGregToCNDate(QDate date)
{
    if (!date.isValid()) {
        return 0;
    }
    qint64 offset = dayNumber(date) - cstDateOrg;
    if (offset < 0 || offset > TableDays) {
        return 0;
    }
    quint32 found = 0;
    for (int i = 0; i < static_cast<int>(cstCNTable.size()) && found == 0; ++i) {
        const quint32 year = static_cast<quint32>(cstCNYearOrg + i);
        forEachMonth(cstCNTable[static_cast<size_t>(i)], [&](const Month& month) {
            // Offset 0 is the month's first day, so the day is offset + 1.
            if (offset < month.days) {
                found = year * 512 + static_cast<quint32>(month.number) * 32 +
                        static_cast<quint32>(offset) + 1 + (month.leap ? LeapFlag : 0);
                return true;
            }
            offset -= month.days;
            return false;
        });
    }
    return found;
}

bool isCNLeap(quint32 packed)
{
    return (packed & LeapFlag) != 0;
}

LunarDate decode(QDate date)
{
    return LunarDate::fromPacked(DecodeGregToCNDate(date));
}

QString GregDateToCNStr(QDate date, Rendering rendering)
{
    const quint32 packed = DecodeGregToCNDate(date);
    if (packed == 0) {
        return outOfRangeText();
    }
    const LunarDate lunar = LunarDate::fromPacked(packed);
    if (rendering == Rendering::CNYear) {
        return yearText(lunar.year) + QLatin1Char('/') + QString::number(lunar.month) +
               QLatin1Char('/') + QString::number(lunar.day);
    }
    return QStringLiteral("农历 ") + yearText(lunar.year) + QStringLiteral("年") +
           QString::number(lunar.month) + QStringLiteral("月") +
           (isCNLeap(packed) ? QStringLiteral("(闰)") : QString()) + dayText(lunar.day, rendering);
}

int daysInYear(int lunarYear)
{
    if (lunarYear < cstCNYearOrg || lunarYear > LastYear) {
        return 0;
    }
    int days = 0;
    forEachMonth(cstCNTable[static_cast<size_t>(lunarYear - cstCNYearOrg)],
                 [&days](const Month& month) {
                     days += month.days;
                     return false;
                 });
    return days;
}

QDate newYearDate(int lunarYear)
{
    if (lunarYear < cstCNYearOrg || lunarYear > LastYear) {
        return {};
    }
    qint64 day = cstDateOrg;
    for (int year = cstCNYearOrg; year < lunarYear; ++year) {
        day += daysInYear(year);
    }
    // newYearDate(1990) adds no years and gives 1990/01/27.
    return QDate(1899, 12, 30).addDays(day);
}

}  // namespace LunarCalendar
