#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/common/date_texts.h"
#include "core/export/grid_cell.h"
#include "core/frontdesk/consumption_queries.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

using List = ConsumptionQueries::List;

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
    if (isMemberDetailListKind(args.first())) {
        return runMemberDetailList(call);
    }
    const std::optional<List> list = listNamed(args.takeFirst());
    if (!list) {
        return CliUsage;
    }
    QString from, to, key;
    bool csv = false;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (option == QStringLiteral("--csv")) {
            csv = true;
            continue;
        }
        if (args.isEmpty()) {
            return CliUsage;
        }
        const QString value = args.takeFirst();
        if (option == QStringLiteral("--from")) {
            from = value;
        } else if (option == QStringLiteral("--to")) {
            to = value;
        } else if (option == QStringLiteral("--member") || option == QStringLiteral("--serial")) {
            key = value;
        } else {
            return CliUsage;
        }
    }
    if (from.isEmpty() || to.isEmpty()) {
        return CliUsage;
    }
    const std::optional<QDate> fromDate = cliDate(from);
    const std::optional<QDate> toDate = cliDate(to);
    if (!fromDate || !toDate) {
        call.err << "list: dates are written yyyy/MM/dd\n";
        return CliUsage;
    }

    const Installation installation(call.home);
    if (!QFileInfo::exists(installation.databasePath())) {
        call.err << "no database at " << installation.databasePath() << '\n';
        return CliFailed;
    }
    Database database(QStringLiteral("cli-list"));
    if (!database.open(installation.databasePath())) {
        call.err << "cannot open " << installation.databasePath() << ": " << database.errorString()
                 << '\n';
        return CliFailed;
    }
    const Result<Listing> listing = ConsumptionQueries(database.connection())
                                        .listing(*list, ListQuery{key, *fromDate, *toDate});
    if (!listing) {
        call.err << listing.refusal().message << '\n';
        return CliFailed;
    }
    writeCliGrid(call.out, listing->columns, listing->rows, listing->footer, csv);
    return CliOk;
}
