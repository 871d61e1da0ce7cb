/*
 * Exports a DataGrid through its export action into a workbook in a temporary folder, then returns
 * that workbook's cells. If the folder cannot be made, the result is empty.
 */
#include "support/gui/grid_export.h"

#include <QAction>
#include <QTemporaryDir>

#include "gui/widgets/data_grid.h"
#include "gui/widgets/file_dialog.h"

QHash<QString, XlsxSheet::Cell> exportedCells(DataGrid* grid)
{
    QTemporaryDir dir;
    if (!dir.isValid()) {
        return {};
    }
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    // The path is set before the trigger, so the export's file request receives it.
    FileDialog::setNextFileName(path);
    grid->exportAction()->trigger();
    // The cells are read before the folder is removed at the end of this scope.
    return XlsxSheet::cells(path);
}
