/*
 * Runs the batch-issue and batch-cancel member subcommands. It takes the valued options out of the
 * arguments, builds issue settings (level, card type, password, valid-until date) and opens the
 * database. It then loads and checks the whole number file before the batch service is called once
 * per number. Output is a start line, one result line per number and a finish line. Issuing needs
 * startIssue to succeed before the loop; cancelling has no start step and only honours --operator.
 */
#include <QDate>
#include <QFileInfo>
#include <QMap>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/common/clock.h"
#include "core/members/member_batch_file.h"
#include "core/members/member_batch_service.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// Takes the valued options out of args (the names given, each at most once)
// and leaves the rest in order. False on an unknown or valueless option.
bool takeOptions(QStringList& args, QMap<QString, QString>& values, const QStringList& names)
{
    // i only moves past non-option words; after a removal the same index already holds the next
    // argument. Example: ["f.txt","--level","VIP"] leaves ["f.txt"] with --level mapped to "VIP".
    for (qsizetype i = 0; i < args.size();) {
        const QString name = args.at(i);
        if (!name.startsWith(QLatin1String("--"))) {
            ++i;
            continue;
        }
        // An option not in names, a second copy of one, or one at the very end with no value fails
        // the whole parse.
        if (!names.contains(name) || values.contains(name) || i + 1 >= args.size()) {
            return false;
        }
        values.insert(name, args.at(i + 1));
        args.remove(i, 2);
    }
    return true;
}

int refused(const CliCall& call, const QString& message)
{
    call.err << message << '\n';
    return CliFailed;
}

}  // namespace

int runMemberBatch(CliCall& call)
{
    QStringList args = call.arguments;
    // The first argument picks the mode; any word other than the two batch names is a usage error.
    const bool issuing = args.value(0) == QLatin1String("batch-issue");
    if (!issuing && args.value(0) != QLatin1String("batch-cancel")) {
        return CliUsage;
    }
    args.removeFirst();
    QMap<QString, QString> options;
    const QStringList names =
        issuing ? QStringList{QStringLiteral("--level"), QStringLiteral("--type"),
                              QStringLiteral("--valid"), QStringLiteral("--password"),
                              QStringLiteral("--operator")}
                : QStringList{QStringLiteral("--operator")};
    // Exactly one positional word, the file, must remain. The operator defaults to admin, but an
    // --operator given with an empty value is a usage error.
    if (!takeOptions(args, options, names) || args.size() != 1 ||
        options.value(QStringLiteral("--operator"), QStringLiteral("admin")).isEmpty()) {
        return CliUsage;
    }
    const QString operatorName =
        options.value(QStringLiteral("--operator"), QStringLiteral("admin"));

    MemberBatchSettings settings;
    settings.level = options.value(QStringLiteral("--level"));
    settings.cardType =
        options.value(QStringLiteral("--type"), CardIssueService::defaultCardType());
    settings.password = options.value(QStringLiteral("--password"));
    // The service's default valid-until date holds unless --valid is given.
    settings.validUntil = MemberBatchService::defaultValidUntil();
    if (options.contains(QStringLiteral("--valid"))) {
        // Text that does not match the pattern gives an invalid date, and the command refuses
        // before the database is opened.
        settings.validUntil = QDate::fromString(options.value(QStringLiteral("--valid")),
                                                QStringLiteral("yyyy/MM/dd"));
        if (!settings.validUntil.isValid()) {
            return refused(call, QStringLiteral("对不起, 有效期至必须是 yyyy/MM/dd 格式的日期!"));
        }
    }

    const Installation installation(call.home);
    Database database(QStringLiteral("cli-member-batch"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    // The file is read and checked whole before anything is written.
    const Result<QStringList> numbers = MemberBatchFile::load(args.at(0));
    // A file refusal stops the command before any service call, so no member is touched.
    if (!numbers) {
        return refused(call, numbers.refusal().message);
    }
    SystemClock clock;
    MemberBatchService service(database.connection(), clock, operatorName);
    if (issuing) {
        // On refusal nothing is issued and not even the start line is printed.
        if (const Result<> started = service.startIssue(settings); !started) {
            return refused(call, started.refusal().message);
        }
    }
    call.out << (issuing ? MemberBatchService::issueStarted() : MemberBatchService::cancelStarted())
             << '\n';
    // The loop has no exit, so every number in the file gets its own result line whatever the
    // outcome for earlier numbers.
    for (const QString& number : *numbers) {
        call.out << (issuing ? service.issue(number) : service.cancel(number)) << '\n';
    }
    call.out << (issuing ? MemberBatchService::issueFinished()
                         : MemberBatchService::cancelFinished())
             << '\n';
    return CliOk;
}

QString memberBatchUsage()
{
    return QStringLiteral(
        "  member batch-issue FILE --level NAME [--type T] [--valid yyyy/MM/dd] [--password P] "
        "[--operator USER]\n"
        "                       issue a card for each number of FILE (one a line, UTF-8); one "
        "result line each\n"
        "  member batch-cancel FILE [--operator USER]\n"
        "                       cancel each member of FILE whose balance and count are 0; one "
        "result line each\n");
}
