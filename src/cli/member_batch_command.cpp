#include "cli/cli_command.h"

int runMemberBatch(CliCall& call)
{
    Q_UNUSED(call);
    return CliUsage;
}

QString memberBatchUsage()
{
    return {};
}
