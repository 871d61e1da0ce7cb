/*
 * Buffers rows for one table and writes them as multi-row INSERT statements. add collects values
 * flat in m_waiting. Once a full batch is waiting, add sends it through one statement that is
 * prepared on first use and reused after. finish sends whatever is left with a statement sized to
 * it, so rows added after the last full batch are written only when finish is called.
 */
#include "core/store/batch_insert.h"

#include <QSqlError>
#include <algorithm>

BatchInsert::BatchInsert(QSqlDatabase db, QString table, QStringList columns)
    : m_db(std::move(db)), m_table(std::move(table)), m_columns(std::move(columns)), m_full(m_db)
{
    // A few thousand values a statement: far below either engine's limit on
    // parameters, large enough that the round trips stop counting.
    m_perStatement = std::clamp(4000 / std::max<int>(1, int(m_columns.size())), 1, 500);
}

QString BatchInsert::statement(int rows) const
{
    const QString one = QLatin1Char('(') +
                        QStringList(m_columns.size(), QStringLiteral("?")).join(u", ") +
                        QLatin1Char(')');
    return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
        .arg(m_table, m_columns.join(u", "), QStringList(rows, one).join(u", "));
}

bool BatchInsert::add(const QVariantList& row)
{
    // A row of the wrong width is refused before buffering, so m_waiting only ever holds whole
    // rows.
    if (row.size() != m_columns.size()) {
        m_error = QStringLiteral("%1: %2 values for %3 columns")
                      .arg(m_table)
                      .arg(row.size())
                      .arg(m_columns.size());
        return false;
    }
    m_waiting.append(row);
    if (m_waiting.size() < m_perStatement * m_columns.size()) {
        return true;
    }
    if (!m_prepared) {
        if (!m_full.prepare(statement(m_perStatement))) {
            m_error = m_table + QStringLiteral(": ") + m_full.lastError().text();
            return false;
        }
        m_prepared = true;
    }
    return send(m_full, m_perStatement);
}

bool BatchInsert::finish()
{
    if (m_waiting.isEmpty()) {
        return true;
    }
    const int rows = int(m_waiting.size() / m_columns.size());
    QSqlQuery rest(m_db);
    if (!rest.prepare(statement(rows))) {
        m_error = m_table + QStringLiteral(": ") + rest.lastError().text();
        return false;
    }
    return send(rest, rows);
}

bool BatchInsert::send(QSqlQuery& query, int rows)
{
    // Placeholders are numbered across all rows: value i of the flat buffer goes to placeholder i.
    for (qsizetype i = 0; i < m_waiting.size(); ++i) {
        query.bindValue(int(i), m_waiting.at(i));
    }
    if (!query.exec()) {
        m_error = m_table + QStringLiteral(": ") + query.lastError().text();
        return false;
    }
    // The buffer is cleared and the written count raised only after a successful exec.
    m_waiting.clear();
    m_written += rows;
    return true;
}
