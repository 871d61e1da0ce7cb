/*
 * Carries out the member cancel, change-number and renew subcommands. The operator option is
 * stripped first (defaulting to admin), and the positional count is checked per subcommand. run
 * then opens the database and normalises the member number through MemberMaintenanceService. It
 * calls the matching service method and prints its message with label/tab/value lines. A refusal
 * with an empty message is replaced by a fallback text chosen per subcommand.
 */
#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/common/clock.h"
#include "core/common/date_texts.h"
#include "core/members/member_maintenance_service.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// The positional arguments after the subcommand, with --operator USER taken
// out. False on any other option or a missing value.
bool takeOperator(QStringList& args, QString& operatorName)
{
    // Each --operator found is removed and assigned in turn, so the last one wins: "--operator a
    // --operator b" gives b.
    operatorName = QStringLiteral("admin");
    for (qsizetype i = 0; i < args.size();) {
        const QString& name = args.at(i);
        if (name != QLatin1String("--operator")) {
            // Any other double-dash word is a usage error.
            if (name.startsWith(QLatin1String("--"))) {
                return false;
            }
            ++i;
            continue;
        }
        // A missing or empty operator value is a usage error.
        if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
            return false;
        }
        operatorName = args.at(i + 1);
        args.remove(i, 2);
    }
    return true;
}

int refused(const CliCall& call, const Refusal& refusal, const QString& fallback)
{
    call.err << (refusal.message.isEmpty() ? fallback : refusal.message) << '\n';
    return CliFailed;
}

int run(CliCall& call, const QString& sub, const QStringList& args, const QString& operatorName)
{
    Database database(QStringLiteral("cli-member-maintenance"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    SystemClock clock;
    MemberMaintenanceService service(database.connection(), clock, operatorName);
    // Only the old number is normalised before the service call. For change-number the new number
    // reaches the service as typed and is normalised here only for the printed line.
    const QString memberNo = MemberMaintenanceService::normalizedNumber(args.at(0));

    if (sub == QLatin1String("cancel")) {
        const Result<QString> done = service.cancel(memberNo);
        if (!done) {
            return refused(call, done.refusal(), MemberMaintenanceService::CancelFailedMessage);
        }
        call.out << *done << '\n' << "会员编号\t" << memberNo << '\n';
        return CliOk;
    }
    if (sub == QLatin1String("change-number")) {
        const Result<QString> done = service.changeNumber(memberNo, args.at(1));
        if (!done) {
            return refused(call, done.refusal(),
                           MemberMaintenanceService::numberChangeFailedMessage(memberNo));
        }
        call.out << *done << '\n'
                 << "原会员编号\t" << memberNo << '\n'
                 << "新会员编号\t" << MemberMaintenanceService::normalizedNumber(args.at(1))
                 << '\n';
        return CliOk;
    }
    // Only renew reaches this point, because runMemberMaintenance rejects any other word before
    // run is called.
    const Result<RenewalOutcome> done = service.renew(memberNo, args.at(1));
    if (!done) {
        // The screen only empties a 0; here it needs words.
        return refused(call, done.refusal(), QStringLiteral("续期月数为 0, 未续期."));
    }
    call.out << done->message << '\n'
             << "续期月数\t" << done->months << '\n'
             << "原有效期\t" << DateTexts::dateText(done->previous) << '\n'
             << "有效期至\t" << DateTexts::dateText(done->validUntil) << '\n';
    return CliOk;
}

}  // namespace

int runMemberMaintenance(CliCall& call)
{
    QStringList args = call.arguments;
    if (args.isEmpty()) {
        return CliUsage;
    }
    const QString sub = args.takeFirst();
    QString operatorName;
    if (!takeOperator(args, operatorName)) {
        return CliUsage;
    }
    // Counts are checked after the operator is stripped, so --operator may stand anywhere: cancel
    // takes NO, the others NO plus one more word.
    const qsizetype wanted = sub == QLatin1String("cancel") ? 1 : 2;
    const bool known = sub == QLatin1String("cancel") || sub == QLatin1String("change-number") ||
                       sub == QLatin1String("renew");
    if (!known || args.size() != wanted) {
        return CliUsage;
    }
    return run(call, sub, args, operatorName);
}

QString memberMaintenanceUsage()
{
    return QStringLiteral(
        "  member cancel NO [--operator USER]\n"
        "                       cancel the card of a member whose balance and counts are 0\n"
        "  member change-number OLD NEW [--operator USER]\n"
        "                       give a member a new number; its records follow\n"
        "  member renew NO MONTHS [--operator USER]\n"
        "                       extend a member's valid-until date by MONTHS (1-999)\n");
}
