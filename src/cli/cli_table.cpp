/*
 * Helpers shared by the commands: writing tab-separated or CSV lines, writing a grid, reading date
 * arguments, and opening the installation's database with the reason on err. writeCliGrid builds
 * every line through writeCliLine, so one csv flag sets the format of titles, rows and footer
 * alike.
 */
#include "cli/cli_table.h"

#include "core/shell/database_settings.h"
#include "core/shell/sysconfig.h"

#include <QFileInfo>

#include "cli/cli_command.h"
#include "core/common/date_texts.h"
#include "core/export/grid_cell.h"
#include "core/export/grid_rows.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// Quotes only when a comma, quote, CR or LF is present, and doubles inner quotes. For example a"b
// becomes "a""b", while plain text is returned as is.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

}  // namespace

void writeCliLine(QTextStream& out, const QStringList& fields, bool csv)
{
    if (!csv) {
        // Tab mode does no escaping; fields are joined as they are.
        out << fields.join(QLatin1Char('\t')) << '\n';
        return;
    }
    QStringList cells;
    cells.reserve(fields.size());
    for (const QString& field : fields) {
        cells << csvField(field);
    }
    out << cells.join(QLatin1Char(',')) << "\r\n";
}

void writeCliGrid(QTextStream& out, const GridColumns& columns, const GridRows& rows,
                  const QStringList& footer, bool csv)
{
    QStringList titles;
    for (const GridColumn& column : columns) {
        titles << column.title;
    }
    writeCliLine(out, titles, csv);
    for (int row = 0; row < rows.rowCount(); ++row) {
        QStringList cells;
        for (const GridColumn& column : columns) {
            // Each cell is looked up by the column's field and formatted for the screen. The
            // column order matches the titles line.
            cells << GridCell::text(column, rows.value(row, column.field));
        }
        writeCliLine(out, cells, csv);
    }
    if (!footer.isEmpty()) {
        writeCliLine(out, footer, csv);
    }
}

std::optional<QDate> cliDate(const QString& text)
{
    // DateTexts::parseDate is tried first; ISO yyyy-MM-dd is read only when it fails.
    if (const std::optional<QDate> date = DateTexts::parseDate(text)) {
        return date;
    }
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    return iso.isValid() ? std::optional<QDate>(iso) : std::nullopt;
}

bool openCliDatabase(const CliCall& call, Database& database)
{
    const Installation installation(call.home);
    const DatabaseSettings settings =
        DatabaseSettings::read(Sysconfig(installation.sysconfigPath()));
    // A server setting skips the file test. For a file database, a missing file is reported before
    // open is tried.
    if (!settings.isServer() && !QFileInfo::exists(installation.databasePath())) {
        call.err << "no database at " << installation.databasePath() << '\n';
        return false;
    }
    if (!settings.open(database, installation)) {
        call.err << "cannot open " << settings.where(installation) << ": " << database.errorString()
                 << '\n';
        return false;
    }
    return true;
}
