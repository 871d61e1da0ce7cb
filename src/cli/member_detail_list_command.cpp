/*
 * Prints one member detail list over a date period as a grid, or as CSV with --csv. The first
 * argument names the list kind. Options give the period and an optional member number. The rows
 * come from MemberDetailLists, and the footer is computed from the kind's columns and footer
 * definition over those rows.
 */
#include "cli/cli_command.h"
#include "cli/cli_options.h"
#include "cli/cli_table.h"
#include "core/export/grid_footer.h"
#include "core/reports/member_detail_lists.h"
#include "core/store/database.h"

bool isMemberDetailListKind(const QString& kind)
{
    return MemberDetailLists::kindNamed(kind).has_value();
}

QString memberDetailListUsage()
{
    return QStringLiteral(
        "  list open-cards|cancelled-cards|deposits|count-recharges|withdrawals|card-changes|\n"
        "       renewals|info-changes --from DATE --to DATE [--member NO] [--csv]\n"
        "                       a member detail list: titles, rows, footer\n");
}

int runMemberDetailList(CliCall& call)
{
    QStringList args = call.arguments;
    if (args.isEmpty()) {
        return CliUsage;
    }
    // takeFirst removes the kind name so only options remain for CliOptions.
    const std::optional<MemberDetailKind> kind = MemberDetailLists::kindNamed(args.takeFirst());
    if (!kind) {
        return CliUsage;
    }
    CliOptions options({QStringLiteral("--csv")}, {QStringLiteral("--from"), QStringLiteral("--to"),
                                                   QStringLiteral("--member")});
    // Stray positional words are a usage error.
    if (!options.read(args) || !options.words().isEmpty()) {
        return CliUsage;
    }
    // period writes the given hint to err itself when a date is bad; only the usage code is
    // returned here.
    const std::optional<CliOptions::Period> period =
        options.period(call.err, QStringLiteral("list: dates are written yyyy/MM/dd"));
    if (!period) {
        return CliUsage;
    }

    Database database(QStringLiteral("cli-member-detail-list"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const Result<GridRows> rows =
        MemberDetailLists(database.connection())
            .query(*kind, options.value(QStringLiteral("--member")), period->from, period->to);
    if (!rows) {
        call.err << rows.refusal().message << '\n';
        return CliFailed;
    }
    const MemberDetailList& list = MemberDetailLists::of(*kind);
    // The same list definition supplies the grid columns and the footer layout, so both match the
    // row shape.
    writeCliGrid(call.out, list.columns, *rows, GridFooter::texts(list.columns, list.footer, *rows),
                 options.has(QStringLiteral("--csv")));
    return CliOk;
}
