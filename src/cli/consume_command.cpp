/*
 * Runs the consume command for count-based consumption, for a member or for a walk-in customer,
 * through CountConsumptionService. FrontDeskCli::parse reads the options. For a member the command
 * finds the member, checks the request, checks the password and then consumes, refusing at the
 * first step that fails. For a walk-in it reads the cash and bank amounts and passes their sum on
 * as the amount due.
 */
#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "cli/front_desk_cli.h"
#include "core/frontdesk/amount_text.h"
#include "core/frontdesk/count_consumption_service.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// All four option names go to FrontDeskCli::parse. runConsumeCommand then forbids those that do
// not fit the customer kind.
const QString Times = QStringLiteral("times");
const QString Cash = QStringLiteral("cash");
const QString Bank = QStringLiteral("bank");
const QString Password = QStringLiteral("password");

}  // namespace

int runConsumeCommand(CliCall& call)
{
    const std::optional<FrontDeskCli::Options> options =
        FrontDeskCli::parse(call.arguments, {Times, Cash, Bank, Password}, false);
    // --times is required for both kinds of customer.
    if (!options || !options->has(Times)) {
        return CliUsage;
    }
    const bool member = !options->walkIn;
    // Members pay with counts and a password, walk-ins with money. So cash or bank on a member, or
    // a password on a walk-in, is a usage error.
    if (member ? (options->has(Cash) || options->has(Bank)) : options->has(Password)) {
        return CliUsage;
    }

    const Installation installation(call.home);
    Database database(QStringLiteral("cli-consume"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const QSqlDatabase db = database.connection();
    SystemClock clock;
    CountConsumptionService service(db, clock, options->operatorName);
    const QString failure = QStringLiteral("对不起! 消费失败!");

    if (member) {
        const Result<MemberRecord> found = FrontDeskCli::findMember(db, clock, options->member);
        if (!found) {
            return FrontDeskCli::refused(call, found.refusal(), QStringLiteral("会员不存在"));
        }
        const MemberConsumptionRequest request{found->number, options->value(Times)};
        // The request is checked before the password, so a request the service refuses fails
        // before any password is verified.
        if (const Result<> checked = service.checkMember(request); !checked) {
            return FrontDeskCli::refused(call, checked.refusal(), failure);
        }
        const Result<> password = FrontDeskCli::checkPassword(db, *found, options->value(Password));
        if (!password) {
            return FrontDeskCli::refused(call, password.refusal(), QStringLiteral("密码验证失败!"));
        }
        const Result<CountConsumptionOutcome> done = service.consumeMember(request);
        if (!done) {
            return FrontDeskCli::refused(call, done.refusal(), failure);
        }
        call.out << "消费成功!\n"
                 << "流水号\tTCP" << done->serial << '\n'
                 << "消费次数\t" << done->uses << '\n'
                 << "消费余次\t" << done->remainingAfter << '\n';
        return CliOk;
    }

    // The amount due is what the customer pays: cash and bank card together.
    const std::optional<Decimal> cash = AmountText::readOrZero(options->value(Cash));
    const std::optional<Decimal> bank = AmountText::readOrZero(options->value(Bank));
    // Either amount failing to read stops the command before the service is called.
    if (!cash || !bank) {
        call.err << "对不起! 输入错误!\n";
        return CliFailed;
    }
    // The due is the sum, for example --cash 30 --bank 20 gives 30 + 20 = 50. The raw cash and
    // bank texts go along with it.
    const WalkInConsumptionRequest request{options->value(Times), (*cash + *bank).toString(),
                                           options->value(Cash), options->value(Bank)};
    const Result<CountConsumptionOutcome> done = service.consumeWalkIn(request);
    if (!done) {
        return FrontDeskCli::refused(call, done.refusal(), failure);
    }
    // Walk-in output adds the due and how it was split; the member output shows the remaining
    // count instead.
    call.out << "消费成功!\n"
             << "流水号\tTCP" << done->serial << '\n'
             << "消费次数\t" << done->uses << '\n'
             << "应收金额\t" << done->due.toString() << '\n'
             << "现金支付\t" << done->cash.toString() << '\n'
             << "银行卡支付\t" << done->bankCard.toString() << '\n';
    return CliOk;
}
