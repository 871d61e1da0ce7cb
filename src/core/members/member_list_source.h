#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "core/export/grid_column.h"
#include "core/export/grid_row_source.h"

// The members of CustomerInfo in stored order (rowid), read a block at a
// time after the last row given, so a block deep in a million members costs
// what the first does. Totals are SQL aggregates over the same selection:
// sums of the INTEGER columns, added exactly (money as fen).
class MemberListSource final : public GridRowSource {
public:
    // `columns` name the fields read; `summed` the fields added in totals().
    // A non-empty `number` lists that member only.
    MemberListSource(QSqlDatabase db, const GridColumns& columns, QStringList summed,
                     QString number = {});

    Result<GridRows> next(int count) override;
    bool atEnd() const override { return m_atEnd; }
    Result<GridTotals> totals() override;

    // The field that carries the rowid behind each row.
    static QString keyField() { return QStringLiteral("RowKey"); }

private:
    QSqlDatabase m_db;
    QStringList m_fields;
    QList<GridKind> m_summedKinds;
    QStringList m_summed;
    QString m_number;
    QSqlQuery m_block;
    bool m_prepared = false;
    qint64 m_after = 0;
    bool m_atEnd = false;
};
