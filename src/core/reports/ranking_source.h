#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "core/export/grid_column.h"
#include "core/export/grid_row_source.h"

// A ranking's scratch table in rowid order (the order it was written in,
// which is the ranking's), read a block at a time after the last rowid
// given, so the first rows of a long ranking show at once. Totals are SQL
// aggregates of the whole table.
class RankingSource final : public GridRowSource {
public:
    // `columns` name the fields read; `summed` the fields added in totals().
    RankingSource(QSqlDatabase db, QString table, const GridColumns& columns, QStringList summed);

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
    QSqlQuery m_block;
    bool m_prepared = false;
    qint64 m_after = 0;
    bool m_atEnd = false;
};
