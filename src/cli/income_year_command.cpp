#include <QFileInfo>

#include "cli/cli_command.h"
#include "core/export/grid_cell.h"
#include "core/export/grid_footer.h"
#include "core/reports/income_year_report.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// RFC 4180: a field with a comma, quote or line break goes in quotes, its
// quotes doubled; lines end in CRLF.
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

void writeLine(QTextStream& out, const QStringList& fields, bool csv)
{
    if (!csv) {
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

}  // namespace

QString incomeYearCommandUsage()
{
    return QStringLiteral(
        "  income-year YEAR [--csv]\n"
        "                       the income and expense of each month of YEAR, with totals\n");
}

int runIncomeYearCommand(CliCall& call)
{
    QStringList args = call.arguments;
    const bool csv = args.removeAll(QStringLiteral("--csv")) > 0;
    if (args.size() != 1) {
        return CliUsage;
    }
    bool isYear = false;
    const int year = args.at(0).toInt(&isYear);
    if (!isYear || args.at(0).size() != 4 || year < 1) {
        call.err << "income-year: YEAR takes four digits\n";
        return CliUsage;
    }
    const Installation installation(call.home);
    if (!QFileInfo::exists(installation.databasePath())) {
        call.err << "no database at " << installation.databasePath() << '\n';
        return CliFailed;
    }
    Database database(QStringLiteral("cli-income-year"));
    if (!database.open(installation.databasePath())) {
        call.err << "cannot open " << installation.databasePath() << ": " << database.errorString()
                 << '\n';
        return CliFailed;
    }
    const Result<GridRows> rows = IncomeYearReport(database.connection()).run(year);
    if (!rows) {
        call.err << rows.refusal().message << '\n';
        return CliFailed;
    }
    const GridColumns columns = IncomeYearReport::columns();
    QStringList titles;
    for (const GridColumn& column : columns) {
        titles << column.title;
    }
    writeLine(call.out, titles, csv);
    for (int row = 0; row < rows->rowCount(); ++row) {
        QStringList cells;
        for (const GridColumn& column : columns) {
            cells << GridCell::text(column, rows->value(row, column.field));
        }
        writeLine(call.out, cells, csv);
    }
    writeLine(call.out, GridFooter::texts(columns, IncomeYearReport::footer(), *rows), csv);
    return CliOk;
}
