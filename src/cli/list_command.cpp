#include <QFileInfo>

#include "cli/cli_command.h"
#include "core/common/date_texts.h"
#include "core/export/grid_cell.h"
#include "core/frontdesk/consumption_queries.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

using List = ConsumptionQueries::List;

// RFC 4180: a field with a comma, quote or line break goes in quotes, its
// quotes doubled; lines end in CRLF.
QString csvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'))) {
        return text;
    }
    QString quoted = text;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

void writeLine(QTextStream& out, const QStringList& fields, bool csv)
{
    if (!csv) {
        out << fields.join(QLatin1Char('\t')) << '\n';
        return;
    }
    QStringList cells;
    cells.reserve(fields.size());
    for (const QString& field : fields) {
        cells << csvField(field);
    }
    out << cells.join(QLatin1Char(',')) << "\r\n";
}

std::optional<QDate> dateArgument(const QString& text)
{
    if (const std::optional<QDate> date = DateTexts::parseDate(text)) {
        return date;
    }
    const QDate iso = QDate::fromString(text, Qt::ISODate);
    return iso.isValid() ? std::optional<QDate>(iso) : std::nullopt;
}

std::optional<List> listNamed(const QString& name)
{
    if (name == QStringLiteral("sales")) {
        return List::Sales;
    }
    if (name == QStringLiteral("count-consumptions")) {
        return List::CountConsumptions;
    }
    if (name == QStringLiteral("shifts")) {
        return List::Shifts;
    }
    return std::nullopt;
}

}  // namespace

QString listCommandUsage()
{
    return QStringLiteral(
        "  list sales|count-consumptions|shifts --from DATE --to DATE [--member NO] [--csv]\n"
        "                       what the query screen lists: titles, rows, footer (shifts:\n"
        "                       --member or --serial is the shift serial)\n");
}

int runListCommand(CliCall& call)
{
    QStringList args = call.arguments;
    if (args.isEmpty()) {
        return CliUsage;
    }
    const std::optional<List> list = listNamed(args.takeFirst());
    if (!list) {
        return CliUsage;
    }
    QString from, to, key;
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
        } else if (option == QStringLiteral("--member") || option == QStringLiteral("--serial")) {
            key = value;
        } else {
            return CliUsage;
        }
    }
    if (from.isEmpty() || to.isEmpty()) {
        return CliUsage;
    }
    const std::optional<QDate> fromDate = dateArgument(from);
    const std::optional<QDate> toDate = dateArgument(to);
    if (!fromDate || !toDate) {
        call.err << "list: dates are written yyyy/MM/dd\n";
        return CliUsage;
    }

    const Installation installation(call.home);
    if (!QFileInfo::exists(installation.databasePath())) {
        call.err << "no database at " << installation.databasePath() << '\n';
        return CliFailed;
    }
    Database database(QStringLiteral("cli-list"));
    if (!database.open(installation.databasePath())) {
        call.err << "cannot open " << installation.databasePath() << ": " << database.errorString()
                 << '\n';
        return CliFailed;
    }
    const Result<Listing> listing = ConsumptionQueries(database.connection())
                                        .listing(*list, ListQuery{key, *fromDate, *toDate});
    if (!listing) {
        call.err << listing.refusal().message << '\n';
        return CliFailed;
    }
    QStringList titles;
    for (const GridColumn& column : listing->columns) {
        titles << column.title;
    }
    writeLine(call.out, titles, csv);
    for (int row = 0; row < listing->rows.rowCount(); ++row) {
        QStringList cells;
        for (const GridColumn& column : listing->columns) {
            cells << GridCell::text(column, listing->rows.value(row, column.field));
        }
        writeLine(call.out, cells, csv);
    }
    writeLine(call.out, listing->footer, csv);
    return CliOk;
}
