// migrate-to-pg: the shop's SQLite database copied whole into an empty
// PostgreSQL database, checked table by table, and only then the
// installation switched over to the server.

#include "cli/cli_command.h"
#include "core/shell/server_migration.h"
#include "core/shell/single_instance.h"
#include "core/store/installation.h"

QString migrateCommandUsage()
{
    return QStringLiteral(
        "  migrate-to-pg --pg CONNINFO\n"
        "                       copy the whole SQLite database into an empty PostgreSQL\n"
        "                       database, check it, then switch the installation over\n");
}

int runMigrateCommand(CliCall& call)
{
    if (call.arguments.size() != 2 || call.arguments.at(0) != QLatin1String("--pg") ||
        call.arguments.at(1).trimmed().isEmpty()) {
        return CliUsage;
    }
    // Sales made while copying would be left behind in the file.
    SingleInstance instance;
    if (!instance.acquire()) {
        call.err << "migrate-to-pg: 会员卡务中心正在运行, 请先退出程序再迁移\n";
        return CliFailed;
    }
    const Installation installation(call.home);
    const QString connInfo = call.arguments.at(1).trimmed();
    const Result<ServerMigration::CopiedTables> copied =
        ServerMigration::migrate(installation, connInfo);
    if (!copied) {
        call.err << "migrate-to-pg: " << copied.refusal().message << '\n';
        return CliFailed;
    }
    for (const auto& [table, rows] : *copied) {
        call.out << table << '\t' << rows << '\n';
    }
    call.out << "the installation now uses " << connInfo << "; " << installation.databasePath()
             << " is no longer used\n";
    return CliOk;
}
