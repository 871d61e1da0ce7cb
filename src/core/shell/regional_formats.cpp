#include "core/shell/regional_formats.h"

#include <QLocale>

#include "core/shell/sysconfig.h"

namespace RegionalFormats {

namespace {
QLocale userLocale;
}

Formats userFormats()
{
    const QLocale system = QLocale::system();
    return {system.dateFormat(QLocale::ShortFormat), system.dateFormat(QLocale::LongFormat),
            system.timeFormat(QLocale::LongFormat)};
}

bool save(Sysconfig& config, const Formats& formats)
{
    using namespace SysconfigKeys::GetDateTimeFormat;
    return config.writeString(GPrevShortDate, formats.shortDate) &&
           config.writeString(GPrevLongDate, formats.longDate) &&
           config.writeString(GPrevTimeFormat, formats.time);
}

Formats saved(const Sysconfig& config)
{
    using namespace SysconfigKeys::GetDateTimeFormat;
    return {config.readString(GPrevShortDate, ProgramShortDate),
            config.readString(GPrevLongDate, ProgramLongDate),
            config.readString(GPrevTimeFormat, ProgramTime)};
}

void applyProgramFormats()
{
    userLocale = QLocale();
    // Chinese names for months and days, digits and separators under our control:
    // every date text itself is written with explicit formats.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void restore(const Formats&)
{
    QLocale::setDefault(userLocale);
}

}  // namespace RegionalFormats
