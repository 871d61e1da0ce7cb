#include "cli/cli_command.h"

int runCardCommand(CliCall& call)
{
    call.err << "card: not available in this build\n";
    return CliFailed;
}

QString cardCommandUsage()
{
    return {};
}
