#pragma once

#include <QString>

class Sysconfig;

// The user's date and time formats. This platform has no per-user regional
// settings that one program may rewrite for others, so the program keeps its
// own fixed formats for every date text it writes (yyyy/MM/dd, HH:mm:ss) and
// only records the user's formats at start and hands them back at exit.
namespace RegionalFormats {

inline const QString ProgramShortDate = QStringLiteral("yyyy/MM/dd");
inline const QString ProgramLongDate = QStringLiteral("yyyy'年'M'月'd'日'");
inline const QString ProgramTime = QStringLiteral("HH:mm:ss");

struct Formats {
    QString shortDate;
    QString longDate;
    QString time;
};

// The formats of the user's locale (GetDateTimeFormat).
Formats userFormats();
// Stores them under [GetDateTimeFormat]; false when the file cannot be written.
bool save(Sysconfig& config, const Formats& formats);
// The formats to restore at exit, with the defaults of a missing key.
Formats saved(const Sysconfig& config);
// Sets the program's formats for its own locale-formatted texts (SetDateTimeFormat).
void applyProgramFormats();
// Puts the user's formats back (exit).
void restore(const Formats& formats);

}  // namespace RegionalFormats
