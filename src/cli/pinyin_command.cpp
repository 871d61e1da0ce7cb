/*
 * Prints the CnPYIndex text of its single argument on one line; any other argument count is a
 * usage error.
 */
#include "cli/cli_command.h"
#include "core/common/cn_py_index.h"

int runPinyinCommand(CliCall& call)
{
    if (call.arguments.size() != 1) {
        return CliUsage;
    }
    call.out << CnPYIndex(call.arguments.at(0)) << '\n';
    return CliOk;
}
