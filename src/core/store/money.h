#pragma once

#include <QVariant>

#include "core/common/decimal.h"
#include "core/common/result.h"

// The one door between Decimal yuan and the INTEGER fen of the money
// columns (63.4 yuan is 6340). Amounts are rounded to the fen by the rules
// before they get here: a third decimal is an error, never cut.
namespace Money {

// 12.345 and amounts beyond the range of qint64 fen are refused.
Result<qint64> toFen(const Decimal& yuan);
Decimal fromFen(qint64 fen);

// The value of a money column (or an SQL sum of one) in yuan; null reads 0.
Decimal fromColumn(const QVariant& value);
// The value to bind for a money column.
Result<QVariant> toColumn(const Decimal& yuan);

}  // namespace Money
