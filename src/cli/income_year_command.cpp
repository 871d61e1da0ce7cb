#include "cli/cli_command.h"

int runIncomeYearCommand(CliCall& call)
{
    Q_UNUSED(call);
    return CliUsage;
}

QString incomeYearCommandUsage()
{
    return {};
}
