#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The days whose lunar birthdays the reminder lists: from today's lunar
// month and day, read as a calendar date S in today's lunar year, to
// E = S + N days on the Gregorian calendar. A birthday's month and day,
// placed in S's year or the next, must fall within [S, E]; so a window
// across the year end finds January birthdays. Pairs a year lacks (2/29 in
// a common year, lunar 2/30) count as the last day of February.
class BirthdayWindow {
public:
    // None when today lies outside the lunar table.
    static std::optional<BirthdayWindow> starting(QDate today, qint64 days);

    QDate start() const { return m_start; }
    QDate end() const { return m_end; }

    // A stored birthday, "yyyy/MM/dd"; false for an empty or unreadable one.
    bool contains(const QString& birthday) const;

    // "MM/dd" ranges (inclusive) of the stored texts that may lie in the
    // window, for an index on the month and day; exact only with contains().
    QList<std::pair<QString, QString>> monthDayRanges() const;

    // Month and day of a stored birthday, or none ("1980/02/30" reads).
    static std::optional<std::pair<int, int>> monthDay(const QString& birthday);
    // The date of month/day in year, February's 29th and 30th falling back
    // to the month's last day.
    static QDate placed(int year, int month, int day);

private:
    BirthdayWindow(QDate start, QDate end) : m_start(start), m_end(end) {}

    QDate m_start;
    QDate m_end;
};
