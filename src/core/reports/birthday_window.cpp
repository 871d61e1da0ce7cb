/*
 * Builds the day span of the lunar birthday reminder and tests stored birthdays against it.
 * starting() places today's lunar month and day as a date and adds the day count; contains()
 * parses a birthday with monthDay() and places it with placed() in the start's year and the next;
 * monthDayRanges() gives "MM/dd" text ranges for an index search, whose hits contains() then
 * narrows.
 */
#include "core/reports/birthday_window.h"

#include "core/reports/lunar_calendar.h"

namespace {

QString monthDayText(QDate date)
{
    // Zero-padded, so within one year text order is date order: "03/05" sorts before "12/01".
    return date.toString(QStringLiteral("MM/dd"));
}

// A range ending on February's last day also takes the stored 02/29 and
// 02/30, which count as that day.
QString widenedEnd(QDate end)
{
    // In 2023 the end 02/28 becomes "02/30"; in 2024 the end 02/29 becomes "02/30" as well.
    if (end.month() == 2 && end.day() == end.daysInMonth()) {
        return QStringLiteral("02/30");
    }
    return monthDayText(end);
}

bool allDigits(QStringView text)
{
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return !text.isEmpty();
}

}  // namespace

std::optional<BirthdayWindow> BirthdayWindow::starting(QDate today, qint64 days)
{
    const LunarCalendar::LunarDate lunar = LunarCalendar::decode(today);
    if (!lunar.isValid() || days < 0) {
        return std::nullopt;
    }
    // The numbers, not the numeric text: a leap month reads as its ordinary
    // month, lunar 2/30 as the last day of February.
    const QDate start = placed(lunar.year, lunar.month, lunar.day);
    // An end beyond QDate's range comes back invalid; that end, and any end past 9999/12/31, is
    // clamped to 9999/12/31.
    QDate end = start.addDays(days);
    const QDate last(9999, 12, 31);
    if (!end.isValid() || end > last) {
        end = last;
    }
    return BirthdayWindow(start, end);
}

std::optional<std::pair<int, int>> BirthdayWindow::monthDay(const QString& birthday)
{
    // yyyy/MM/dd as the card-issue screen stores it.
    if (birthday.size() != 10 || birthday.at(4) != QLatin1Char('/') ||
        birthday.at(7) != QLatin1Char('/')) {
        return std::nullopt;
    }
    const QStringView text(birthday);
    if (!allDigits(text.mid(0, 4)) || !allDigits(text.mid(5, 2)) || !allDigits(text.mid(8, 2))) {
        return std::nullopt;
    }
    const int month = text.mid(5, 2).toInt();
    const int day = text.mid(8, 2).toInt();
    if (month < 1 || month > 12 || day < 1) {
        return std::nullopt;
    }
    // February allows 30, so stored 02/29 and lunar 02/30 both read; other months take their
    // length in 2000, so "1980/04/31" is refused.
    const int longest = month == 2 ? 30 : QDate(2000, month, 1).daysInMonth();
    if (day > longest) {
        return std::nullopt;
    }
    return std::make_pair(month, day);
}

QDate BirthdayWindow::placed(int year, int month, int day)
{
    const QDate first(year, month, 1);
    // Month must be 1..12. placed(2023, 2, 30) gives 2023/02/28; placed(2024, 2, 30) gives
    // 2024/02/29.
    return QDate(year, month, qMin(day, first.daysInMonth()));
}

bool BirthdayWindow::contains(const QString& birthday) const
{
    const std::optional<std::pair<int, int>> md = monthDay(birthday);
    if (!md) {
        return false;
    }
    // A start of 2023/12/20 with 30 days ends on 2024/01/19: "1985/01/05" placed in 2023 falls
    // before the start, but placed in 2024 it falls inside.
    for (const int year : {m_start.year(), m_start.year() + 1}) {
        const QDate candidate = placed(year, md->first, md->second);
        if (candidate >= m_start && candidate <= m_end) {
            return true;
        }
    }
    return false;
}

QList<std::pair<QString, QString>> BirthdayWindow::monthDayRanges() const
{
    const QString from = monthDayText(m_start);
    // A year or more: every day of the year.
    if (m_end >= m_start.addYears(1).addDays(-1)) {
        return {{QStringLiteral("01/01"), QStringLiteral("12/31")}};
    }
    if (m_end.year() == m_start.year()) {
        return {{from, widenedEnd(m_end)}};
    }
    // The window crosses the year end, so it splits into the rest of the start's year and the head
    // of the next.
    return {{from, QStringLiteral("12/31")}, {QStringLiteral("01/01"), widenedEnd(m_end)}};
}
