#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "core/common/decimal.h"
#include "core/export/grid_column.h"

class GridRows;

// One cell of a list's footer line, standing under the column of `field`:
// a fixed label ("记录数："), the number of rows, or the exact sum of the
// column's values.
struct GridFooterCell {
    enum class Kind { Label, Count, Sum };

    QString field;
    Kind kind = Kind::Label;
    QString text;
    // Sum only: exactly this many decimals ("#0.00" is 2); -1 for the
    // shortest text.
    int decimals = -1;

    static GridFooterCell label(QString field, QString text)
    {
        return {std::move(field), Kind::Label, std::move(text), -1};
    }
    static GridFooterCell count(QString field) { return {std::move(field), Kind::Count, {}, -1}; }
    static GridFooterCell sum(QString field, int decimals = -1)
    {
        return {std::move(field), Kind::Sum, {}, decimals};
    }
};

using GridFooterCells = QList<GridFooterCell>;

namespace GridFooter {

// The footer line: one text per column (empty under columns without a
// cell). A cell naming no column is left out.
QStringList texts(const GridColumns& columns, const GridFooterCells& cells, const GridRows& rows);

// The exact sum of a column's numbers; empty and non-numeric cells count
// nothing. Sums over the fen of money columns are added as integers.
Decimal sum(const GridRows& rows, int rowsColumn, GridKind kind);

}  // namespace GridFooter
