#pragma once

#include <QLocale>
#include <QString>
#include <optional>

class Sysconfig;

// The user's date and time formats. This platform has no per-user regional
// settings that one program may rewrite for others, so the program keeps its
// own fixed formats for every date text it writes (yyyy/MM/dd, HH:mm:ss) and
// only records the user's formats at start and hands them back at exit.
// One object per run, held by the application context: it remembers the
// locale it replaced so that exit can put it back.
class RegionalFormats {
public:
    static inline const QString ProgramShortDate = QStringLiteral("yyyy/MM/dd");
    static inline const QString ProgramLongDate = QStringLiteral("yyyy'年'M'月'd'日'");
    static inline const QString ProgramTime = QStringLiteral("HH:mm:ss");

    struct Formats {
        QString shortDate;
        QString longDate;
        QString time;
    };

    // The formats of the user's locale (GetDateTimeFormat).
    static Formats userFormats();
    // Stores them under [GetDateTimeFormat], with any other change set on
    // config, in one write; false when the file cannot be written.
    static bool save(Sysconfig& config, const Formats& formats);
    // The formats to restore at exit, with the defaults of a missing key.
    static Formats saved(const Sysconfig& config);

    // Sets the program's formats for its own locale-formatted texts
    // (SetDateTimeFormat), remembering the locale they replace.
    void applyProgramFormats();
    // Puts the replaced locale back (exit); nothing when none was replaced.
    void restore();
    bool isApplied() const { return m_replaced.has_value(); }

private:
    std::optional<QLocale> m_replaced;
};
