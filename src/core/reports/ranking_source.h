#pragma once

#include "core/export/keyed_row_source.h"

// A ranking's scratch table in rowid order (the order it was written in,
// which is the ranking's), so the first rows of a long ranking show at once.
class RankingSource final : public KeyedRowSource {
public:
    // `columns` name the fields read; `summed` the fields added in totals().
    RankingSource(QSqlDatabase db, QString table, const GridColumns& columns, QStringList summed)
        : KeyedRowSource(std::move(db), std::move(table), columns, std::move(summed))
    {
    }
};
