#pragma once

#include <QString>
#include <QVariant>
#include <optional>

#include "core/common/decimal.h"
#include "core/export/grid_column.h"

// What one cell of a list column shows and stands for, the same on screen,
// in a workbook and in a CSV line.
namespace GridCell {

// The number of a cell of a numeric column; nullopt for an empty cell or a
// value that is no number of that kind (a text in a money column).
std::optional<Decimal> number(GridKind kind, const QVariant& cell);

// The cell as shown: shortest decimals for numbers (or the column's fixed
// decimals for money), dates as yyyy/MM/dd, empty for null.
QString text(const GridColumn& column, const QVariant& cell);

// The value with exactly `places` decimals, halves to the even neighbour
// (12.5 at 2 is "12.50"); GridColumn::BareCents as 2 without the 0 before
// the point (".50"); the shortest text for other places below 0.
QString numberText(const Decimal& value, int places);

}  // namespace GridCell
