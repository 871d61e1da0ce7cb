#pragma once

#include <QList>
#include <QString>

#include "core/common/result.h"
#include "core/export/grid_column.h"

class GridRows;

// Writes a list to an .xlsx workbook: one worksheet, the titles of the
// visible columns on the first line, then every row. Text and date columns
// are written as text (a barcode keeps its leading zeros), whole numbers and
// money as numbers. The workbook is built beside the target and renamed
// over it at the end, so a failed write leaves an older file as it was.
class XlsxWriter {
public:
    // `order` lists the rows to write by index (a sorted list as shown);
    // empty for every row in stored order.
    static Result<> write(const QString& path, const GridColumns& columns, const GridRows& rows,
                          const QList<int>& order = {});
};
