/*
 * Runs the clock command, which clocks an employee in or out at a given moment. parse reads the
 * staff number and the options. runClockCommand parses --at, opens the database and builds a
 * TimeClockService, and picks the first shift when none is named. It then asks the service for a
 * plan and refuses an early leave not asked for with --leave-early. Only after that does it call
 * clock and print the outcome with any fines.
 */
#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/common/date_texts.h"
#include "core/staff/time_clock_service.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// shiftGiven tells an explicit --shift, even an empty one, apart from no --shift, which leaves the
// choice to the first shift.
struct ClockOptions {
    QString number;
    QString at;
    QString shift;
    bool shiftGiven = false;
    bool leaveEarly = false;
    QString operatorName = QStringLiteral("admin");
};

// Nullopt, answered with usage, on a repeated option, an option missing its value, an unknown "--"
// word or a second plain word. It is also nullopt when the staff number or --at is absent.
std::optional<ClockOptions> parse(const QStringList& arguments)
{
    ClockOptions options;
    bool atGiven = false;
    bool operatorGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // Consumes the next argument as the value by advancing i. Its given flag refuses a second
        // use of the same option.
        const auto value = [&](QString& target, bool& given) {
            if (given || i + 1 >= arguments.size()) {
                return false;
            }
            target = arguments.at(++i);
            given = true;
            return true;
        };
        if (argument == QLatin1String("--at")) {
            if (!value(options.at, atGiven)) {
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--shift")) {
            if (!value(options.shift, options.shiftGiven)) {
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--operator")) {
            // An empty --operator value is refused, so admin is replaced only by a name.
            if (!value(options.operatorName, operatorGiven) || options.operatorName.isEmpty()) {
                return std::nullopt;
            }
        } else if (argument == QLatin1String("--leave-early")) {
            if (options.leaveEarly) {
                return std::nullopt;
            }
            options.leaveEarly = true;
        } else if (argument.startsWith(QLatin1String("--")) || !options.number.isEmpty()) {
            return std::nullopt;
        } else {
            options.number = argument;
        }
    }
    if (options.number.isEmpty() || !atGiven) {
        return std::nullopt;
    }
    return options;
}

int refused(const CliCall& call, const QString& message)
{
    call.err << message << '\n';
    return CliFailed;
}

}  // namespace

QString clockCommandUsage()
{
    return QStringLiteral(
        "  clock STAFFNO --at \"yyyy/MM/dd HH:mm:ss\" [--shift NAME] [--leave-early]\n"
        "        [--operator NAME]\n"
        "                       clocks the employee in or out (early leave only with\n"
        "                       --leave-early; the first shift unless named)\n");
}

int runClockCommand(CliCall& call)
{
    const std::optional<ClockOptions> options = parse(call.arguments);
    if (!options) {
        return CliUsage;
    }
    // The arguments were well formed, so a bad --at gives CliFailed with a message rather than
    // usage.
    const std::optional<QDateTime> moment = DateTexts::parseDateTime(options->at);
    if (!moment) {
        return refused(call, QStringLiteral("对不起, 打卡时间格式有错 (yyyy/MM/dd HH:mm:ss)!"));
    }

    Database database(QStringLiteral("cli-clock"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const TimeClockService service(database.connection(), options->operatorName);

    QString shift = options->shift;
    // Without --shift, the first shift from the service is used. An empty list leaves shift empty
    // for the service to judge.
    if (!options->shiftGiven) {
        const Result<QList<ShiftRule>> shifts = service.shifts();
        if (!shifts) {
            return refused(call, shifts.refusal().message);
        }
        if (!shifts->isEmpty()) {
            shift = shifts->first().name;
        }
    }
    ClockRequest request{options->number, shift, *moment, options->leaveEarly};
    // plan is asked before clock, so an early leave without --leave-early is refused before clock
    // is called.
    const Result<ClockPlan> plan = service.plan(request);
    if (!plan) {
        return refused(call, plan.refusal().message);
    }
    if (plan->leavesEarly && !options->leaveEarly) {
        return refused(call, QStringLiteral("当前为下班早退状态, 未打卡!"));
    }
    const Result<ClockOutcome> done = service.clock(request);
    if (!done) {
        // A clock refusal with an empty message is shown as the early-leave message.
        return refused(call, done.refusal().message.isEmpty()
                                 ? QStringLiteral("当前为下班早退状态, 未打卡!")
                                 : done.refusal().message);
    }
    // Only Kind::In prints the clock-in line; any other kind is reported as clocking out.
    const bool in = done->kind == ClockPlan::Kind::In;
    call.out << (in ? "上班打卡成功!\n" : "下班打卡成功!\n") << "员工编号\t" << options->number
             << '\n'
             << "打卡时间\t" << DateTexts::dateTimeText(*moment) << '\n'
             << "说明\t" << done->status << '\n';
    for (const Decimal& fine : done->fines) {
        call.out << "罚款\t" << fine.toString() << '\n';
    }
    return CliOk;
}
