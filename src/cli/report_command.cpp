#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/export/grid_footer.h"
#include "core/reports/rankings.h"
#include "core/store/database.h"

namespace {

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

// Takes "--name VALUE" out of args; empty when absent, nullopt when the
// value is missing.
std::optional<QString> takeOption(QStringList& args, const QString& name)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0) {
        return QString();
    }
    if (at + 1 >= args.size()) {
        return std::nullopt;
    }
    const QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

// With --fill the screen's own fill, its rows left in the scratch table;
// otherwise the same rows computed without touching it.
Result<GridRows> rankingRows(Ranking& ranking, bool fill, const QDate& from, const QDate& to)
{
    if (!fill) {
        return ranking.compute(from, to);
    }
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
    if (args.at(0) == QStringLiteral("yearly-money") ||
        args.at(0) == QStringLiteral("yearly-counts")) {
        return runYearlyReport(call);
    }
    const std::optional<RankingKind> kind = rankingKind(args.takeFirst());
    if (!kind) {
        return CliUsage;
    }
    const bool csv = args.removeAll(QStringLiteral("--csv")) > 0;
    const bool fill = args.removeAll(QStringLiteral("--fill")) > 0;
    const std::optional<QString> fromText = takeOption(args, QStringLiteral("--from"));
    const std::optional<QString> toText = takeOption(args, QStringLiteral("--to"));
    if (!args.isEmpty() || !fromText || !toText || fromText->isEmpty() || toText->isEmpty()) {
        return CliUsage;
    }
    const std::optional<QDate> from = cliDate(*fromText);
    const std::optional<QDate> to = cliDate(*toText);
    if (!from || !to) {
        call.err << "report: dates are yyyy/MM/dd\n";
        return CliUsage;
    }

    Database database(QStringLiteral("cli-report"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    Ranking ranking(database.connection(), *kind);
    const Result<GridRows> rows = rankingRows(ranking, fill, *from, *to);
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
    writeCliGrid(call.out, columns, *rows, GridFooter::texts(columns, footer, *rows), csv);
    return CliOk;
}
