#include "cli/cli_command.h"

int runSalaryCommand(CliCall& call)
{
    Q_UNUSED(call);
    return CliUsage;
}

QString salaryCommandUsage()
{
    return {};
}
