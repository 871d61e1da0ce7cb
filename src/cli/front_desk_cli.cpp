/*
 * Shared steps of the sale and consume commands. parse turns the argument list into Options.
 * findMember turns the typed member key into a record through the till's lookup. checkPassword
 * admits that member. refused prints a refusal and gives the failure code. None of these functions
 * keeps state between calls, and each works only on the connection and clock it is handed.
 */
#include "cli/front_desk_cli.h"

#include <QFileInfo>

#include "core/frontdesk/front_desk_lookup.h"
#include "core/shell/login_service.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace FrontDeskCli {

std::optional<Options> parse(const QStringList& arguments, const QStringList& valued,
                             bool takesItems)
{
    Options options;
    bool memberGiven = false;
    bool operatorGiven = false;
    // Arguments come as --name value pairs, except --walk-in, which stands alone. The index moves
    // past each value as it is read, so a name left at the very end has no value and is refused.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments.at(i);
        if (name == QLatin1String("--walk-in")) {
            if (options.walkIn) {
                return std::nullopt;
            }
            options.walkIn = true;
            continue;
        }
        // Anything where a name is expected that does not start with --, or a name with nothing
        // after it, makes the whole call unusable.
        if (!name.startsWith(QLatin1String("--")) || i + 1 >= arguments.size()) {
            return std::nullopt;
        }
        const QString option = name.mid(2);
        const QString value = arguments.at(++i);
        if (option == QLatin1String("member")) {
            if (memberGiven) {
                return std::nullopt;
            }
            memberGiven = true;
            // As the lookup field takes it: spaces dropped, letters in capitals.
            options.member = QString(value).remove(QLatin1Char(' ')).toUpper();
        } else if (option == QLatin1String("item") && takesItems) {
            options.items.append(value);
        } else if (option == QLatin1String("operator")) {
            // An empty operator name is refused. Without the option, the default held in Options
            // stays.
            if (operatorGiven || value.isEmpty()) {
                return std::nullopt;
            }
            operatorGiven = true;
            options.operatorName = value;
        } else if (valued.contains(option)) {
            if (options.values.contains(option)) {
                return std::nullopt;
            }
            options.values.insert(option, value);
        } else {
            return std::nullopt;
        }
    }
    // Exactly one of --member and --walk-in must be given: both, or neither, make memberGiven
    // equal walkIn. A member of only spaces, such as "--member ' '", becomes empty after the
    // spaces are dropped and is refused too.
    if (memberGiven == options.walkIn || (memberGiven && options.member.isEmpty())) {
        return std::nullopt;
    }
    return options;
}

int refused(const CliCall& call, const Refusal& refusal, const QString& fallback)
{
    call.err << (refusal.message.isEmpty() ? fallback : refusal.message) << '\n';
    return CliFailed;
}

Result<MemberRecord> findMember(QSqlDatabase db, const Clock& clock, const QString& input)
{
    const Result<FrontDeskMember> found = FrontDeskLookup(db).find(input, clock.now());
    if (!found) {
        return found.refusal();
    }
    // A lookup that succeeds can still land on an expired card. That card is refused with the
    // lookup's own message instead of its record being passed on.
    if (found->next == FrontDeskMember::Next::Expired) {
        return Refusal::refused(FrontDeskLookup::expiredMessage());
    }
    return found->record;
}

Result<> checkPassword(QSqlDatabase db, const MemberRecord& member, const QString& password)
{
    // A member without a password passes, whatever was typed.
    if (!member.hasPassword()) {
        return {};
    }
    if (password.isEmpty()) {
        return Refusal::refused(QStringLiteral("密码验证失败!"));
    }
    return LoginService(db).verifyMemberPassword(member.number, password);
}

}  // namespace FrontDeskCli
