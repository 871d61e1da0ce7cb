/*
 * Keeps a list's cells row-major in one QList: cell (row, column) sits at row × fieldCount +
 * column. Every way of adding cells (fromQuery and appendRow) appends whole rows, so the cell
 * count stays a multiple of the field count, and rowCount() divides by it. For example, with 3
 * fields, cell (2, 1) is at index 7.
 */
#include "core/export/grid_rows.h"

#include <QSqlQuery>
#include <QSqlRecord>

GridRows::GridRows(QStringList fields) : m_fields(std::move(fields)) {}

GridRows GridRows::fromQuery(QSqlQuery& query)
{
    // Field names come from the query's record before next() is called, and values are then read
    // by position in the same order.
    const QSqlRecord record = query.record();
    QStringList fields;
    fields.reserve(record.count());
    for (int i = 0; i < record.count(); ++i) {
        fields.append(record.fieldName(i));
    }
    GridRows rows(std::move(fields));
    const int columns = rows.columnCount();
    while (query.next()) {
        for (int i = 0; i < columns; ++i) {
            rows.m_cells.append(query.value(i));
        }
    }
    return rows;
}

int GridRows::rowCount() const
{
    // With no fields there are zero rows, which also avoids dividing by zero.
    return m_fields.isEmpty() ? 0 : static_cast<int>(m_cells.size() / m_fields.size());
}

int GridRows::fieldIndex(const QString& field) const
{
    // An exact match wins over a case-insensitive one, so of two fields differing only in case,
    // the exact one is found.
    const qsizetype exact = m_fields.indexOf(field);
    if (exact >= 0) {
        return static_cast<int>(exact);
    }
    // PostgreSQL names the columns of a query in lower case unless quoted;
    // the services name them as the schema spells them.
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).compare(field, Qt::CaseInsensitive) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void GridRows::reserve(int rows)
{
    m_cells.reserve(qsizetype(rows) * m_fields.size());
}

void GridRows::appendRow(const QVariantList& values)
{
    const qsizetype columns = m_fields.size();
    for (qsizetype i = 0; i < columns; ++i) {
        // Missing values are padded with nulls and extra ones are dropped, which keeps every row
        // the same width.
        m_cells.append(i < values.size() ? values.at(i) : QVariant());
    }
}

const QVariant& GridRows::at(int row, int column) const
{
    return m_cells.at(qsizetype(row) * m_fields.size() + column);
}

void GridRows::set(int row, int column, QVariant value)
{
    m_cells[qsizetype(row) * m_fields.size() + column] = std::move(value);
}

QVariant GridRows::value(int row, const QString& field) const
{
    const int column = fieldIndex(field);
    return column < 0 ? QVariant() : at(row, column);
}
