/*
 * Pages through a ranking's table in rowid order and totals it. next() returns blocks of at most
 * count rows after the last rowid seen, with m_after and m_atEnd carrying the position between
 * calls, and reuses the one statement prepared on the first call. totals() counts all rows and
 * adds the summed fields in a separate query.
 */
#include "core/reports/ranking_source.h"

#include <QSqlError>
#include <algorithm>

#include "core/store/money.h"

RankingSource::RankingSource(QSqlDatabase db, QString table, const GridColumns& columns,
                             QStringList summed)
    : m_db(db), m_table(std::move(table)), m_summed(std::move(summed)), m_block(db)
{
    for (const GridColumn& column : columns) {
        m_fields << column.field;
    }
    // m_summedKinds runs parallel to m_summed by index; a summed field that is not among the
    // columns is treated as an integer.
    for (const QString& field : std::as_const(m_summed)) {
        const auto at = std::find_if(columns.cbegin(), columns.cend(),
                                     [&](const GridColumn& c) { return c.field == field; });
        m_summedKinds << (at == columns.cend() ? GridKind::Integer : at->kind);
    }
    m_block.setForwardOnly(true);
}

Result<GridRows> RankingSource::next(int count)
{
    if (m_atEnd) {
        return GridRows(m_fields + QStringList{keyField()});
    }
    // A count below 1 becomes 1. For example, with count 100, a block of 100 rows leaves m_atEnd
    // false, and a block of 37 sets it. If the last block holds exactly count rows, one more call
    // returns zero rows.
    count = std::max(count, 1);
    if (!m_prepared) {
        if (!m_block.prepare(QStringLiteral("SELECT %1, rowid AS %2 FROM %3 WHERE rowid > ? "
                                            "ORDER BY rowid LIMIT ?")
                                 .arg(m_fields.join(QStringLiteral(", ")), keyField(), m_table))) {
            return Refusal::error(m_block.lastError().text());
        }
        m_prepared = true;
    }
    m_block.bindValue(0, m_after);
    m_block.bindValue(1, qint64(count));
    if (!m_block.exec()) {
        const QString why = m_block.lastError().text();
        // Releases the result set so the kept statement can run again on the next call.
        m_block.finish();
        return Refusal::error(why);
    }
    GridRows rows = GridRows::fromQuery(m_block);
    m_block.finish();
    const int read = rows.rowCount();
    m_atEnd = read < count;
    if (read > 0) {
        m_after = rows.value(read - 1, keyField()).toLongLong();
    }
    return rows;
}

Result<GridTotals> RankingSource::totals()
{
    QStringList aggregates{QStringLiteral("count(*)")};
    for (const QString& field : std::as_const(m_summed)) {
        // coalesce makes an empty table total 0 rather than NULL.
        aggregates << QStringLiteral("coalesce(sum(%1), 0)").arg(field);
    }
    QSqlQuery sql(m_db);
    sql.setForwardOnly(true);
    if (!sql.exec(QStringLiteral("SELECT ") + aggregates.join(QStringLiteral(", ")) +
                  QStringLiteral(" FROM ") + m_table) ||
        !sql.next()) {
        return Refusal::error(sql.lastError().text());
    }
    GridTotals totals;
    totals.rowCount = sql.value(0).toLongLong();
    // Integer sums are exact; money stays fen until it becomes a Decimal.
    QVariantList values;
    for (int i = 0; i < m_summed.size(); ++i) {
        const QVariant value = sql.value(i + 1);
        // Money sums are read back from stored fen through Money::fromColumn(); every other sum
        // becomes an integer Decimal.
        values << QVariant::fromValue(m_summedKinds.at(i) == GridKind::Money
                                          ? Money::fromColumn(value)
                                          : Decimal::fromInt(value.toLongLong()));
    }
    totals.sums = GridRows(m_summed);
    totals.sums.appendRow(values);
    return totals;
}
