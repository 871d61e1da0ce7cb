#include "cli/cli_command.h"

int runMemberMaintenance(CliCall& call)
{
    Q_UNUSED(call);
    return CliUsage;
}

QString memberMaintenanceUsage()
{
    return {};
}
