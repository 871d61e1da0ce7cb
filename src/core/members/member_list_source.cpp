/*
 * Reads CustomerInfo in rowid order by keyset paging: each next() call asks for up to count rows
 * whose rowid lies above the last one returned, optionally limited to a single CardsName1. The
 * prepared block query, the last rowid in m_after and the end flag carry over between calls, so
 * calls to next() follow on from one another from the first block. totals() is independent of
 * paging: one aggregate query gives the row count and the sums.
 */
#include "core/members/member_list_source.h"

#include <QSqlError>
#include <algorithm>

#include "core/store/money.h"

MemberListSource::MemberListSource(QSqlDatabase db, const GridColumns& columns, QStringList summed,
                                   QString number)
    : m_db(db), m_summed(std::move(summed)), m_number(std::move(number)), m_block(db)
{
    // m_fields keeps the column order; m_summedKinds runs parallel to m_summed, and a summed field
    // missing from the columns counts as Integer.
    for (const GridColumn& column : columns) {
        m_fields << column.field;
    }
    for (const QString& field : m_summed) {
        const auto at = std::find_if(columns.cbegin(), columns.cend(),
                                     [&](const GridColumn& c) { return c.field == field; });
        m_summedKinds << (at == columns.cend() ? GridKind::Integer : at->kind);
    }
    m_block.setForwardOnly(true);
}

Result<GridRows> MemberListSource::next(int count)
{
    // After the end, each call returns an empty block with the same field names plus the key
    // field.
    if (m_atEnd) {
        QStringList fields = m_fields;
        fields << keyField();
        return GridRows(fields);
    }
    // A count below 1 is raised to 1, so LIMIT always asks for at least one row.
    count = std::max(count, 1);
    if (!m_prepared) {
        // rowid is the stored order and its own index: no sort, no scan.
        const QString where = m_number.isEmpty()
                                  ? QStringLiteral(" WHERE rowid > ?")
                                  : QStringLiteral(" WHERE CardsName1 = ? AND rowid > ?");
        if (!m_block.prepare(QStringLiteral("SELECT ") + m_fields.join(QStringLiteral(", ")) +
                             QStringLiteral(", rowid AS ") + keyField() +
                             QStringLiteral(" FROM CustomerInfo") + where +
                             QStringLiteral(" ORDER BY rowid LIMIT ?"))) {
            return Refusal::error(m_block.lastError().text());
        }
        m_prepared = true;
    }
    // Bind positions follow the WHERE text: the number first when there is one, then the last
    // rowid, then the limit.
    int at = 0;
    if (!m_number.isEmpty()) {
        m_block.bindValue(at++, m_number);
    }
    m_block.bindValue(at++, m_after);
    m_block.bindValue(at++, qint64(count));
    if (!m_block.exec()) {
        const QString why = m_block.lastError().text();
        m_block.finish();
        return Refusal::error(why);
    }
    GridRows rows = GridRows::fromQuery(m_block);
    m_block.finish();
    const int read = rows.rowCount();
    // Only a short block ends the list. With 10 rows and count 10, the first call returns 10 rows,
    // and the second returns 0 and sets the end.
    m_atEnd = read < count;
    if (read > 0) {
        // The next block starts after the key of this block's last row.
        m_after = rows.value(read - 1, keyField()).toLongLong();
    }
    return rows;
}

Result<GridTotals> MemberListSource::totals()
{
    QStringList aggregates{QStringLiteral("COUNT(*)")};
    for (const QString& field : m_summed) {
        aggregates << QStringLiteral("SUM(%1)").arg(field);
    }
    QSqlQuery sql(m_db);
    sql.setForwardOnly(true);
    if (!sql.prepare(QStringLiteral("SELECT ") + aggregates.join(QStringLiteral(", ")) +
                     QStringLiteral(" FROM CustomerInfo") +
                     (m_number.isEmpty() ? QString() : QStringLiteral(" WHERE CardsName1 = ?")))) {
        return Refusal::error(sql.lastError().text());
    }
    if (!m_number.isEmpty()) {
        sql.addBindValue(m_number);
    }
    if (!sql.exec() || !sql.next()) {
        return Refusal::error(sql.lastError().text());
    }
    GridTotals totals;
    totals.rowCount = sql.value(0).toLongLong();
    // Integer sums in SQL are exact; money stays fen until it becomes a Decimal.
    QVariantList values;
    for (int i = 0; i < m_summed.size(); ++i) {
        const QVariant value = sql.value(i + 1);
        // Money columns go through Money::fromColumn; the others become a Decimal of the integer
        // sum. A SUM over no rows is NULL and reads as 0.
        values << QVariant::fromValue(m_summedKinds.at(i) == GridKind::Money
                                          ? Money::fromColumn(value)
                                          : Decimal::fromInt(value.toLongLong()));
    }
    totals.sums = GridRows(m_summed);
    totals.sums.appendRow(values);
    return totals;
}
