/*
 * Runs the report subcommand. The yearly-money and yearly-counts tables go to runYearlyReport, and
 * any other first word must name a ranking kind. After the --from and --to period is read, the
 * database is opened and rankingRows gets the ranking's rows. It either only computes them or
 * fills the ranking first and then reads them back. Columns and footer come from Ranking for the
 * kind, and with --csv their decimals are set to -1 before writeCliGrid prints the rows and footer
 * texts together.
 */
#include "cli/cli_command.h"
#include "cli/cli_options.h"
#include "cli/cli_table.h"
#include "core/export/grid_footer.h"
#include "core/reports/rankings.h"
#include "core/store/database.h"

namespace {

// Maps the three ranking names to their kind. Any other word, including a wrong case such as
// "Product-Sales", gives nullopt, and the caller answers with usage.
std::optional<RankingKind> rankingKind(const QString& name)
{
    if (name == QStringLiteral("member-spending")) {
        return RankingKind::MemberSpending;
    }
    if (name == QStringLiteral("member-deposits")) {
        return RankingKind::MemberDeposits;
    }
    if (name == QStringLiteral("product-sales")) {
        return RankingKind::ProductSales;
    }
    return std::nullopt;
}

// With --fill the screen's own fill, its rows left in the scratch table;
// otherwise the same rows computed without touching it.
Result<GridRows> rankingRows(Ranking& ranking, bool fill, const QDate& from, const QDate& to)
{
    if (!fill) {
        return ranking.compute(from, to);
    }
    // A failed fill returns its refusal at once, so rows() is read only after a successful fill.
    const Result<> filled = ranking.fill(from, to);
    if (!filled) {
        return filled.refusal();
    }
    return ranking.rows();
}

}  // namespace

QString reportCommandUsage()
{
    return QStringLiteral(
        "  report member-spending|member-deposits|product-sales --from D --to D [--csv] "
        "[--fill]\n"
        "                       a ranking over the days D to D, largest first, with its footer;\n"
        "                       --fill also leaves it in the screen's table\n");
}

int runReportCommand(CliCall& call)
{
    QStringList args = call.arguments;
    if (args.isEmpty()) {
        return CliUsage;
    }
    // The yearly tables are checked before takeFirst, and runYearlyReport reads call.arguments
    // rather than this copy, so it still sees its table name as the first word.
    if (args.at(0) == QStringLiteral("yearly-money") ||
        args.at(0) == QStringLiteral("yearly-counts")) {
        return runYearlyReport(call);
    }
    const std::optional<RankingKind> kind = rankingKind(args.takeFirst());
    if (!kind) {
        return CliUsage;
    }
    CliOptions options({QStringLiteral("--csv"), QStringLiteral("--fill")},
                       {QStringLiteral("--from"), QStringLiteral("--to")});
    // Nothing may be left over besides the named options. For example, "report product-sales extra
    // --from ..." is a usage error.
    if (!options.read(args) || !options.words().isEmpty()) {
        return CliUsage;
    }
    const std::optional<CliOptions::Period> period =
        options.period(call.err, QStringLiteral("report: dates are yyyy/MM/dd"));
    // A missing or unreadable date gives no period, and the command ends with usage before the
    // database is opened.
    if (!period) {
        return CliUsage;
    }
    const bool csv = options.has(QStringLiteral("--csv"));

    Database database(QStringLiteral("cli-report"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    Ranking ranking(database.connection(), *kind);
    const Result<GridRows> rows =
        rankingRows(ranking, options.has(QStringLiteral("--fill")), period->from, period->to);
    if (!rows) {
        call.err << rows.refusal().message << '\n';
        return CliFailed;
    }

    GridColumns columns = Ranking::columns(*kind);
    GridFooterCells footer = Ranking::footer(*kind);
    if (csv) {
        // Numbers for other programs: shortest decimals, no display format.
        for (GridColumn& column : columns) {
            column.decimals = -1;
        }
        for (GridFooterCell& cell : footer) {
            cell.decimals = -1;
        }
    }
    // The footer texts are built from the adjusted columns and footer, so under --csv the footer
    // shows the same shortest decimals as the rows.
    writeCliGrid(call.out, columns, *rows, GridFooter::texts(columns, footer, *rows), csv);
    return CliOk;
}
