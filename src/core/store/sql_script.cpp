/*
 * Splits an SQL script into statements at semicolons that lie outside quotes and comments.
 * Splitter tracks the first three words of each statement, and in a CREATE TRIGGER it counts BEGIN
 * and CASE against END, so semicolons inside the body do not split it. Each statement is kept
 * trimmed with its semicolon, and runs holding only comments or whitespace are dropped.
 */
#include "core/store/sql_script.h"


namespace SqlScript {

namespace {

bool isWordChar(QChar c)
{
    // '$' counts as part of a word along with letters, digits and '_'.
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Index just past the quoted text that starts at i.
qsizetype skipQuoted(const QString& s, qsizetype i)
{
    // '[' closes with ']'; every other quote closes with the same character. An unclosed quote
    // runs to the end of the text.
    const QChar close = s.at(i) == QLatin1Char('[') ? QLatin1Char(']') : s.at(i);
    const qsizetype end = s.indexOf(close, i + 1);
    // A doubled quote inside is just two quoted runs side by side.
    return end < 0 ? s.size() : end + 1;
}

// Index just past the comment that starts at i, or i when none starts there.
qsizetype skipComment(const QString& s, qsizetype i)
{
    // A '--' comment ends after its newline, and an unclosed one of either kind runs to the end.
    if (s.mid(i, 2) == QLatin1String("--")) {
        const qsizetype end = s.indexOf(QLatin1Char('\n'), i);
        return end < 0 ? s.size() : end + 1;
    }
    if (s.mid(i, 2) == QLatin1String("/*")) {
        const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? s.size() : end + 2;
    }
    return i;
}

class Splitter {
public:
    QStringList run(const QString& s)
    {
        qsizetype i = 0;
        while (i < s.size()) {
            const QChar c = s.at(i);
            // Comments are tested first, so a quote inside a comment never opens a quoted run.
            const qsizetype afterComment = skipComment(s, i);
            if (afterComment != i) {
                i = afterComment;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') ||
                       c == QLatin1Char('[')) {
                m_hasCode = true;
                i = skipQuoted(s, i);
            } else if (c == QLatin1Char(';')) {
                ++i;
                // Inside a trigger body the depth is above zero, so the semicolon stays part of
                // the statement.
                if (m_depth == 0) {
                    finish(s, i);
                }
            } else if (isWordChar(c)) {
                const qsizetype start = i;
                while (i < s.size() && isWordChar(s.at(i))) {
                    ++i;
                }
                // Upper-casing lets keywords match whatever case the script uses.
                word(s.mid(start, i - start).toUpper());
            } else {
                if (!c.isSpace()) {
                    m_hasCode = true;
                }
                ++i;
            }
        }
        // Text after the last semicolon becomes a final statement if it holds code.
        finish(s, s.size());
        return m_statements;
    }

private:
    void word(const QString& w)
    {
        m_hasCode = true;
        // Only the first three words are kept, which still catches CREATE TEMP TRIGGER, where
        // TRIGGER is third.
        if (m_leading.size() < 3) {
            m_leading.append(w);
            if (w == QLatin1String("TRIGGER") && m_leading.first() == QLatin1String("CREATE")) {
                m_trigger = true;
            }
        }
        if (!m_trigger) {
            return;
        }
        // CASE is counted because it also closes with END: in "BEGIN … CASE … END; END;" the depth
        // goes 1, 2, 1, 0, and only the last semicolon splits.
        if (w == QLatin1String("BEGIN") || w == QLatin1String("CASE")) {
            ++m_depth;
        } else if (w == QLatin1String("END") && m_depth > 0) {
            --m_depth;
        }
    }

    void finish(const QString& s, qsizetype end)
    {
        if (m_hasCode) {
            // The kept text includes comments inside the statement and its closing semicolon.
            m_statements.append(s.mid(m_start, end - m_start).trimmed());
        }
        // The next statement starts just after this one's semicolon, and its trigger state and
        // depth start fresh.
        m_start = end;
        m_hasCode = false;
        m_trigger = false;
        m_depth = 0;
        m_leading.clear();
    }

    QStringList m_statements;
    QStringList m_leading;
    qsizetype m_start = 0;
    bool m_hasCode = false;
    bool m_trigger = false;
    int m_depth = 0;
};

}  // namespace

QStringList statements(const QString& script)
{
    return Splitter().run(script);
}

}  // namespace SqlScript
