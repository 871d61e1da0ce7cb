/*
 * Pages through a table by rowid. Each next() runs one prepared SELECT for the rows whose rowid is
 * above the last one returned, ordered by rowid and limited to the block size, and stores the last
 * rowid in m_after. The condition's values are bound first, then m_after, then the limit, matching
 * the order of the ? placeholders. totals() runs its own count and sum query over the same table
 * and condition and does not touch the paging state.
 */
#include "core/export/keyed_row_source.h"

#include <QSqlError>
#include <algorithm>

#include "core/store/money.h"

KeyedRowSource::KeyedRowSource(QSqlDatabase db, QString table, const GridColumns& columns,
                               QStringList summed, QString condition, QVariantList values)
    : m_db(db),
      m_table(std::move(table)),
      m_summed(std::move(summed)),
      m_condition(std::move(condition)),
      m_values(std::move(values)),
      m_block(db)
{
    // Every column is read, hidden ones included, so their values stay available by field.
    for (const GridColumn& column : columns) {
        m_fields << column.field;
    }
    for (const QString& field : std::as_const(m_summed)) {
        const auto at = std::find_if(columns.cbegin(), columns.cend(),
                                     [&](const GridColumn& c) { return c.field == field; });
        // A summed field that is not among the columns is treated as Integer, so its sum goes
        // through Decimal::fromInt.
        m_summedKinds << (at == columns.cend() ? GridKind::Integer : at->kind);
    }
    m_block.setForwardOnly(true);
}

Result<GridRows> KeyedRowSource::next(int count)
{
    if (m_atEnd) {
        // After the end, an empty block is returned with the same fields plus the key field, so
        // its shape matches earlier blocks.
        return GridRows(m_fields + QStringList{keyField()});
    }
    // A count below 1 becomes 1, so LIMIT is never 0.
    count = std::max(count, 1);
    if (!m_prepared) {
        // The condition is inserted as given, its ? placeholders ahead of the rowid one. The
        // statement is prepared once and reused for every block.
        const QString where = m_condition.isEmpty()
                                  ? QStringLiteral(" WHERE rowid > ?")
                                  : QStringLiteral(" WHERE %1 AND rowid > ?").arg(m_condition);
        if (!m_block.prepare(QStringLiteral("SELECT %1, rowid AS %2 FROM %3")
                                 .arg(m_fields.join(QStringLiteral(", ")), keyField(), m_table) +
                             where + QStringLiteral(" ORDER BY rowid LIMIT ?"))) {
            return Refusal::error(m_block.lastError().text());
        }
        m_prepared = true;
    }
    int at = 0;
    for (const QVariant& value : std::as_const(m_values)) {
        m_block.bindValue(at++, value);
    }
    // m_after starts at 0, so the first block begins at the smallest rowid above 0.
    m_block.bindValue(at++, m_after);
    m_block.bindValue(at++, qint64(count));
    if (!m_block.exec()) {
        const QString why = m_block.lastError().text();
        // finish() releases the result so the statement can run again. On failure m_after and
        // m_atEnd are unchanged, so a retry asks for the same block.
        m_block.finish();
        return Refusal::error(why);
    }
    GridRows rows = GridRows::fromQuery(m_block);
    m_block.finish();
    const int read = rows.rowCount();
    // A full block does not prove that more rows exist. When the rows fill exactly a multiple of
    // count, one more call returns zero rows and only then sets m_atEnd.
    m_atEnd = read < count;
    if (read > 0) {
        m_after = rows.value(read - 1, keyField()).toLongLong();
    }
    return rows;
}

Result<GridTotals> KeyedRowSource::totals()
{
    QStringList aggregates{QStringLiteral("count(*)")};
    for (const QString& field : std::as_const(m_summed)) {
        // Over no rows sum() is NULL, and coalesce turns it into 0. Field names are inserted into
        // the SQL as given.
        aggregates << QStringLiteral("coalesce(sum(%1), 0)").arg(field);
    }
    QSqlQuery sql(m_db);
    sql.setForwardOnly(true);
    if (!sql.prepare(
            QStringLiteral("SELECT ") + aggregates.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM ") + m_table +
            (m_condition.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_condition))) {
        return Refusal::error(sql.lastError().text());
    }
    for (const QVariant& value : std::as_const(m_values)) {
        sql.addBindValue(value);
    }
    if (!sql.exec() || !sql.next()) {
        return Refusal::error(sql.lastError().text());
    }
    GridTotals totals;
    totals.rowCount = sql.value(0).toLongLong();
    QVariantList sums;
    for (int i = 0; i < m_summed.size(); ++i) {
        const QVariant value = sql.value(i + 1);
        // Money sums go through Money::fromColumn like a stored money cell. Any other kind goes
        // through toLongLong into Decimal::fromInt.
        sums << QVariant::fromValue(m_summedKinds.at(i) == GridKind::Money
                                        ? Money::fromColumn(value)
                                        : Decimal::fromInt(value.toLongLong()));
    }
    // A one-row GridRows whose fields are the summed names, in the order given.
    totals.sums = GridRows(m_summed);
    totals.sums.appendRow(sums);
    return totals;
}
