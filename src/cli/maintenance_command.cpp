/*
 * Handles restore, compact, clear and initialise. Each command reads its own arguments with the
 * local parse, opens the database through a Session, calls the matching DatabaseMaintenance step,
 * and prints the result or the refusal. Session pairs the database with the system clock and
 * builds the service with all operator rights and an Installation it owns. Restore alone first
 * takes the single-instance lock and holds it until it returns.
 */
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <optional>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/common/clock.h"
#include "core/members/member_maintenance_service.h"
#include "core/shell/single_instance.h"
#include "core/store/database.h"
#include "core/store/database_maintenance.h"
#include "core/store/installation.h"

namespace {

// Options as NAME VALUE pairs and bare flags; false on anything else or a
// repeated option.
struct Options {
    QHash<QString, QString> values;
    QSet<QString> flags;
};

bool parse(const QStringList& args, const QStringList& valued, const QStringList& bare,
           Options& options)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& name = args.at(i);
        // A valued name takes the next argument whatever it is, so "--from --yes" stores "--yes"
        // as the path. Names are matched with their dashes.
        if (valued.contains(name)) {
            if (i + 1 >= args.size() || options.values.contains(name)) {
                return false;
            }
            options.values.insert(name, args.at(++i));
        } else if (bare.contains(name) && !options.flags.contains(name)) {
            options.flags.insert(name);
        } else {
            return false;
        }
    }
    return true;
}

int refused(const CliCall& call, const Refusal& refusal)
{
    call.err << refusal.message << '\n';
    return CliFailed;
}

void writeCleared(const CliCall& call, const ClearOutcome& outcome)
{
    call.out << outcome.message << '\n';
    // Each deleted entry prints as its two parts, tab-separated, in the outcome's own order.
    for (const auto& table : outcome.deleted) {
        call.out << table.first << '\t' << table.second << '\n';
    }
}

// The command line acts as the administrator, on the clock of the machine.
struct Session {
    Database database{QStringLiteral("cli-maintenance")};
    SystemClock clock;

    bool open(CliCall& call) { return openCliDatabase(call, database); }
    // emplace builds the Installation at the call's home and replaces any one made by an earlier
    // call on the same Session.
    DatabaseMaintenance service(const CliCall& call)
    {
        return DatabaseMaintenance(database, m_installation.emplace(call.home), clock,
                                   OperatorRights::all());
    }

private:
    std::optional<Installation> m_installation;
};

}  // namespace

QString maintenanceCommandUsage()
{
    return QStringLiteral(
        "  restore --from FILE  put a backup in place of the database after checking it;\n"
        "                       prints the copy kept of the database replaced (refused while\n"
        "                       the desktop program runs)\n"
        "  compact              compact the database in place, then check it\n"
        "  clear --from yyyy/MM/dd --to yyyy/MM/dd --yes\n"
        "                       delete the records of the period (both days whole)\n"
        "  clear --member NO --yes\n"
        "                       delete every record of one member number\n"
        "  initialise --yes [--operator USER]\n"
        "                       delete all but the configuration (only as admin)\n");
}

int runRestoreCommand(CliCall& call)
{
    Options options;
    // A missing --from and an empty one both read as an empty value and give the usage code.
    if (!parse(call.arguments, {QStringLiteral("--from")}, {}, options) ||
        options.values.value(QStringLiteral("--from")).isEmpty()) {
        return CliUsage;
    }
    // Held until the restore is over: the desktop program cannot start in
    // between, and one that runs keeps its own connection to the old file.
    SingleInstance instance;
    // acquire fails while another holder, such as the running desktop program, has the lock. Both
    // messages go to err and nothing is opened.
    if (!instance.acquire()) {
        call.err << DatabaseMaintenance::RestoreFailedMessage << '\n'
                 << "会员卡务中心正在运行, 请先退出程序再还原\n";
        return CliFailed;
    }
    Session session;
    if (!session.open(call)) {
        return CliFailed;
    }
    // The backup path is made absolute before the service checks and installs it.
    const Result<RestoreOutcome> done = session.service(call).restore(
        QFileInfo(options.values.value(QStringLiteral("--from"))).absoluteFilePath());
    if (!done) {
        return refused(call, done.refusal());
    }
    // On success the service's message is printed, then the path of the copy kept of the replaced
    // database after a tab.
    call.out << done->message << '\n' << "还原前备份\t" << done->safetyCopy << '\n';
    return CliOk;
}

int runCompactCommand(CliCall& call)
{
    if (!call.arguments.isEmpty()) {
        return CliUsage;
    }
    Session session;
    if (!session.open(call)) {
        return CliFailed;
    }
    const Result<QString> done = session.service(call).compact();
    if (!done) {
        return refused(call, done.refusal());
    }
    call.out << *done << '\n';
    return CliOk;
}

int runClearCommand(CliCall& call)
{
    Options options;
    if (!parse(call.arguments,
               {QStringLiteral("--from"), QStringLiteral("--to"), QStringLiteral("--member")},
               {QStringLiteral("--yes")}, options) ||
        !options.flags.contains(QStringLiteral("--yes"))) {
        return CliUsage;
    }
    // The two forms exclude each other: --member together with any period option, or neither form,
    // gives the usage code. A lone --from still counts as a period and then needs --to to read as
    // well.
    const bool byMember = options.values.contains(QStringLiteral("--member"));
    const bool byPeriod = options.values.contains(QStringLiteral("--from")) ||
                          options.values.contains(QStringLiteral("--to"));
    if (byMember == byPeriod) {
        return CliUsage;
    }
    std::optional<QDate> from;
    std::optional<QDate> to;
    if (byPeriod) {
        // Both dates must read in the usage text's yyyy/MM/dd form before the database is opened.
        from = cliDate(options.values.value(QStringLiteral("--from")));
        to = cliDate(options.values.value(QStringLiteral("--to")));
        if (!from || !to) {
            return CliUsage;
        }
    }
    Session session;
    if (!session.open(call)) {
        return CliFailed;
    }
    DatabaseMaintenance service = session.service(call);
    // Typed as on the screen's number field: no blanks, a-z as A-Z.
    const Result<ClearOutcome> done =
        byMember ? service.clearMember(MemberMaintenanceService::normalizedNumber(
                       options.values.value(QStringLiteral("--member"))))
                 : service.clearPeriod(*from, *to);
    if (!done) {
        return refused(call, done.refusal());
    }
    writeCleared(call, *done);
    return CliOk;
}

int runInitialiseCommand(CliCall& call)
{
    Options options;
    if (!parse(call.arguments, {QStringLiteral("--operator")}, {QStringLiteral("--yes")},
               options) ||
        !options.flags.contains(QStringLiteral("--yes"))) {
        return CliUsage;
    }
    // Without --operator the command runs as admin; whether another user may initialise is left to
    // the service.
    const QString user =
        options.values.value(QStringLiteral("--operator"), QStringLiteral("admin"));
    Session session;
    if (!session.open(call)) {
        return CliFailed;
    }
    // On success the outcome is printed like a clear: its message, then one line per deleted
    // entry.
    const Result<ClearOutcome> done = session.service(call).initialise(user);
    if (!done) {
        return refused(call, done.refusal());
    }
    writeCleared(call, *done);
    return CliOk;
}
