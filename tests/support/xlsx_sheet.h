#pragma once

#include <QHash>
#include <QString>

// Reads the first worksheet of an .xlsx back with unzip, for tests of
// exported workbooks.
namespace XlsxSheet {

struct Cell {
    // "s" (shared string), "inlineStr" or "str" for text; empty for a number.
    QString type;
    // The text (shared strings resolved) or the number as written.
    QString value;

    bool isText() const { return !type.isEmpty() && type != QLatin1String("n"); }
};

// Every written cell by reference ("A1"); empty (with a warning) when the
// file cannot be read.
QHash<QString, Cell> cells(const QString& xlsxPath);

}  // namespace XlsxSheet
