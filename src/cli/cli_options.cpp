/*
 * read sorts each argument into plain words, given flags, or given valued options with their
 * values. has, value, date and period then answer from those sets.
 */
#include "cli/cli_options.h"

#include "cli/cli_table.h"

CliOptions::CliOptions(const QStringList& flags, const QStringList& valued)
    : m_flags(flags.cbegin(), flags.cend()), m_valued(valued.cbegin(), valued.cend())
{
}

// read stops at the first undeclared "--" word, or at a valued option with nothing after it; what
// was collected before stays. Nothing is cleared, so a second call adds to the first.
bool CliOptions::read(const QStringList& arguments)
{
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Only a "--" prefix marks an option, so "-x" or "-5" counts as a word.
        if (!argument.startsWith(QLatin1String("--"))) {
            m_words << argument;
        } else if (m_flags.contains(argument)) {
            m_given.insert(argument);
        } else if (m_valued.contains(argument) && i + 1 < arguments.size()) {
            // The next argument is the value, whatever it looks like.
            m_given.insert(argument);
            m_values.insert(argument, arguments.at(++i));
        } else {
            return false;
        }
    }
    return true;
}

bool CliOptions::has(const QString& option) const
{
    return m_given.contains(option);
}

QString CliOptions::value(const QString& option) const
{
    return m_values.value(option);
}

std::optional<QDate> CliOptions::date(const QString& option) const
{
    return has(option) ? cliDate(value(option)) : std::nullopt;
}

std::optional<CliOptions::Period> CliOptions::period(QTextStream& err,
                                                     const QString& complaint) const
{
    const QString from = value(QStringLiteral("--from"));
    const QString to = value(QStringLiteral("--to"));
    // An empty --from or --to counts as missing, not as a bad date, so no complaint is written.
    if (from.isEmpty() || to.isEmpty()) {
        return std::nullopt;
    }
    const std::optional<QDate> fromDate = cliDate(from);
    const std::optional<QDate> toDate = cliDate(to);
    if (!fromDate || !toDate) {
        err << complaint << '\n';
        return std::nullopt;
    }
    return Period{*fromDate, *toDate};
}
