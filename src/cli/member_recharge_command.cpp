/*
 * Carries out the member recharge and withdraw subcommands. A shared option parser takes out
 * --operator and, for withdraw, --password. ownArguments drops a leading subcommand word if it is
 * still there. Recharge resolves the way name to its id, builds CountRechargeService with the
 * sysconfig points rule and prints the outcome. Withdraw passes the number, the amount text and
 * the password to WithdrawalService.
 */
#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/common/clock.h"
#include "core/members/count_recharge_service.h"
#include "core/members/recharge_way_service.h"
#include "core/members/withdrawal_service.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// The arguments after the subcommand, with --operator USER and the given
// valued options taken out. False on a malformed option.
bool takeOptions(QStringList& args, QString& operatorName, const QString& option, QString* value)
{
    // With an empty option name isOption is always false, so --password is then rejected as an
    // unknown option and the null value pointer is never written.
    operatorName = QStringLiteral("admin");
    for (qsizetype i = 0; i < args.size();) {
        const QString& name = args.at(i);
        const bool isOperator = name == QLatin1String("--operator");
        const bool isOption = !option.isEmpty() && name == option;
        if (!isOperator && !isOption) {
            if (name.startsWith(QLatin1String("--"))) {
                return false;
            }
            ++i;
            continue;
        }
        // A trailing option without a value fails. Unlike --operator, the extra option's value may
        // be empty, e.g. an empty --password.
        if (i + 1 >= args.size()) {
            return false;
        }
        if (isOperator) {
            if (args.at(i + 1).isEmpty()) {
                return false;
            }
            operatorName = args.at(i + 1);
        } else {
            *value = args.at(i + 1);
        }
        args.remove(i, 2);
    }
    return true;
}

// The router may hand the subcommand over or not.
QStringList ownArguments(const CliCall& call, const QString& subcommand)
{
    // Example: ["recharge","A1","W"] becomes ["A1","W"], while ["A1","W"] is returned as it is.
    QStringList args = call.arguments;
    if (!args.isEmpty() && args.first() == subcommand) {
        args.removeFirst();
    }
    return args;
}

int refused(const CliCall& call, const Refusal& refusal, const QString& fallback)
{
    call.err << (refusal.message.isEmpty() ? fallback : refusal.message) << '\n';
    return CliFailed;
}

}  // namespace

int runMemberRecharge(CliCall& call)
{
    QStringList args = ownArguments(call, QStringLiteral("recharge"));
    QString operatorName;
    if (!takeOptions(args, operatorName, QString(), nullptr) || args.size() != 2) {
        return CliUsage;
    }
    // trimmed drops surrounding whitespace of any kind and remove drops inner spaces, then the
    // number is upper-cased: " a 1 " becomes "A1".
    const QString memberNo = args.at(0).trimmed().remove(QLatin1Char(' ')).toUpper();
    const QString wayName = args.at(1);

    const Installation installation(call.home);
    Database database(QStringLiteral("cli-member-recharge"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    // The way name is resolved before the service is built; an unknown way refuses with the
    // recharge failure text when its own message is empty.
    const Result<RechargeWay> way = RechargeWayService(database.connection()).byName(wayName);
    if (!way) {
        return refused(call, way.refusal(), CountRechargeService::FailureMessage);
    }
    SystemClock clock;
    // The points rule is read from sysconfig on every run.
    CountRechargeService service(
        database.connection(), clock, operatorName,
        CountRechargeService::PointsRule::from(Sysconfig(installation.sysconfigPath())));
    const Result<CountRechargeOutcome> done = service.recharge({memberNo, way->id});
    if (!done) {
        return refused(call, done.refusal(), CountRechargeService::FailureMessage);
    }
    call.out << done->message << '\n'
             << "充值次数\t" << done->times << '\n'
             << "实收金额\t" << done->amount.toString() << '\n'
             << "获得积分\t" << done->pointsEarned << '\n'
             << "卡片余次\t" << done->remaining << '\n'
             << "会员积分\t" << done->points << '\n';
    return CliOk;
}

int runMemberWithdraw(CliCall& call)
{
    QStringList args = ownArguments(call, QStringLiteral("withdraw"));
    QString operatorName;
    QString password;
    if (!takeOptions(args, operatorName, QStringLiteral("--password"), &password) ||
        args.size() != 2) {
        return CliUsage;
    }
    const QString memberNo = args.at(0).trimmed().remove(QLatin1Char(' ')).toUpper();

    const Installation installation(call.home);
    Database database(QStringLiteral("cli-member-withdraw"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    SystemClock clock;
    WithdrawalService service(database.connection(), clock, operatorName);
    // The amount is passed as text for the service to parse; the password is empty unless
    // --password was given.
    const Result<WithdrawalOutcome> done = service.withdraw({memberNo, args.at(1), password});
    if (!done) {
        // The screen only focuses a zero amount; here it needs words.
        return refused(call, done.refusal(), QStringLiteral("提现金额为 0, 未提现."));
    }
    call.out << done->message << '\n'
             << "提现金额\t" << done->amount.toString() << '\n'
             << "卡片余额\t" << done->balance.toString() << '\n';
    return CliOk;
}

QString memberMoneyUsage()
{
    return QStringLiteral(
        "  member recharge NO WAY [--operator USER]\n"
        "                       count recharge of a member with the recharge way named WAY\n"
        "  member withdraw NO AMOUNT [--password P] [--operator USER]\n"
        "                       pay AMOUNT out of a member's balance\n");
}
