/*
 * Prints the income-year report. The single YEAR word is checked and the database opened.
 * IncomeYearReport's rows are then written under its columns, with a footer worked out from those
 * same rows, as a table or, with --csv, as CSV.
 */
#include "cli/cli_command.h"
#include "cli/cli_options.h"
#include "cli/cli_table.h"
#include "core/export/grid_cell.h"
#include "core/export/grid_footer.h"
#include "core/reports/income_year_report.h"
#include "core/store/database.h"

QString incomeYearCommandUsage()
{
    return QStringLiteral(
        "  income-year YEAR [--csv]\n"
        "                       the income and expense of each month of YEAR, with totals\n");
}

int runIncomeYearCommand(CliCall& call)
{
    CliOptions options({QStringLiteral("--csv")}, {});
    if (!options.read(call.arguments) || options.words().size() != 1) {
        return CliUsage;
    }
    const QStringList& args = options.words();
    bool isYear = false;
    const int year = args.at(0).toInt(&isYear);
    // The word must be exactly four characters that toInt reads, with a value above zero. "0042"
    // passes as year 42; "42" is too short and "0000" gives zero, so both are refused.
    if (!isYear || args.at(0).size() != 4 || year < 1) {
        call.err << "income-year: YEAR takes four digits\n";
        return CliUsage;
    }
    Database database(QStringLiteral("cli-income-year"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const Result<GridRows> rows = IncomeYearReport(database.connection()).run(year);
    if (!rows) {
        call.err << rows.refusal().message << '\n';
        return CliFailed;
    }
    // The footer texts are computed from the finished rows, so they always match what is printed
    // above them.
    const GridColumns columns = IncomeYearReport::columns();
    writeCliGrid(call.out, columns, *rows,
                 GridFooter::texts(columns, IncomeYearReport::footer(), *rows),
                 options.has(QStringLiteral("--csv")));
    return CliOk;
}
