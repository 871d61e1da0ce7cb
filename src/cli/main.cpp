/*
 * Entry point of the command-line tool. It lifts one --home pair out of the arguments wherever it
 * stands and takes the next word as the command. It then dispatches to a run function with a
 * CliCall holding the chosen root, the remaining arguments and the output and error streams. Each
 * run function returns an exit code, and the usage code makes main print the full usage text. That
 * text is the fixed block here followed by each command's own usage block.
 */
#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QTextStream>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/common/version.h"
#include "core/sample/demo_installation.h"
#include "core/shell/database_settings.h"
#include "core/shell/password_cipher.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// The fixed lines cover only the commands run from this file and the version command. Every other
// command adds its block through its usage function, in the order of the sum below.
QString usage()
{
    QString text = QStringLiteral(
        "usage: corvantis-cli COMMAND [--home DIR] [ARGS]\n"
        "  init [--pg CONNINFO] create or complete the installation folder, print its path;\n"
        "                       with --pg, the database on a PostgreSQL server (several tills)\n"
        "  init --demo          a new folder holding a made-up shop to try the program with\n"
        "                       (members, stock, a year of business, simulated card reader)\n"
        "  backup --to FILE     consistent copy of the database (safe while the program runs)\n"
        "  encrypt TEXT         password cipher text of TEXT\n"
        "  decrypt HEX          clear text of a password cipher text\n"
        "  pinyin TEXT          pinyin short code of a name\n"
        "  version              program version\n");
    // The order of this sum is the order in which the blocks appear in the printed usage.
    return text + checkCommandUsage() + cardCommandUsage() + stockCommandUsage() +
           memberCommandUsage() + levelCommandUsage() + frontDeskCommandUsage() +
           generateCommandUsage() + shiftCommandUsage() + listCommandUsage() + memberBatchUsage() +
           memberMaintenanceUsage() + pointsCommandUsage() + clockCommandUsage() +
           salaryCommandUsage() + incomeYearCommandUsage() + reminderCommandUsage() +
           memberDetailListUsage() + reportCommandUsage() + yearlyReportUsage() +
           usersCommandUsage() + maintenanceCommandUsage() + migrateCommandUsage();
}

// A demonstration shop in a folder of its own; never in one that holds an
// installation.
int runDemoInit(CliCall& call)
{
    // DemoInstallation gets the chosen root and the current date and time. Any refusal's message
    // goes to err and the failure code is returned.
    const Result<DemoSummary> made =
        DemoInstallation(call.home, QDateTime::currentDateTime()).make();
    if (!made) {
        call.err << made.refusal().message << '\n';
        return CliFailed;
    }
    // The folder path comes first, then the counts. The card members are joined by single spaces
    // on one line.
    call.out << call.home << '\n'
             << QStringLiteral("会员\t") << made->members << '\n'
             << QStringLiteral("商品\t") << made->products << '\n'
             << QStringLiteral("消费记录\t") << made->sales << '\n'
             << QStringLiteral("演示卡\t") << made->cardMembers.join(QLatin1Char(' ')) << '\n';
    return CliOk;
}

