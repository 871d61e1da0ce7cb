/*
 * Dispatches the member subcommands: show and deposit are handled here, and recharge, withdraw,
 * batch and maintenance words go to their own runners. Deposit reads the points rule from the
 * installation's sysconfig, runs DepositService and prints the outcome as label/value lines. Show
 * normalises the number and looks the member up. It then reads up to LastRecords of the newest
 * Deposit and Prepaid rows for that member. It prints either labelled lines followed by
 * tab-separated record lines, or one indented JSON object holding the member and both record
 * lists.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include "cli/cli_command.h"
#include "cli/cli_operator.h"
#include "cli/cli_table.h"
#include "core/common/clock.h"
#include "core/members/deposit_service.h"
#include "core/members/member_lookup.h"
#include "core/shell/sysconfig.h"
#include "core/store/database.h"
#include "core/store/installation.h"
#include "core/store/money.h"

namespace {

// How many of the newest deposits and count recharges `member show` lists.
constexpr int LastRecords = 5;

// Expects exactly the member number and the amount text after the subcommand; --operator is taken
// out first by takeCliOperator.
int runDeposit(CliCall& call)
{
    QStringList args = call.arguments.mid(1);
    QString operatorName;
    if (!takeCliOperator(args, operatorName) || args.size() != 2) {
        return CliUsage;
    }
    const Installation installation(call.home);
    Database database(QStringLiteral("cli-member"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    SystemClock clock;
    // The rule is read from sysconfig on every run, so an edited file applies to the next deposit.
    const DepositPointsRule rule = DepositPointsRule::from(Sysconfig(installation.sysconfigPath()));
    DepositService service(database.connection(), clock, operatorName, rule);
    const Result<DepositOutcome> done = service.deposit(args.at(0), args.at(1));
    // A refusal with an empty message is shown as the generic input-error text.
    if (!done) {
        // A count card or a missing member says so as on the screen.
        call.err << (done.refusal().message.isEmpty() ? QStringLiteral("对不起, 输入错误.")
                                                      : done.refusal().message)
                 << '\n';
        return CliFailed;
    }
    call.out << done->message << '\n';
    writeCliLine(call.out, {QStringLiteral("实收金额"), done->amounts.received.toString()}, false);
    writeCliLine(call.out, {QStringLiteral("存款金额"), done->amounts.credited.toString()}, false);
    writeCliLine(call.out, {QStringLiteral("获得积分"), QString::number(done->amounts.points)},
                 false);
    writeCliLine(call.out, {QStringLiteral("卡片余额"), done->balance.toString()}, false);
    writeCliLine(call.out, {QStringLiteral("卡片余次"), QString::number(done->member.counts)},
                 false);
    writeCliLine(call.out, {QStringLiteral("会员积分"), QString::number(done->points)}, false);
    return CliOk;
}

// The newest rows of a member's records, each as field → text. The fields
// are named as the schema spells them (a server gives the names in lower
// case).
QList<QJsonObject> lastRecords(const QSqlDatabase& db, const QStringList& fields,
                               const QString& table, const QString& memberColumn,
                               const QString& number, const QSet<int>& moneyColumns, QString& error)
{
    // Table, column and field names go into the SQL text directly; only the member number and the
    // row limit are bound. Callers pass fixed constant names.
    QList<QJsonObject> records;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // rowid order stands for insertion order, so DESC with LIMIT gives the newest LastRecords rows
    // first.
    query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid DESC LIMIT ?")
                      .arg(fields.join(QStringLiteral(", ")), table, memberColumn));
    query.addBindValue(number);
    query.addBindValue(LastRecords);
    // error is only ever set, never cleared, so a failure in either of runShow's two calls
    // survives to its single check after both.
    if (!query.exec()) {
        error = query.lastError().text();
        return records;
    }
    while (query.next()) {
        QJsonObject record;
        // Values are read by position, so fields order must match the SELECT list. moneyColumns
        // holds indexes into fields: for deposits {1, 2} formats Cash and AmountCash through
        // Money::fromColumn, and all other values use plain toString.
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant value = query.value(i);
            record.insert(fields.at(i), moneyColumns.contains(i)
                                            ? Money::fromColumn(value).toString()
                                            : value.toString());
        }
        records.append(record);
    }
    return records;
}

// These lists give the SELECT columns and also the order of the tab-separated text columns in
// runShow.
const QStringList DepositFields{QStringLiteral("SerialNO"),   QStringLiteral("Cash"),
                                QStringLiteral("AmountCash"), QStringLiteral("Points"),
                                QStringLiteral("Operator"),   QStringLiteral("adddatetime")};
const QStringList RechargeFields{QStringLiteral("SerialNO1"), QStringLiteral("RechargeWay1"),
                                 QStringLiteral("Times1"),    QStringLiteral("Amounts1"),
                                 QStringLiteral("Points1"),   QStringLiteral("Operator"),
                                 QStringLiteral("datetimes1")};

int runShow(CliCall& call)
{
    QStringList args = call.arguments.mid(1);
    // --json may appear anywhere; removeAll also drops repeated copies, and exactly one word must
    // remain.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;
    if (args.size() != 1) {
        return CliUsage;
    }
    Database database(QStringLiteral("cli-member"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    // Spaces are removed and the text upper-cased before the lookup, e.g. " ab 12" becomes "AB12".
    QString number = args.at(0);
    number.remove(QLatin1Char(' '));
    number = number.toUpper();
    const Result<MemberRecord> found = MemberLookup(database.connection()).byNumber(number);
    if (!found) {
        call.err << found.refusal().message << '\n';
        return CliFailed;
    }
    QString error;
    // The records are fetched with the number stored on the found member, not the typed text.
    const QList<QJsonObject> deposits =
        lastRecords(database.connection(), DepositFields, QStringLiteral("Deposit"),
                    QStringLiteral("MemberNO"), found->number, {1, 2}, error);
    const QList<QJsonObject> recharges =
        lastRecords(database.connection(), RechargeFields, QStringLiteral("Prepaid"),
                    QStringLiteral("MemberNo1"), found->number, {3}, error);
    // A failure in either record query aborts before any member output.
    if (!error.isEmpty()) {
        call.err << "cannot read the records: " << error << '\n';
        return CliFailed;
    }

    const MemberRecord& m = *found;
    // These labelled pairs are used only by the text output; the JSON branch builds its own keys.
    const QList<std::pair<QString, QString>> fields{
        {QStringLiteral("会员编号"), m.number},
        {QStringLiteral("顾客姓名"), m.name},
        {QStringLiteral("会员性别"), m.sex},
        {QStringLiteral("卡片类型"), m.cardType},
        {QStringLiteral("会员级别"), m.level},
        {QStringLiteral("会员折扣"), m.discount.toString()},
        {QStringLiteral("卡片余额"), m.balance.toString()},
        {QStringLiteral("卡片余次"), QString::number(m.counts)},
        {QStringLiteral("会员积分"), QString::number(m.points)},
        {QStringLiteral("联系电话"), m.phone},
        {QStringLiteral("激活日期"), m.activation},
        {QStringLiteral("有效期至"), m.validUntil},
        {QStringLiteral("用户备注"), m.remarks},
    };
    // In JSON, counts and points are numbers while money values stay formatted strings. Password
    // and photo appear only as the booleans hasPassword and hasPhoto.
    if (json) {
        QJsonObject member{{QStringLiteral("number"), m.number},
                           {QStringLiteral("name"), m.name},
                           {QStringLiteral("sex"), m.sex},
                           {QStringLiteral("cardType"), m.cardType},
                           {QStringLiteral("level"), m.level},
                           {QStringLiteral("discount"), m.discount.toString()},
                           {QStringLiteral("balance"), m.balance.toString()},
                           {QStringLiteral("counts"), m.counts},
                           {QStringLiteral("points"), m.points},
                           {QStringLiteral("phone"), m.phone},
                           {QStringLiteral("activation"), m.activation},
                           {QStringLiteral("validUntil"), m.validUntil},
                           {QStringLiteral("remarks"), m.remarks},
                           {QStringLiteral("hasPassword"), m.hasPassword()},
                           {QStringLiteral("hasPhoto"), m.hasPhoto()}};
        QJsonArray depositArray;
        for (const QJsonObject& record : deposits) {
            depositArray.append(record);
        }
        QJsonArray rechargeArray;
        for (const QJsonObject& record : recharges) {
            rechargeArray.append(record);
        }
        member.insert(QStringLiteral("deposits"), depositArray);
        member.insert(QStringLiteral("recharges"), rechargeArray);
        call.out << QString::fromUtf8(QJsonDocument(member).toJson(QJsonDocument::Indented));
        return CliOk;
    }
    // Text output: one label/value line per member field, then one line per record.
    for (const auto& [label, value] : fields) {
        writeCliLine(call.out, {label, value}, false);
    }
    // Newest first: serial, received, credited, points, operator, time.
    for (const QJsonObject& record : deposits) {
        call.out << QStringLiteral("存款");
        for (const QString& key : DepositFields) {
            // Every record value was stored as a string by lastRecords, so toString returns it
            // unchanged.
            call.out << '\t' << record.value(key).toString();
        }
        call.out << '\n';
    }
    // Newest first: serial, way, uses, money, points, operator, time.
    for (const QJsonObject& record : recharges) {
        call.out << QStringLiteral("计次充值");
        for (const QString& key : RechargeFields) {
            call.out << '\t' << record.value(key).toString();
        }
        call.out << '\n';
    }
    return CliOk;
}

}  // namespace

QString memberCommandUsage()
{
    return QStringLiteral(
               "  member show NO [--json]            a member: row, balance, counts, points, last "
               "records\n"
               "  member deposit NO AMOUNT [--operator USER]\n"
               "                       deposit AMOUNT received (whole yuan), the bonus of the "
               "deposit methods added\n") +
           memberMoneyUsage();
}

// value(0) yields an empty string when there are no arguments, which falls through to CliUsage
// like any unknown word.
int runMemberCommand(CliCall& call)
{
    const QString sub = call.arguments.value(0);
    if (sub == QLatin1String("show")) {
        return runShow(call);
    }
    if (sub == QLatin1String("deposit")) {
        return runDeposit(call);
    }
    if (sub == QLatin1String("recharge")) {
        return runMemberRecharge(call);
    }
    if (sub == QLatin1String("withdraw")) {
        return runMemberWithdraw(call);
    }
    if (sub == QLatin1String("batch-issue") || sub == QLatin1String("batch-cancel")) {
        return runMemberBatch(call);
    }
    if (sub == QLatin1String("cancel") || sub == QLatin1String("change-number") ||
        sub == QLatin1String("renew")) {
        return runMemberMaintenance(call);
    }
    return CliUsage;
}
