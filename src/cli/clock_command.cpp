#include "cli/cli_command.h"

int runClockCommand(CliCall& call)
{
    Q_UNUSED(call);
    return CliUsage;
}

QString clockCommandUsage()
{
    return {};
}
