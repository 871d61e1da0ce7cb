#include "cli/cli_command.h"

int runPointsCommand(CliCall& call)
{
    Q_UNUSED(call);
    return CliUsage;
}

QString pointsCommandUsage()
{
    return {};
}
