/*
 * Prints one year's table of money or counts, one row per month. The report subcommand passes
 * calls here with the table name still as the first word. The year is checked, and then
 * YearlyTables either only computes the rows or fills them. Columns and footer are printed with
 * decimals set to -1, as plain text or as CSV.
 */
#include "cli/cli_command.h"
#include "cli/cli_options.h"
#include "cli/cli_table.h"
#include "core/export/grid_footer.h"
#include "core/reports/yearly_tables.h"
#include "core/store/database.h"

QString yearlyReportUsage()
{
    return QStringLiteral(
        "  report yearly-money YEAR [--csv] [--fill]\n"
        "                       deposits, count recharges and sales of each month of YEAR\n"
        "  report yearly-counts YEAR [--csv] [--fill]\n"
        "                       counts recharged and used of each month of YEAR\n"
        "                       (--fill: also leave the rows in the screen's table)\n");
}

int runYearlyReport(CliCall& call)
{
    CliOptions options({QStringLiteral("--csv"), QStringLiteral("--fill")}, {});
    // Exactly two words are needed besides the flags: the table name and the year, as in
    // "yearly-money 2023".
    if (!options.read(call.arguments) || options.words().size() != 2) {
        return CliUsage;
    }
    const QStringList& args = options.words();
    // Money is the default, and any name other than the two tables is usage.
    YearlyTables::Kind kind = YearlyTables::Kind::Money;
    if (args.at(0) == QLatin1String("yearly-counts")) {
        kind = YearlyTables::Kind::Counts;
    } else if (args.at(0) != QLatin1String("yearly-money")) {
        return CliUsage;
    }
    bool isYear = false;
    const int year = args.at(1).toInt(&isYear);
    // The year needs four characters, so "02023" is refused. It also has to be one keptYear
    // returns unchanged, and the error message names the range FirstYear to LastYear.
    if (!isYear || args.at(1).size() != 4 || year != YearlyTables::keptYear(year)) {
        call.err << "report: YEAR takes four digits, " << YearlyTables::FirstYear << " to "
                 << YearlyTables::LastYear << '\n';
        return CliUsage;
    }

    Database database(QStringLiteral("cli-yearly-report"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    YearlyTables tables(database.connection(), kind);
    // Without --fill the rows are only read: an open screen keeps its own.
    const Result<GridRows> rows =
        options.has(QStringLiteral("--fill")) ? tables.fill(year) : tables.compute(year);
    if (!rows) {
        call.err << rows.refusal().message << '\n';
        return CliFailed;
    }
    // Amounts as shortest decimals, not the screen's two places.
    GridColumns columns = YearlyTables::columns(kind);
    // Unlike the ranking report, decimals are cleared whether or not --csv is given.
    for (GridColumn& column : columns) {
        column.decimals = -1;
    }
    GridFooterCells footer = YearlyTables::footer(kind);
    for (GridFooterCell& cell : footer) {
        cell.decimals = -1;
    }
    writeCliGrid(call.out, columns, *rows, GridFooter::texts(columns, footer, *rows),
                 options.has(QStringLiteral("--csv")));
    return CliOk;
}
