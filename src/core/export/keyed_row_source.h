#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/export/grid_column.h"
#include "core/export/grid_row_source.h"

// The rows of one table in stored order (rowid), read a block at a time
// after the last rowid given: rowid is its own index, so a block deep in a
// million rows costs what the first does. Totals are SQL aggregates over the
// same selection: integer sums, exact (money as fen until it becomes a
// Decimal).
class KeyedRowSource : public GridRowSource {
public:
    // `columns` name the fields read; `summed` the fields added in totals().
    // A non-empty `condition` (with ? placeholders, bound in order from
    // `values`) narrows the selection.
    KeyedRowSource(QSqlDatabase db, QString table, const GridColumns& columns, QStringList summed,
                   QString condition = {}, QVariantList values = {});

    Result<GridRows> next(int count) override;
    bool atEnd() const override { return m_atEnd; }
    Result<GridTotals> totals() override;

    // The field carrying each row's rowid.
    static QString keyField() { return QStringLiteral("RowKey"); }

private:
    QSqlDatabase m_db;
    QString m_table;
    QStringList m_fields;
    QStringList m_summed;
    QList<GridKind> m_summedKinds;
    QString m_condition;
    QVariantList m_values;
    QSqlQuery m_block;
    bool m_prepared = false;
    qint64 m_after = 0;
    bool m_atEnd = false;
};
