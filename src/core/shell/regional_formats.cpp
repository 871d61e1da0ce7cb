#include "core/shell/regional_formats.h"

#include "core/shell/sysconfig.h"

RegionalFormats::Formats RegionalFormats::userFormats()
{
    const QLocale system = QLocale::system();
    return {system.dateFormat(QLocale::ShortFormat), system.dateFormat(QLocale::LongFormat),
            system.timeFormat(QLocale::LongFormat)};
}

bool RegionalFormats::save(Sysconfig& config, const Formats& formats)
{
    using namespace SysconfigKeys::GetDateTimeFormat;
    config.setString(GPrevShortDate, formats.shortDate);
    config.setString(GPrevLongDate, formats.longDate);
    config.setString(GPrevTimeFormat, formats.time);
    return config.commit();
}

RegionalFormats::Formats RegionalFormats::saved(const Sysconfig& config)
{
    using namespace SysconfigKeys::GetDateTimeFormat;
    return {config.readString(GPrevShortDate, ProgramShortDate),
            config.readString(GPrevLongDate, ProgramLongDate),
            config.readString(GPrevTimeFormat, ProgramTime)};
}

void RegionalFormats::applyProgramFormats()
{
    // A second call must not take our own locale for the user's.
    if (!m_replaced) {
        m_replaced = QLocale();
    }
    // Chinese names for months and days, digits and separators under our control:
    // every date text itself is written with explicit formats.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
}

void RegionalFormats::restore()
{
    if (m_replaced) {
        QLocale::setDefault(*m_replaced);
        m_replaced.reset();
    }
}
