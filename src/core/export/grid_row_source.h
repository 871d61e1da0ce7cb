#pragma once

#include <QtGlobal>

#include "core/common/result.h"
#include "core/export/grid_rows.h"

// What a list's footer needs of the whole selection: the number of rows and
// the sums, read with aggregate statements rather than by loading the rows.
struct GridTotals {
    qint64 rowCount = 0;
    // One row: each summed field under its own name, valued as a cell of the
    // rows would be (money as integer fen or a Decimal of yuan). A field not
    // given sums to 0.
    GridRows sums;
};

// A list too long to load at once (years of sales), read on in its order a
// block at a time as the grid scrolls. A source keeps whatever it needs to go
// on (an open statement, the last key read) between calls.
class GridRowSource {
public:
    virtual ~GridRowSource() = default;

    // The next at most `count` rows in the list's order: fewer at the end of
    // the list, none after it. The fields are the same in every block.
    virtual Result<GridRows> next(int count) = 0;
    // True once next() has given the last row.
    virtual bool atEnd() const = 0;
    // The whole selection's count and sums.
    virtual Result<GridTotals> totals() = 0;
};
