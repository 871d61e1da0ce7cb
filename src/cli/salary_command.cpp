/*
 * Prints one month's salary sheet. The two words are checked as year and month, and the sheet is
 * generated through SalarySheetService. With --save it is also stored under the month's yearMonth
 * before anything is printed. Each row is written cell by cell through GridCell::text for every
 * column. With --csv a title line comes first and a footer line last, while the plain form prints
 * the rows alone.
 */
#include "cli/cli_command.h"
#include "cli/cli_options.h"
#include "cli/cli_table.h"
#include "core/export/grid_cell.h"
#include "core/export/grid_footer.h"
#include "core/staff/salary_sheet_service.h"
#include "core/store/database.h"

namespace {

// Keeps the parsed number only inside from..to, both ends included. "13" as a month or "abc"
// (toInt reports failure) both give nullopt.
std::optional<int> number(const QString& text, int from, int to)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < from || value > to) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

QString salaryCommandUsage()
{
    return QStringLiteral(
        "  salary YEAR MONTH [--save] [--csv]\n"
        "                       the month's salary sheet (name, year-month, salary, reward,\n"
        "                       punish, pay); --save keeps it as the month's history\n");
}

int runSalaryCommand(CliCall& call)
{
    CliOptions options({QStringLiteral("--save"), QStringLiteral("--csv")}, {});
    if (!options.read(call.arguments) || options.words().size() != 2) {
        return CliUsage;
    }
    const QStringList& args = options.words();
    const bool csv = options.has(QStringLiteral("--csv"));
    // The bounds make the year four digits. For example, "0999" parses to 999 and is refused as
    // below 1000.
    const std::optional<int> year = number(args.at(0), 1000, 9999);
    const std::optional<int> month = number(args.at(1), 1, 12);
    if (!year || !month) {
        call.err << "salary: YEAR is four digits, MONTH 1 to 12\n";
        return CliUsage;
    }
    Database database(QStringLiteral("cli-salary"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const SalarySheetService service(database.connection());
    const SalaryMonth sheetMonth{*year, *month};
    // The sheet is generated even when --save is given, so a failure here stops the command before
    // anything is saved.
    const Result<GridRows> sheet = service.generate(sheetMonth);
    if (!sheet) {
        call.err << sheet.refusal().message << '\n';
        return CliFailed;
    }
    if (options.has(QStringLiteral("--save"))) {
        // save is given the year-month text, not the rows generated above.
        const Result<int> saved = service.save(sheetMonth.yearMonth());
        if (!saved) {
            call.err << saved.refusal().message << '\n';
            return CliFailed;
        }
        // The saved message appears only for a positive count. A count of zero prints nothing and
        // the command still goes on to print the sheet.
        if (*saved > 0) {
            call.out << SalarySheetService::savedMessage() << '\n';
        }
    }
    const GridColumns columns = SalarySheetService::columns();
    if (csv) {
        QStringList titles;
        for (const GridColumn& column : columns) {
            titles << column.title;
        }
        writeCliLine(call.out, titles, true);
    }
    // Without --csv, writeCliLine gets false for every row, and no title or footer line is
    // written.
    for (int row = 0; row < sheet->rowCount(); ++row) {
        QStringList cells;
        for (const GridColumn& column : columns) {
            cells << GridCell::text(column, sheet->value(row, column.field));
        }
        writeCliLine(call.out, cells, csv);
    }
    if (csv) {
        writeCliLine(call.out, GridFooter::texts(columns, SalarySheetService::footer(), *sheet),
                     true);
    }
    return CliOk;
}
