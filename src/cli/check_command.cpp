/*
 * Runs the check command. It opens the installation's database, runs its integrity check and
 * prints the schema version. With --ledger it also runs LedgerCheck and prints each fault, a
 * summary and notes. The exit is CliUsage for any other argument. It is CliFailed when the
 * database does not open or check, when the ledger run is refused, or when the report is not
 * clean.
 */
#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/store/database.h"
#include "core/store/ledger_check.h"

QString checkCommandUsage()
{
    return QStringLiteral(
        "  check [--ledger]     integrity check and schema version of the database;\n"
        "                       --ledger also proves every balance, count and document\n"
        "                       against its records (exit 1 on any disagreement)\n");
}

namespace {

// How many incomplete members a note names before it only counts.
constexpr int NamedIncomplete = 10;

// Prints one tab-separated line per fault, then the counts, then informational notes. The exit
// follows report.clean() alone, not the notes.
int printLedger(CliCall& call, const LedgerReport& report)
{
    for (const LedgerFinding& finding : report.faults) {
        call.out << finding.subject << ' ' << finding.key << '\t' << finding.what << "\tstored "
                 << finding.stored << "\tcomputed " << finding.computed << '\n';
    }
    call.out << "ledger: " << report.faults.size() << " faults; checked " << report.membersChecked
             << " members, " << report.salesChecked << " sales, " << report.documentsChecked
             << " audited stock documents\n";
    if (!report.incomplete.isEmpty()) {
        // With 12 incomplete members the first 10 are named, followed by ", …"; with 10 or fewer
        // all are named and there is no ellipsis.
        call.out << "note: " << report.incomplete.size()
                 << " members' history incomplete (records cleared), not checked: "
                 << report.incomplete.mid(0, NamedIncomplete).join(QStringLiteral(", "))
                 << (report.incomplete.size() > NamedIncomplete ? ", …" : "") << '\n';
    }
    if (report.salesWithoutLines > 0) {
        call.out << "note: " << report.salesWithoutLines
                 << " sales without lines (total typed at the till)\n";
    }
    if (report.linesWithoutSale > 0) {
        call.out << "note: lines of " << report.linesWithoutSale
                 << " sales whose sale row is gone (a member's records cleared)\n";
    }
    return report.clean() ? CliOk : CliFailed;
}

}  // namespace

int runCheckCommand(CliCall& call)
{
    // --ledger is accepted only as the sole argument. Any other word, or --ledger with more after
    // it, gives CliUsage.
    const bool ledger =
        call.arguments.size() == 1 && call.arguments.at(0) == QLatin1String("--ledger");
    if (!call.arguments.isEmpty() && !ledger) {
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
    // A journal notice is only reported; the check still succeeds.
    if (!database.journalNotice().isEmpty()) {
        call.err << "note: the database is not in WAL mode (a network share?)\n";
    }
    call.out << "ok, schema version " << database.schemaVersion() << '\n';
    if (!ledger) {
        return CliOk;
    }
    // A refusal ends with its message and CliFailed. Faults in a delivered report are printed by
    // printLedger instead.
    const Result<LedgerReport> report = LedgerCheck(database.connection()).run();
    if (!report) {
        call.err << "check failed: " << report.refusal().message << '\n';
        return CliFailed;
    }
    return printLedger(call, *report);
}