int runInit(CliCall& call)
{
    // --demo must be the only argument. Given with anything else, it falls to the checks below and
    // ends as a usage error.
    if (call.arguments == QStringList{QStringLiteral("--demo")}) {
        return runDemoInit(call);
    }
    QString connInfo;
    // --pg needs exactly one non-blank value, which is kept trimmed. Any other non-empty argument
    // list is a usage error, and no arguments at all mean the local database file.
    if (call.arguments.size() == 2 && call.arguments.at(0) == QLatin1String("--pg") &&
        !call.arguments.at(1).trimmed().isEmpty()) {
        connInfo = call.arguments.at(1).trimmed();
    } else if (!call.arguments.isEmpty()) {
        return CliUsage;
    }
    // The folder is completed first, for both kinds of database, so its paths exist before
    // anything is opened or written.
    Installation installation(call.home);
    if (!installation.complete()) {
        call.err << installation.errorString() << '\n';
        return CliFailed;
    }
    Database database(QStringLiteral("cli"));
    if (!connInfo.isEmpty()) {
        // The schema in an empty server database, or the check of one of
        // ours; the installation switches over only when that worked.
        if (!database.openServer(connInfo, Database::CreateIfMissing)) {
            call.err << "cannot open " << connInfo << ": " << database.errorString() << '\n';
            return CliFailed;
        }
        // An empty installation tag is taken as a failure to make one, and init stops without
        // touching Sysconfig.ini.
        if (database.installationTag().isEmpty()) {
            call.err << "cannot make the installation tag: " << database.errorString() << '\n';
            return CliFailed;
        }
        Sysconfig config(installation.sysconfigPath());
        if (!DatabaseSettings::writeServer(config, connInfo)) {
            call.err << "cannot write Sysconfig.ini: " << config.lastError() << '\n';
            return CliFailed;
        }
        // A server installation ends here; the new-database and WAL notes below apply only to the
        // local file.
        call.out << installation.root() << '\n';
        return CliOk;
    }
    // Asked for by name: the one place besides a new installation's first
    // start where a missing database is made.
    const bool madeDatabase = !QFileInfo::exists(installation.databasePath());
    if (!database.open(installation.databasePath(), Database::CreateIfMissing)) {
        call.err << "cannot open " << installation.databasePath() << ": " << database.errorString()
                 << '\n';
        return CliFailed;
    }
    if (database.installationTag().isEmpty()) {
        call.err << "cannot make the installation tag: " << database.errorString() << '\n';
        return CliFailed;
    }
    // isNew separates a first setup from an installation whose database file had gone missing;
    // only the second gets the note.
    if (madeDatabase && !installation.isNew()) {
        call.err << "note: made a new, empty database with a new installation tag; cards issued "
                    "before belong to the old one\n";
    }
    // A non-empty journal notice is only reported: init still succeeds and prints the root.
    if (!database.journalNotice().isEmpty()) {
        call.err << "note: the database is not in WAL mode (a network share?)\n";
    }
    call.out << installation.root() << '\n';
    return CliOk;
}

