/*
 * Handles "level list". It opens the database, fetches the member levels and prints a header line,
 * then one tab-separated line per level with the discount in MemberLevelService's text form.
 */
#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/members/member_level_service.h"
#include "core/store/database.h"
#include "core/store/installation.h"

QString levelCommandUsage()
{
    return QStringLiteral(
        "  level list           member levels: code, name, discount (tab-separated)\n");
}

int runLevelCommand(CliCall& call)
{
    // Only the single word list is accepted. Any extra or different argument gives the usage code.
    if (call.arguments != QStringList{QStringLiteral("list")}) {
        return CliUsage;
    }
    Database database(QStringLiteral("cli-level"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const Result<QList<MemberLevel>> levels = MemberLevelService(database.connection()).levels();
    if (!levels) {
        call.err << levels.refusal().message << '\n';
        return CliFailed;
    }
    call.out << QStringLiteral("会员卡编码\t会员卡名称\t会员折扣\n");
    for (const MemberLevel& level : *levels) {
        call.out << level.code << '\t' << level.name << '\t'
                 << MemberLevelService::discountText(level.discount) << '\n';
    }
    return CliOk;
}
