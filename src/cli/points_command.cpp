
/*
 * Carries out the points cash, uses and gift subcommands. The operator is stripped and the
 * subcommand and argument count are checked before the database is opened. Rates are read once
 * from sysconfig: gift uses GiftExchangeService with rates.giftOn, while cash and uses share
 * PointsRedemptionService with the Kind picked by subcommand. Each success prints the service
 * message and label/value lines ending with points and serial.
 */
#include "cli/cli_command.h"
#include "cli/cli_operator.h"
#include "cli/cli_table.h"
#include "core/common/clock.h"
#include "core/points/gift_exchange_service.h"
#include "core/points/points_rates.h"
#include "core/points/points_redemption_service.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

int refused(const CliCall& call, const Refusal& refusal)
{
    call.err << refusal.message << '\n';
    return CliFailed;
}

}  // namespace

QString pointsCommandUsage()
{
    return QStringLiteral(
        "  points cash NO POINTS [--operator USER]\n"
        "                       POINTS turned into money on the balance at [Points] "
        "CashedYuan/CashedPoint\n"
        "  points uses NO POINTS [--operator USER]\n"
        "                       POINTS turned into uses at [Points] TimeYuan/TimePoint\n"
        "  points gift NO PID [--operator USER]\n"
        "                       one piece of gift PID for its points\n");
}

int runPointsCommand(CliCall& call)
{
    const QString sub = call.arguments.value(0);
    QStringList args = call.arguments.mid(1);
    QString operatorName;
    // The subcommand word is validated only after the operator is stripped, so every path below is
    // cash, uses or gift.
    if (!takeCliOperator(args, operatorName) || args.size() != 2 ||
        (sub != QLatin1String("cash") && sub != QLatin1String("uses") &&
         sub != QLatin1String("gift"))) {
        return CliUsage;
    }
    const Installation installation(call.home);
    Database database(QStringLiteral("cli-points"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    SystemClock clock;
    const PointsRates rates = PointsRates::read(Sysconfig(installation.sysconfigPath()));

    if (sub == QLatin1String("gift")) {
        const GiftExchangeService service(database.connection(), clock, operatorName, rates.giftOn);
        const Result<GiftExchangeOutcome> done = service.exchange(args.at(0), args.at(1));
        if (!done) {
            return refused(call, done.refusal());
        }
        call.out << done->message << '\n';
        writeCliLine(call.out, {QStringLiteral("礼品编号"), done->gift.pid}, false);
        writeCliLine(call.out, {QStringLiteral("礼品名称"), done->gift.name}, false);
        writeCliLine(call.out,
                     {QStringLiteral("使用积分"), QString::number(done->gift.points.value_or(0))},
                     false);
        writeCliLine(call.out, {QStringLiteral("礼品数量"), QString::number(done->gift.quantity)},
                     false);
        writeCliLine(call.out, {QStringLiteral("会员积分"), QString::number(done->points)}, false);
        writeCliLine(call.out, {QStringLiteral("流水号"), done->serial}, false);
        return CliOk;
    }

    // Any subcommand that is not gift is cash or uses here, so uses is the false case.
    const bool cash = sub == QLatin1String("cash");
    const PointsRedemptionService service(
        database.connection(), clock, operatorName,
        cash ? PointsRedemptionService::Kind::Cash : PointsRedemptionService::Kind::Uses, rates);
    const Result<PointsRedemptionOutcome> done = service.redeem(args.at(0), args.at(1));
    if (!done) {
        return refused(call, done.refusal());
    }
    call.out << done->message << '\n';
    writeCliLine(call.out, {QStringLiteral("使用积分"), QString::number(done->spent)}, false);
    // credited is money put on the balance for cash, but a number of uses for uses; the balance or
    // counts line follows to match.
    if (cash) {
        writeCliLine(call.out, {QStringLiteral("返现金额"), QString::number(done->credited)},
                     false);
        writeCliLine(call.out, {QStringLiteral("卡片余额"), done->balance.toString()}, false);
    } else {
        writeCliLine(call.out, {QStringLiteral("返次次数"), QString::number(done->credited)},
                     false);
        writeCliLine(call.out, {QStringLiteral("卡片余次"), QString::number(done->counts)}, false);
    }
    writeCliLine(call.out, {QStringLiteral("会员积分"), QString::number(done->points)}, false);
    writeCliLine(call.out, {QStringLiteral("流水号"), done->serial}, false);
    return CliOk;
}
