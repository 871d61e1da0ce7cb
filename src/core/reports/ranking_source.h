#pragma once

#include "core/export/keyed_row_source.h"
#include "core/store/database.h"

// A ranking's scratch table in rowid order (the order it was written in,
// which is the ranking's), so the first rows of a long ranking show at once.
// Only this till's rows: another till may hold a ranking of its own there.
class RankingSource final : public KeyedRowSource {
public:
    // `columns` name the fields read; `summed` the fields added in totals().
    RankingSource(QSqlDatabase db, QString table, const GridColumns& columns, QStringList summed)
        : KeyedRowSource(db, std::move(table), columns, std::move(summed),
                         QStringLiteral("TillName = ?"), {Database::tillName(db)})
    {
    }
};
