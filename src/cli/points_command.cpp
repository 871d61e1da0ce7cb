#include <QFileInfo>

#include "cli/cli_command.h"
#include "core/common/clock.h"
#include "core/points/gift_exchange_service.h"
#include "core/points/points_rates.h"
#include "core/points/points_redemption_service.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

bool openDatabase(const CliCall& call, const Installation& installation, Database& database)
{
    if (!QFileInfo::exists(installation.databasePath())) {
        call.err << "no database at " << installation.databasePath() << '\n';
        return false;
    }
    if (!database.open(installation.databasePath())) {
        call.err << "cannot open " << installation.databasePath() << ": " << database.errorString()
                 << '\n';
        return false;
    }
    return true;
}

// Takes --operator USER out of args; false when it has no value.
bool takeOperator(QStringList& args, QString& operatorName)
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

void line(QTextStream& out, const QString& label, const QString& value)
{
    out << label << '\t' << value << '\n';
}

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
    if (!takeOperator(args, operatorName) || args.size() != 2 ||
        (sub != QLatin1String("cash") && sub != QLatin1String("uses") &&
         sub != QLatin1String("gift"))) {
        return CliUsage;
    }
    const Installation installation(call.home);
    Database database(QStringLiteral("cli-points"));
    if (!openDatabase(call, installation, database)) {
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
        line(call.out, QStringLiteral("礼品编号"), done->gift.pid);
        line(call.out, QStringLiteral("礼品名称"), done->gift.name);
        line(call.out, QStringLiteral("使用积分"), QString::number(done->gift.points.value_or(0)));
        line(call.out, QStringLiteral("礼品数量"), QString::number(done->gift.quantity));
        line(call.out, QStringLiteral("会员积分"), QString::number(done->points));
        line(call.out, QStringLiteral("流水号"), done->serial);
        return CliOk;
    }

    const bool cash = sub == QLatin1String("cash");
    const PointsRedemptionService service(
        database.connection(), clock, operatorName,
        cash ? PointsRedemptionService::Kind::Cash : PointsRedemptionService::Kind::Uses, rates);
    const Result<PointsRedemptionOutcome> done = service.redeem(args.at(0), args.at(1));
    if (!done) {
        return refused(call, done.refusal());
    }
    call.out << done->message << '\n';
    line(call.out, QStringLiteral("使用积分"), QString::number(done->spent));
    if (cash) {
        line(call.out, QStringLiteral("返现金额"), QString::number(done->credited));
        line(call.out, QStringLiteral("卡片余额"), done->balance.toString());
    } else {
        line(call.out, QStringLiteral("返次次数"), QString::number(done->credited));
        line(call.out, QStringLiteral("卡片余次"), QString::number(done->counts));
    }
    line(call.out, QStringLiteral("会员积分"), QString::number(done->points));
    line(call.out, QStringLiteral("流水号"), done->serial);
    return CliOk;
}
