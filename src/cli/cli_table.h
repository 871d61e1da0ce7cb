#pragma once

#include <QDate>
#include <QStringList>
#include <QTextStream>
#include <optional>

#include "core/export/grid_column.h"

class Database;
class GridRows;
struct CliCall;

// One line of a listing: tab-separated, or RFC 4180 CSV (fields with a
// comma, quote or line break quoted, lines ending in CRLF).
void writeCliLine(QTextStream& out, const QStringList& fields, bool csv);

// A grid as the screen shows it: the titles, every row, the footer line
// (left out when empty). Cells are the screen's texts (GridCell::text).
void writeCliGrid(QTextStream& out, const GridColumns& columns, const GridRows& rows,
                  const QStringList& footer, bool csv);

// A date argument: yyyy/MM/dd, or yyyy-MM-dd.
std::optional<QDate> cliDate(const QString& text);

// Opens the installation's database for a command; false with the reason on
// call.err when there is none or it does not open.
bool openCliDatabase(const CliCall& call, Database& database);
