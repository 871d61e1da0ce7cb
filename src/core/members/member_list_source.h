#pragma once

#include "core/export/keyed_row_source.h"

// The members of CustomerInfo in stored order (rowid), a block at a time.
class MemberListSource final : public KeyedRowSource {
public:
    // `columns` name the fields read; `summed` the fields added in totals().
    // A non-empty `number` lists that member only.
    MemberListSource(QSqlDatabase db, const GridColumns& columns, QStringList summed,
                     const QString& number = {})
        : KeyedRowSource(std::move(db), QStringLiteral("CustomerInfo"), columns, std::move(summed),
                         number.isEmpty() ? QString() : QStringLiteral("CardsName1 = ?"),
                         number.isEmpty() ? QVariantList() : QVariantList{number})
    {
    }
};
