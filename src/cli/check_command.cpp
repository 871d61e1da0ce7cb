#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/store/database.h"

QString checkCommandUsage()
{
    return QStringLiteral(
        "  check                integrity check and schema version of the database\n");
}

int runCheckCommand(CliCall& call)
{
    if (!call.arguments.isEmpty()) {
        return CliUsage;
    }
    Database database(QStringLiteral("cli"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    if (!database.check()) {
        call.err << "check failed: " << database.errorString() << '\n';
        return CliFailed;
    }
    if (!database.journalNotice().isEmpty()) {
        call.err << "note: the database is not in WAL mode (a network share?)\n";
    }
    call.out << "ok, schema version " << database.schemaVersion() << '\n';
    return CliOk;
}
