/*
 * Carries out the lunar and remind commands. lunar converts one yyyy/MM/dd date and prints its
 * packed lunar value and two text renderings on one tab-separated line. remind reads its options,
 * replaces the system clock with a fixed one when --today is given, and resolves the list kind. It
 * then reads the rows, or refills the birthday scratch table with --fill, and writes the grid with
 * its footer, as CSV on request.
 */
#include <memory>

#include "cli/cli_command.h"
#include "cli/cli_options.h"
#include "cli/cli_table.h"
#include "core/common/clock.h"
#include "core/export/grid_footer.h"
#include "core/reports/lunar_calendar.h"
#include "core/reports/member_reminders.h"
#include "core/store/database.h"
#include "core/store/installation.h"

QString reminderCommandUsage()
{
    return QStringLiteral(
        "  lunar DATE           the lunar date of DATE: packed value, numeric and display\n"
        "                       text, tab-separated\n"
        "  remind birthday|balance|times|valid [--today DATE] [--csv] [--fill]\n"
        "                       the reminder list as its screen shows it (titles, rows,\n"
        "                       footer); --fill refills the birthday scratch table as the\n"
        "                       screen does, otherwise nothing is written\n");
}

int runLunarCommand(CliCall& call)
{
    if (call.arguments.size() != 1) {
        return CliUsage;
    }
    // cliDate gives no value for text it cannot read; the hint goes to err with the usage code.
    const std::optional<QDate> date = cliDate(call.arguments.at(0));
    if (!date) {
        call.err << "lunar: DATE takes yyyy/MM/dd\n";
        return CliUsage;
    }
    using LunarCalendar::Rendering;
    writeCliLine(call.out,
                 {QString::number(LunarCalendar::DecodeGregToCNDate(*date)),
                  LunarCalendar::GregDateToCNStr(*date, Rendering::CNYear),
                  LunarCalendar::GregDateToCNStr(*date, Rendering::CNYearP)},
                 false);
    return CliOk;
}

int runRemindCommand(CliCall& call)
{
    CliOptions options({QStringLiteral("--csv"), QStringLiteral("--fill")},
                       {QStringLiteral("--today")});
    if (!options.read(call.arguments)) {
        return CliUsage;
    }
    // The unique_ptr keeps whichever clock is chosen alive until the function ends, past the use
    // of reminders, which is given *clock.
    std::unique_ptr<Clock> clock = std::make_unique<SystemClock>();
    if (options.has(QStringLiteral("--today"))) {
        const std::optional<QDate> today = options.date(QStringLiteral("--today"));
        if (!today) {
            call.err << "remind: --today takes yyyy/MM/dd\n";
            return CliUsage;
        }
        // The given day is pinned at 12:00 for every time the reminders ask.
        clock = std::make_unique<FixedClock>(QDateTime(*today, QTime(12, 0)));
    }
    // The date is checked before the list name, so a bad --today is reported first.
    const QStringList& args = options.words();
    if (args.size() != 1) {
        return CliUsage;
    }
    const std::optional<MemberReminders::Kind> kind = MemberReminders::fromName(args.at(0));
    if (!kind) {
        call.err << "remind: unknown list " << args.at(0) << '\n';
        return CliUsage;
    }
    Database database(QStringLiteral("cli-remind"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const MemberReminders reminders(database.connection(), Installation(call.home).sysconfigPath(),
                                    *clock);
    // A screen may be open: its scratch table is left alone unless asked.
    const Result<GridRows> rows =
        options.has(QStringLiteral("--fill")) ? reminders.fill(*kind) : reminders.rows(*kind);
    if (!rows) {
        call.err << rows.refusal().message << '\n';
        return CliFailed;
    }
    const GridColumns columns = MemberReminders::columns(*kind);
    writeCliGrid(call.out, columns, *rows,
                 GridFooter::texts(columns, MemberReminders::footer(*kind), *rows),
                 options.has(QStringLiteral("--csv")));
    return CliOk;
}
