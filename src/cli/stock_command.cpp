/*
 * Implements the stock command in two ways. Audit and unaudit act on one stock document by its
 * code through StockDocumentService. Report runs a StockReport summary between two dates and
 * prints it as CSV. runStockCommand dispatches on the first argument, and each helper reads
 * call.arguments from the second word on.
 */
#include <QFileInfo>

#include "cli/cli_command.h"
#include "cli/cli_table.h"
#include "core/common/date_texts.h"
#include "core/export/grid_cell.h"
#include "core/stock/stock_document_kind.h"
#include "core/stock/stock_document_service.h"
#include "core/stock/stock_report.h"
#include "core/store/database.h"
#include "core/store/installation.h"

namespace {

// audit true audits the document and false cancels its audit, with one shared argument check for
// both.
int runAudit(CliCall& call, bool audit)
{
    QStringList args = call.arguments.mid(1);
    // The operator is "admin" unless --operator is given. The pair is removed wherever it stands,
    // so "stock audit --operator bob RK1" leaves just "RK1".
    QString operatorName = QStringLiteral("admin");
    if (const qsizetype at = args.indexOf(QStringLiteral("--operator")); at >= 0) {
        if (at + 1 >= args.size() || args.at(at + 1).isEmpty()) {
            return CliUsage;
        }
        operatorName = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() != 1) {
        return CliUsage;
    }
    // The code is trimmed and uppercased before the kind lookup, so " rk001" becomes "RK001". The
    // normalised code is also what the service receives.
    const QString code = args.at(0).trimmed().toUpper();
    const std::optional<StockDocumentKind::Id> kind = StockDocumentKind::fromCode(code);
    if (!kind) {
        // An unknown prefix is reported as a failure, not as usage.
        call.err << "stock: a document code begins with RK, CK or TH, not \"" << code << "\"\n";
        return CliFailed;
    }
    Database database(QStringLiteral("cli-stock"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    SystemClock clock;
    StockDocumentService service(database.connection(), clock, operatorName);
    if (audit) {
        const Result<AuditOutcome> done = service.audit(*kind, code);
        if (!done) {
            call.err << done.refusal().message << '\n';
            return CliFailed;
        }
        call.out << done->message << '\n';
        // The refund message gets its own line, and only when there is one.
        if (!done->refundMessage.isEmpty()) {
            call.out << done->refundMessage << '\n';
        }
        return CliOk;
    }
    const Result<QString> done = service.cancelAudit(*kind, code);
    if (!done) {
        call.err << done.refusal().message << '\n';
        return CliFailed;
    }
    call.out << *done << '\n';
    return CliOk;
}

int runReport(CliCall& call)
{
    const QStringList args = call.arguments.mid(1);
    if (args.isEmpty()) {
        return CliUsage;
    }
    const QString name = args.at(0);
    // kind stays unset until the branches below, and every branch either assigns it or returns.
    StockReport::Kind kind;
    if (name == QLatin1String("in-products")) {
        kind = StockReport::Kind::InProducts;
    } else if (name == QLatin1String("in-documents")) {
        kind = StockReport::Kind::InDocuments;
    } else if (name == QLatin1String("out-products")) {
        kind = StockReport::Kind::OutProducts;
    } else if (name == QLatin1String("out-documents")) {
        kind = StockReport::Kind::OutDocuments;
    } else {
        return CliUsage;
    }
    QString from;
    QString to;
    QString field;
    QString value;
    bool hasValue = false;
    // Options are read in pairs from the second word. A final option with no value is usage.
    for (qsizetype i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            return CliUsage;
        }
        const QString& option = args.at(i);
        const QString& text = args.at(i + 1);
        if (option == QLatin1String("--from")) {
            from = text;
        } else if (option == QLatin1String("--to")) {
            to = text;
        } else if (option == QLatin1String("--field")) {
            field = text;
        } else if (option == QLatin1String("--value")) {
            value = text;
            hasValue = true;
        } else {
            return CliUsage;
        }
    }
    // --field and --value must come together. The test is true when exactly one is given; for
    // example, --field alone makes false != true. An empty --field with a --value is refused the
    // same way.
    if (from.isEmpty() || to.isEmpty() || field.isEmpty() != !hasValue) {
        return CliUsage;
    }
    // An unreadable date ends with a failure and the expected form, rather than usage.
    const std::optional<QDate> fromDate = cliDate(from);
    const std::optional<QDate> toDate = cliDate(to);
    if (!fromDate || !toDate) {
        call.err << "stock: dates are written yyyy/MM/dd\n";
        return CliFailed;
    }
    // The field is checked against the report kind's query fields before the database is opened.
    if (!field.isEmpty() && !StockReport::queryFields(kind).contains(field)) {
        call.err << "stock: this report's query fields are "
                 << StockReport::queryFields(kind).join(QStringLiteral(", ")) << '\n';
        return CliFailed;
    }
    Database database(QStringLiteral("cli-stock"));
    if (!openCliDatabase(call, database)) {
        return CliFailed;
    }
    const Result<StockReport::Table> table =
        StockReport(database.connection()).run(kind, *fromDate, *toDate, field, value);
    if (!table) {
        call.err << table.refusal().message << '\n';
        return CliFailed;
    }
    QStringList titles;
    for (const GridColumn& column : table->columns) {
        titles << column.title;
    }
    // The report is always written as CSV, titles first and then one line per row.
    writeCliLine(call.out, titles, true);
    for (int row = 0; row < table->rows.rowCount(); ++row) {
        QStringList cells;
        for (const GridColumn& column : table->columns) {
            cells << GridCell::text(column, table->rows.value(row, column.field));
        }
        writeCliLine(call.out, cells, true);
    }
    return CliOk;
}

}  // namespace

int runStockCommand(CliCall& call)
{
    if (call.arguments.isEmpty()) {
        return CliUsage;
    }
    const QString action = call.arguments.at(0);
    if (action == QLatin1String("audit") || action == QLatin1String("unaudit")) {
        return runAudit(call, action == QLatin1String("audit"));
    }
    if (action == QLatin1String("report")) {
        return runReport(call);
    }
    return CliUsage;
}

QString stockCommandUsage()
{
    return QStringLiteral(
        "  stock audit CODE     audit the stock document CODE (RK…, CK… or TH…)\n"
        "  stock unaudit CODE   cancel the audit of the stock document CODE\n"
        "  stock report in-products|in-documents|out-products|out-documents\n"
        "        --from yyyy/MM/dd --to yyyy/MM/dd [--field FIELD --value V]\n"
        "                       a stock summary as CSV (FIELD: 供应商, 商品类别,\n"
        "                       入库方式 or 出库方式)\n");
}
