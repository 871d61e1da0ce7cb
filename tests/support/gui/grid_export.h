#pragma once

#include <QHash>
#include <QString>

#include "support/xlsx_sheet.h"

class DataGrid;

// The grid's "导出到EXCEL" run through the file dialog seam into a temporary
// workbook, and that workbook's cells; empty when nothing was written.
QHash<QString, XlsxSheet::Cell> exportedCells(DataGrid* grid);
