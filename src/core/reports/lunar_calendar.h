#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QtGlobal>
#include <array>

// Gregorian dates as Chinese lunar dates, for the lunar years 1990 to 2050.
// Members' birthdays were entered against this table, so it is kept word for
// word even where it departs from the official calendar.
namespace LunarCalendar {

// The numeric text ("2014/4/14", no leap mark) or the display text
// ("农历 2014年4月14", "(闰)" and "初" included).
enum class Rendering { CNYear, CNYearP };

// Day number (days since 1899/12/30) of 1990/01/27, lunar 1990/1/1.
inline constexpr int cstDateOrg = 32900;
inline constexpr int cstCNYearOrg = 1990;
inline constexpr int LastYear = 2050;

// One word per lunar year: bit j-1 makes month j 30 days long; the high
// nibble is the leap month (above 12: a 30-day leap month after month
// nibble & 7, which is then a day shorter). Ten years a line, from 1990.
// clang-format off
inline constexpr std::array<quint16, 61> cstCNTable = {
    0x5F52, 0x0E92, 0x0D26, 0x352E, 0x0A57, 0x8AD6, 0x035A, 0x06D5, 0x5B69, 0x0749,
    0x0693, 0x4A9B, 0x052B, 0x0A5B, 0x2AAE, 0x056A, 0x7DD5, 0x0BA4, 0x0B49, 0x5D53,
    0x0A95, 0x052D, 0x455D, 0x0AB5, 0x9BAA, 0x05D2, 0x0DA5, 0xEEAA, 0x0D4A, 0x0C95,
    0x4A9E, 0x0556, 0x0AD5, 0x2ADA, 0x06D2, 0x6765, 0x0725, 0x064B, 0x5657, 0x0CAB,
    0x055A, 0x356E, 0x0B56, 0xBF52, 0x0B52, 0x0B25, 0xED2B, 0x0A4B, 0x04AB, 0x52BB,
    0x05AD, 0x0B6A, 0x2DAA, 0x0D92, 0x7EA5, 0x0D25, 0x0A55, 0xDA5D, 0x04B6, 0x05B5,
    0x36D6,
};
// clang-format on

// A decoded lunar date; year 0 when the day lies outside the table.
struct LunarDate {
    int year = 0;
    int month = 0;  // 1..12; a leap month carries the number of the month before it
    int day = 0;    // 1..30
    bool leap = false;

    bool isValid() const { return year != 0; }
    static LunarDate fromPacked(quint32 packed);
};

// year × 512 + month × 32 + day, plus 2^21 in a leap month; 0 outside the
// table (before 1990/01/27, after 2051/02/10). The time of day never counts.
quint32 DecodeGregToCNDate(QDate date);
inline quint32 DecodeGregToCNDate(const QDateTime& at)
{
    return DecodeGregToCNDate(at.date());
}
bool isCNLeap(quint32 packed);
LunarDate decode(QDate date);

// "输入越界" outside the table.
QString GregDateToCNStr(QDate date, Rendering rendering);
inline QString GregDateToCNStr(const QDateTime& at, Rendering rendering)
{
    return GregDateToCNStr(at.date(), rendering);
}
inline QString outOfRangeText()
{
    return QStringLiteral("输入越界");
}

// What a year word says, for checks: its length in days and the Gregorian
// date of its first day (invalid outside 1990..2050).
int daysInYear(int lunarYear);
QDate newYearDate(int lunarYear);

}  // namespace LunarCalendar
