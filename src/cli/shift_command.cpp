/*
 * Implements "shift totals" and "shift handover". totals computes the ShiftFigures of a shift
 * ending at --at, or now, and prints each name and value on its own tab-separated line. handover
 * reads option pairs and settles the shift name. It then takes the serial from the service and the
 * window from ShiftTotals, both at the same moment. These go to handover together with the remark,
 * next cashier and password, and the new serial and figures are printed. runShiftCommand
 * dispatches on the first word.
 */
#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_operator.h"
#include "cli/cli_table.h"
#include "core/common/date_texts.h"
#include "core/frontdesk/shift_handover_service.h"
#include "core/frontdesk/shift_totals.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"

QString shiftCommandUsage()
{
    return QStringLiteral(
        "  shift totals [--at \"yyyy/MM/dd HH:mm:ss\"]\n"
        "                       the handover screen's figures for a shift ending then (or now)\n"
        "  shift handover --next USER --password P [--shift NAME] [--remark TEXT]\n"
        "        [--operator USER]\n"
        "                       hand the shift ending now over to the cashier USER (交班):\n"
        "                       the shift row's serial and figures\n");
}

namespace {

// args are the words after "totals". An empty list means now; otherwise the list must be exactly
// "--at" followed by one timestamp.
int runTotals(CliCall& call, QStringList args)
{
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
    // Each figure is printed as name, tab, value, in the order lines() gives.
    for (const auto& [name, value] : figures->lines()) {
        call.out << name << '\t' << value << '\n';
    }
    return CliOk;
}

// The handover screen's steps without its questions: the shift's window up
// to now, the first shift name of the dictionary unless named, then the
// service's check and write.
int runHandover(CliCall& call, QStringList args)
{
    QString operatorName;
    // After takeCliOperator has had args, the words left must come in option/value pairs. "--next
    // bob --password x" is four words, and any odd count is usage.
    if (!takeCliOperator(args, operatorName) || args.size() % 2 != 0) {
        return CliUsage;
    }
    QString next;
    QString password;
    QString shiftName;
    QString remark;
    bool namedShift = false;
    // A repeated option overwrites the earlier value, and an unknown option ends with usage.
    for (qsizetype i = 0; i < args.size(); i += 2) {
        const QString& option = args.at(i);
        const QString& value = args.at(i + 1);
        if (option == QLatin1String("--next")) {
            next = value;
        } else if (option == QLatin1String("--password")) {
            password = value;
        } else if (option == QLatin1String("--shift")) {
            shiftName = value;
            namedShift = true;
        } else if (option == QLatin1String("--remark")) {
            // An overlong remark is cut to RemarkMaxLength characters rather than refused.
            remark = value.left(ShiftHandoverService::RemarkMaxLength);
        } else {
            return CliUsage;
        }
    }
    // Only --next is required here. An empty password is passed on to the service unchanged.
    if (next.isEmpty()) {
        return CliUsage;
    }
    const Installation installation(call.home);
    Database database(QStringLiteral("cli-shift"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const Sysconfig config(installation.sysconfigPath());
    const ShiftTotals totals(database.connection(), config);
    const ShiftHandoverService service(database.connection(), operatorName, totals);
    // now is taken once, so the serial and the shift window are computed for the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    if (!namedShift) {
        const Result<QStringList> names = service.shiftNames();
        if (!names) {
            call.err << names.refusal().message << '\n';
            return CliFailed;
        }
        // value(0) gives an empty name when the dictionary has no shift names.
        shiftName = names->value(0);
    }
    const Result<QString> serial = service.serialAt(now);
    const Result<ShiftWindow> window = totals.window(now);
    if (!serial || !window) {
        // When both lookups fail, the serial's refusal is the one reported.
        call.err << (serial ? window.refusal() : serial.refusal()).message << '\n';
        return CliFailed;
    }
    const Result<ShiftHandoverOutcome> outcome =
        service.handover({*serial, shiftName, *window, remark, next, password});
    if (!outcome) {
        call.err << outcome.refusal().message << '\n';
        return CliFailed;
    }
    call.out << "班次流水号\t" << outcome->serial << '\n';
    for (const auto& [name, value] : outcome->figures.lines()) {
        call.out << name << '\t' << value << '\n';
    }
    return CliOk;
}

}  // namespace

int runShiftCommand(CliCall& call)
{
    QStringList args = call.arguments;
    if (args.isEmpty()) {
        return CliUsage;
    }
    const QString action = args.takeFirst();
    if (action == QLatin1String("totals")) {
        return runTotals(call, args);
    }
    if (action == QLatin1String("handover")) {
        return runHandover(call, args);
    }
    return CliUsage;
}
