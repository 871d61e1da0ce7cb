#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "cli/cli_command.h"
#include "core/common/clock.h"
#include "core/common/result.h"
#include "core/members/member_lookup.h"

class Database;
class Installation;

// What the sale and consume commands share: their options, the database,
// and the member as the till finds and admits them.
namespace FrontDeskCli {

struct Options {
    bool walkIn = false;
    QString member;  // as the lookup field takes it: no spaces, capitals
    QStringList items;
    QMap<QString, QString> values;  // --cash, --bank, ... without the dashes
    QString operatorName = QStringLiteral("admin");

    bool has(const QString& name) const { return values.contains(name); }
    QString value(const QString& name) const { return values.value(name); }
};

// `valued`: the options taking a value besides --member, --item and
// --operator. nullopt for anything else, a repeated option, or not exactly
// one of --member and --walk-in.
std::optional<Options> parse(const QStringList& arguments, const QStringList& valued,
                             bool takesItems);

// The refusal's message on err (`fallback` when it has none); exit 1.
int refused(const CliCall& call, const Refusal& refusal, const QString& fallback);

// The member as the till's lookup finds them (phone first for 11
// characters), refused when expired.
Result<MemberRecord> findMember(QSqlDatabase db, const Clock& clock, const QString& input);
// The member's consumption password, when they have one: none given is a
// wrong one, as an empty password dialog would be.
Result<> checkPassword(QSqlDatabase db, const MemberRecord& member, const QString& password);

}  // namespace FrontDeskCli
