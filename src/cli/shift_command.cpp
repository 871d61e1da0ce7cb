#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/common/date_texts.h"
#include "core/frontdesk/shift_totals.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"

QString shiftCommandUsage()
{
    return QStringLiteral(
        "  shift totals [--at \"yyyy/MM/dd HH:mm:ss\"]\n"
        "                       the handover screen's figures for a shift ending then (or now)\n");
}

int runShiftCommand(CliCall& call)
{
    QStringList args = call.arguments;
    if (args.isEmpty() || args.takeFirst() != QStringLiteral("totals")) {
        return CliUsage;
    }
    QDateTime end = QDateTime::currentDateTime();
    if (!args.isEmpty()) {
        if (args.size() != 2 || args.at(0) != QStringLiteral("--at")) {
            return CliUsage;
        }
        const std::optional<QDateTime> at = DateTexts::parseDateTime(args.at(1));
        if (!at) {
            call.err << "shift: --at takes \"yyyy/MM/dd HH:mm:ss\"\n";
            return CliUsage;
        }
        end = *at;
    }
    const Installation installation(call.home);
    Database database(QStringLiteral("cli-shift"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const Sysconfig config(installation.sysconfigPath());
    const Result<ShiftFigures> figures = ShiftTotals(database.connection(), config).at(end);
    if (!figures) {
        call.err << figures.refusal().message << '\n';
        return CliFailed;
    }
    for (const auto& [name, value] : figures->lines()) {
        call.out << name << '\t' << value << '\n';
    }
    return CliOk;
}
