/*
 * Lists the system users as a grid of user name, group and display name, either plain or with
 * --csv as CSV. The accounts come from SystemUserService. They are copied into GridRows under the
 * same three field names the columns use, and writeCliGrid prints them with no footer.
 */
#include "cli/cli_command.h"
#include "cli/cli_options.h"
#include "cli/cli_table.h"
#include "core/export/grid_rows.h"
#include "core/shell/system_user_service.h"
#include "core/store/database.h"

QString usersCommandUsage()
{
    return QStringLiteral(
        "  users [--csv]        the system users: name, group and display name (never a\n"
        "                       password)\n");
}

int runUsersCommand(CliCall& call)
{
    // --csv is the only option, and any extra word is a usage error.
    CliOptions options({QStringLiteral("--csv")}, {});
    if (!options.read(call.arguments) || !options.words().isEmpty()) {
        return CliUsage;
    }
    Database database(QStringLiteral("cli-users"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    // The command line acts as the administrator.
    const SystemUserService service(database.connection(), OperatorRights::all());
    const Result<QList<OperatorAccount>> users = service.users();
    if (!users) {
        call.err << users.refusal().message << '\n';
        return CliFailed;
    }
    const GridColumns columns{
        GridColumn::text(QStringLiteral("UserName"), QStringLiteral("用户名")),
        GridColumn::text(QStringLiteral("DeptName"), QStringLiteral("用户组")),
        GridColumn::text(QStringLiteral("EmployeeName"), QStringLiteral("用户代号"))};
    // The row fields repeat the column fields in the same order, and each account becomes one row.
    GridRows rows(
        {QStringLiteral("UserName"), QStringLiteral("DeptName"), QStringLiteral("EmployeeName")});
    rows.reserve(static_cast<int>(users->size()));
    for (const OperatorAccount& user : *users) {
        rows.appendRow({user.UserName, user.DeptName, user.EmployeeName});
    }
    // An empty footer list, so only titles and rows are written.
    writeCliGrid(call.out, columns, rows, {}, options.has(QStringLiteral("--csv")));
    return CliOk;
}