int runBackup(CliCall& call)
{
    // Exactly "--to FILE" with a non-empty FILE is accepted.
    if (call.arguments.size() != 2 || call.arguments.at(0) != QStringLiteral("--to") ||
        call.arguments.at(1).isEmpty()) {
        return CliUsage;
    }
    Database database(QStringLiteral("cli"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    // The target is made absolute, so the path printed afterwards does not depend on the working
    // directory.
    const QString target = QFileInfo(call.arguments.at(1)).absoluteFilePath();
    if (!database.backupTo(target)) {
        call.err << "backup failed: " << database.errorString() << '\n';
        return CliFailed;
    }
    call.out << target << '\n';
    return CliOk;
}

int runEncrypt(CliCall& call)
{
    if (call.arguments.size() != 1) {
        return CliUsage;
    }
    // A refusal prints its message and fails. Otherwise the cipher text alone goes to the output
    // on one line.
    const Result<QString> cipher = EncryptString(call.arguments.at(0));
    if (!cipher) {
        call.err << cipher.refusal().message << '\n';
        return CliFailed;
    }
    call.out << *cipher << '\n';
    return CliOk;
}

int runDecrypt(CliCall& call)
{
    if (call.arguments.size() != 1) {
        return CliUsage;
    }
    // Same shape as encrypt: the clear text alone on success, the refusal's message on err
    // otherwise.
    const Result<QString> clear = DecryptString(call.arguments.at(0));
    if (!clear) {
        call.err << clear.refusal().message << '\n';
        return CliFailed;
    }
    call.out << *clear << '\n';
    return CliOk;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvantis"));
    QCoreApplication::setOrganizationName(QStringLiteral("corvantis"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    // mid(1) drops the program path, leaving only the user's arguments.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QString homeArgument;
    // Only the first --home counts. Its pair is removed and the scan stops, so --home may come
    // before or after the command word, as in "backup --home D --to F". A second --home stays
    // among the arguments for the command to reject.
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments.at(i) == QStringLiteral("--home")) {
            // A --home at the end, or one with an empty value, is a usage error before any command
            // runs.
            if (i + 1 >= arguments.size() || arguments.at(i + 1).isEmpty()) {
                err << usage();
                return CliUsage;
            }
            homeArgument = arguments.at(i + 1);
            arguments.remove(i, 2);
            break;
        }
    }
    if (arguments.isEmpty()) {
        err << usage();
        return CliUsage;
    }
    const QString command = arguments.takeFirst();
    // chooseRoot receives an empty string when no --home was given.
    CliCall call{Installation::chooseRoot(homeArgument), arguments, out, err};

    // Starting at the usage code means a command word matching no branch falls through and prints
    // usage.
    int code = CliUsage;
    if (command == QStringLiteral("init")) {
        code = runInit(call);
    } else if (command == QStringLiteral("check")) {
        code = runCheckCommand(call);
    } else if (command == QStringLiteral("backup")) {
        code = runBackup(call);
    } else if (command == QStringLiteral("encrypt")) {
        code = runEncrypt(call);
    } else if (command == QStringLiteral("decrypt")) {
        code = runDecrypt(call);
    } else if (command == QStringLiteral("version")) {
        // version needs neither the home folder nor a database.
        out << "corvantis " << CorvantisVersion << '\n';
        code = CliOk;
    } else if (command == QStringLiteral("card")) {
        code = runCardCommand(call);
    } else if (command == QStringLiteral("stock")) {
        code = runStockCommand(call);
    } else if (command == QStringLiteral("pinyin")) {
        code = runPinyinCommand(call);
    } else if (command == QStringLiteral("member")) {
        code = runMemberCommand(call);
    } else if (command == QStringLiteral("level")) {
        code = runLevelCommand(call);
    } else if (command == QStringLiteral("sale")) {
        code = runSaleCommand(call);
    } else if (command == QStringLiteral("consume")) {
        code = runConsumeCommand(call);
    } else if (command == QStringLiteral("generate")) {
        code = runGenerateCommand(call);
    } else if (command == QStringLiteral("shift")) {
        code = runShiftCommand(call);
    } else if (command == QStringLiteral("points")) {
        code = runPointsCommand(call);
    } else if (command == QStringLiteral("clock")) {
        code = runClockCommand(call);
    } else if (command == QStringLiteral("salary")) {
        code = runSalaryCommand(call);
    } else if (command == QStringLiteral("income-year")) {
        code = runIncomeYearCommand(call);
    } else if (command == QStringLiteral("list")) {
        code = runListCommand(call);
    } else if (command == QStringLiteral("lunar")) {
        code = runLunarCommand(call);
    } else if (command == QStringLiteral("remind")) {
        code = runRemindCommand(call);
    } else if (command == QStringLiteral("report")) {
        code = runReportCommand(call);
    } else if (command == QStringLiteral("users")) {
        code = runUsersCommand(call);
    } else if (command == QStringLiteral("restore")) {
        code = runRestoreCommand(call);
    } else if (command == QStringLiteral("compact")) {
        code = runCompactCommand(call);
    } else if (command == QStringLiteral("clear")) {
        code = runClearCommand(call);
    } else if (command == QStringLiteral("initialise")) {
        code = runInitialiseCommand(call);
    } else if (command == QStringLiteral("migrate-to-pg")) {
        code = runMigrateCommand(call);
    }
    // Any command returning the usage code gets the full text on err, after whatever the command
    // itself already wrote there.
    if (code == CliUsage) {
        err << usage();
    }
    return code;
}
