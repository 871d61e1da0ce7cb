#pragma once

#include <QList>
#include <QStringList>
#include <QVariant>

class QSqlQuery;

// The rows of a list as a service returns them: named fields and one value
// per field and row, kept in one flat block so that 50,000 rows cost one
// allocation and no per-cell objects. Values are what the store gives
// (money as integer fen, or a Decimal of yuan; see GridKind).
class GridRows {
public:
    GridRows() = default;
    explicit GridRows(QStringList fields);

    // Every remaining row of an executed query, the fields named after the
    // query's columns. Set the query forward-only before running it.
    static GridRows fromQuery(QSqlQuery& query);

    const QStringList& fields() const { return m_fields; }
    int columnCount() const { return static_cast<int>(m_fields.size()); }
    int rowCount() const;
    bool isEmpty() const { return rowCount() == 0; }
    // -1 when there is no such field. Names match regardless of case, as
    // SQL's unquoted names do.
    int fieldIndex(const QString& field) const;

    void reserve(int rows);
    // A row in field order; missing trailing values are null, extra ones
    // are dropped.
    void appendRow(const QVariantList& values);

    const QVariant& at(int row, int column) const;
    void set(int row, int column, QVariant value);
    // Null for an unknown field.
    QVariant value(int row, const QString& field) const;

private:
    QStringList m_fields;
    QList<QVariant> m_cells;
};
