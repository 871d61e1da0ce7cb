/*
 * Builds the footer line shown under a list and the exact column sums it contains. texts() puts
 * each footer cell at the index of the first column whose field matches exactly, and fills in a
 * label, the row count or a sum formatted by GridCell::numberText. sum() finds the rows' column
 * through fieldIndex, which also matches names that differ only in case.
 */
#include "core/export/grid_footer.h"

#include <algorithm>

#include "core/export/grid_cell.h"
#include "core/export/grid_rows.h"
#include "core/store/money.h"

namespace GridFooter {

QStringList texts(const GridColumns& columns, const GridFooterCells& cells, const GridRows& rows)
{
    QStringList line(columns.size());
    for (const GridFooterCell& cell : cells) {
        const auto at = std::find_if(columns.cbegin(), columns.cend(),
                                     [&](const GridColumn& c) { return c.field == cell.field; });
        if (at == columns.cend()) {
            continue;
        }
        QString& text = line[at - columns.cbegin()];
        switch (cell.kind) {
            case GridFooterCell::Kind::Label:
                text = cell.text;
                break;
            case GridFooterCell::Kind::Count:
                // Count is the number of rows held in `rows`, which may be fewer than the whole
                // selection.
                text = QString::number(rows.rowCount());
                break;
            case GridFooterCell::Kind::Sum:
                // The sum uses the column's kind, but its decimals come from the footer cell
                // rather than from the column.
                text = GridCell::numberText(sum(rows, rows.fieldIndex(cell.field), at->kind),
                                            cell.decimals);
                break;
        }
    }
    return line;
}

Decimal sum(const GridRows& rows, int rowsColumn, GridKind kind)
{
    if (rowsColumn < 0) {
        // An unknown column sums to a default Decimal.
        return {};
    }
    // Whole cells (fen or counts) go into an integer as long as it holds
    // them, the rest into a Decimal.
    qint64 whole = 0;
    Decimal rest;
    const bool numeric = kind == GridKind::Integer || kind == GridKind::Money;
    const int count = rows.rowCount();
    for (int row = 0; row < count; ++row) {
        const QVariant& cell = rows.at(row, rowsColumn);
        const int type = cell.typeId();
        qint64 next = 0;
        // Only Int and LongLong cells of numeric columns go into `whole`. If adding a cell would
        // overflow qint64, that cell falls through to `rest` and `whole` keeps its value, so later
        // cells can still be added to it.
        if (numeric && (type == QMetaType::LongLong || type == QMetaType::Int) &&
            !__builtin_add_overflow(whole, cell.toLongLong(), &next)) {
            whole = next;
            continue;
        }
        if (const std::optional<Decimal> value = GridCell::number(kind, cell)) {
            rest += *value;
        }
    }
    // For money, `whole` counts fen, so cells 150 and 275 give 425, which Money::fromFen converts.
    // Text and Date kinds never fill `whole`.
    const Decimal wholeValue =
        kind == GridKind::Money ? Money::fromFen(whole) : Decimal::fromInt(whole);
    return wholeValue + rest;
}

}  // namespace GridFooter
