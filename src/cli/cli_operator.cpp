/*
 * Pulls the first --operator and its value out of args; a trailing or empty value fails with args
 * untouched.
 */
#include "cli/cli_operator.h"

bool takeCliOperator(QStringList& args, QString& operatorName)
{
    operatorName = QStringLiteral("admin");
    const qsizetype at = args.indexOf(QStringLiteral("--operator"));
    if (at < 0) {
        return true;
    }
    if (at + 1 >= args.size() || args.at(at + 1).isEmpty()) {
        return false;
    }
    operatorName = args.at(at + 1);
    args.remove(at, 2);
    return true;
}
