#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/export/grid_footer.h"
#include "core/reports/member_detail_lists.h"
#include "core/store/database.h"

bool isMemberDetailListKind(const QString& kind)
{
    return MemberDetailLists::kindNamed(kind).has_value();
}

QString memberDetailListUsage()
{
    return QStringLiteral(
        "  list open-cards|cancelled-cards|deposits|count-recharges|withdrawals|card-changes|\n"
        "       renewals|info-changes --from DATE --to DATE [--member NO] [--csv]\n"
        "                       a member detail list: titles, rows, footer\n");
}

int runMemberDetailList(CliCall& call)
{
    QStringList args = call.arguments;
    if (args.isEmpty()) {
        return CliUsage;
    }
    const std::optional<MemberDetailKind> kind = MemberDetailLists::kindNamed(args.takeFirst());
    if (!kind) {
        return CliUsage;
    }
    QString from, to, member;
    bool csv = false;
    while (!args.isEmpty()) {
        const QString option = args.takeFirst();
        if (option == QStringLiteral("--csv")) {
            csv = true;
            continue;
        }
        if (args.isEmpty()) {
            return CliUsage;
        }
        const QString value = args.takeFirst();
        if (option == QStringLiteral("--from")) {
            from = value;
        } else if (option == QStringLiteral("--to")) {
            to = value;
        } else if (option == QStringLiteral("--member")) {
            member = value;
        } else {
            return CliUsage;
        }
    }
    if (from.isEmpty() || to.isEmpty()) {
        return CliUsage;
    }
    const std::optional<QDate> fromDate = cliDate(from);
    const std::optional<QDate> toDate = cliDate(to);
    if (!fromDate || !toDate) {
        call.err << "list: dates are written yyyy/MM/dd\n";
        return CliUsage;
    }

    Database database(QStringLiteral("cli-member-detail-list"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const Result<GridRows> rows =
        MemberDetailLists(database.connection()).query(*kind, member, *fromDate, *toDate);
    if (!rows) {
        call.err << rows.refusal().message << '\n';
        return CliFailed;
    }
    const MemberDetailList& list = MemberDetailLists::of(*kind);
    writeCliGrid(call.out, list.columns, *rows, GridFooter::texts(list.columns, list.footer, *rows),
                 csv);
    return CliOk;
}
