/*
 * Runs list. The first word picks either a member detail list, passed on whole to
 * runMemberDetailList, or one of three consumption lists. For those three, the remaining options
 * are read and the period checked. ConsumptionQueries then builds the columns, rows and footer,
 * which writeCliGrid prints.
 */
#include "cli/cli_command.h"
#include "cli/cli_options.h"
#include "cli/cli_table.h"
#include "core/common/date_texts.h"
#include "core/export/grid_cell.h"
#include "core/frontdesk/consumption_queries.h"
#include "core/store/database.h"

namespace {

using List = ConsumptionQueries::List;

// Maps the typed list name to the query's kind. Any other name gives nullopt, which the caller
// turns into the usage code.
std::optional<List> listNamed(const QString& name)
{
    if (name == QStringLiteral("sales")) {
        return List::Sales;
    }
    if (name == QStringLiteral("count-consumptions")) {
        return List::CountConsumptions;
    }
    if (name == QStringLiteral("shifts")) {
        return List::Shifts;
    }
    return std::nullopt;
}

}  // namespace

QString listCommandUsage()
{
    return QStringLiteral(
        "  list sales|count-consumptions|shifts --from DATE --to DATE [--member NO] [--csv]\n"
        "                       what the query screen lists: titles, rows, footer (shifts:\n"
        "                       --member or --serial is the shift serial)\n");
}

int runListCommand(CliCall& call)
{
    QStringList args = call.arguments;
    if (args.isEmpty()) {
        return CliUsage;
    }
    // Member detail kinds are tested before takeFirst, so runMemberDetailList sees the full
    // argument list, kind included.
    if (isMemberDetailListKind(args.first())) {
        return runMemberDetailList(call);
    }
    const std::optional<List> list = listNamed(args.takeFirst());
    if (!list) {
        return CliUsage;
    }
    CliOptions options({QStringLiteral("--csv")},
                       {QStringLiteral("--from"), QStringLiteral("--to"),
                        QStringLiteral("--member"), QStringLiteral("--serial")});
    // Leftover bare words are refused; everything besides the kind must come as options.
    if (!options.read(args) || !options.words().isEmpty()) {
        return CliUsage;
    }
    const std::optional<CliOptions::Period> period =
        options.period(call.err, QStringLiteral("list: dates are written yyyy/MM/dd"));
    // A period that cannot be read stops the command with the usage code, before any database is
    // opened.
    if (!period) {
        return CliUsage;
    }
    // The shift list takes its serial under either name.
    const QString key = options.has(QStringLiteral("--serial"))
                            ? options.value(QStringLiteral("--serial"))
                            : options.value(QStringLiteral("--member"));

    Database database(QStringLiteral("cli-list"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    // ListQuery carries the key and both dates to the query for the chosen kind; any refusal comes
    // back as the listing's result.
    const Result<Listing> listing = ConsumptionQueries(database.connection())
                                        .listing(*list, ListQuery{key, period->from, period->to});
    if (!listing) {
        call.err << listing.refusal().message << '\n';
        return CliFailed;
    }
    writeCliGrid(call.out, listing->columns, listing->rows, listing->footer,
                 options.has(QStringLiteral("--csv")));
    return CliOk;
}
