#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextStream>
#include <optional>

// A command's arguments read against the options it declares: flags
// ("--csv"), options with a value ("--from DATE"), and the plain words
// between them. An undeclared option or a value missing makes read() fail,
// which the command answers with its usage (exit 2).
class CliOptions {
public:
    CliOptions(const QStringList& flags, const QStringList& valued);

    // False on an option not declared or one missing its value. A valued
    // option given twice keeps its last value.
    bool read(const QStringList& arguments);

    bool has(const QString& option) const;
    // The option's value; empty when it was not given.
    QString value(const QString& option) const;
    // The option's value as a date (cliDate); nullopt when not given or not a
    // date: has() tells the two apart.
    std::optional<QDate> date(const QString& option) const;
    // The words that are not options, in their order.
    const QStringList& words() const { return m_words; }

    struct Period {
        QDate from;
        QDate to;
    };
    // --from and --to, both required. Nullopt when either is missing or
    // empty, or is not a date; only the last writes `complaint` on err.
    std::optional<Period> period(QTextStream& err, const QString& complaint) const;

private:
    QSet<QString> m_flags;
    QSet<QString> m_valued;
    QSet<QString> m_given;
    QHash<QString, QString> m_values;
    QStringList m_words;
};
