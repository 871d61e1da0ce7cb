/*
 * Fills a generated product shop with stock documents for benchmarks: stock-in, stock-out and
 * customer returns, each header with its list lines. The constructor generates the shop, then fill
 * writes every document in one transaction, spread evenly from firstDay to lastDay. addStockIn
 * later adds one more stock-in in a transaction of its own.
 */
#include "stock_data.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/date_texts.h"

namespace {

constexpr int Suppliers = 20;

QString unitOf(int product)
{
    return SampleData::unit(product);
}

qint64 costOf(int product)
{
    return SampleData::costFen(product);
}

// Binds values by position, in list order, and executes the prepared query; false when the
// statement fails.
bool run(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values.at(i));
    }
    return query.exec();
}

}  // namespace

StockData::StockData(const QString& name, StockSizes sizes)
    : m_sizes(sizes), m_shop(name, optionsFor(sizes))
{
    // A shop that failed to generate keeps its error and is left invalid, without any documents.
    if (!m_shop.isValid()) {
        m_error = m_shop.errorString();
        return;
    }
    m_valid = fill();
}

SampleOptions StockData::optionsFor(const StockSizes& sizes)
{
    SampleOptions options;
    options.sizes.products = sizes.products;
    options.types = sizes.types;
    return options;
}

bool StockData::fail(const QString& what, const QString& error)
{
    m_error = what + QStringLiteral(": ") + error;
    return false;
}

bool StockData::fill()
{
    m_names.reserve(m_sizes.products);
    for (int i = 0; i < m_sizes.products; ++i) {
        m_names.append(m_shop.sample().productName(i));
    }
    QSqlDatabase connection = db();
    if (!connection.transaction()) {
        return fail(QStringLiteral("begin"), connection.lastError().text());
    }
    // A failure in any insert rolls back every document written so far; fillDocuments has already
    // set m_error.
    if (!fillDocuments()) {
        connection.rollback();
        return false;
    }
    if (!connection.commit()) {
        return fail(QStringLiteral("commit"), connection.lastError().text());
    }
    QSqlQuery analyze(connection);
    analyze.exec(QStringLiteral("ANALYZE"));
    return true;
}

bool StockData::fillDocuments()
{
    const int documents = m_sizes.documentsPerKind;
    if (documents <= 0) {
        return true;
    }
    // Days are counted inclusively; with d below documents, d * days / documents stays under days,
    // so no date passes lastDay.
    const int days = int(firstDay().daysTo(lastDay())) + 1;
    // Total lines split five, three and two tenths across stock-in, stock-out and returns, divided
    // per document and at least one: 1000 lines over 10 documents gives 50, 30 and 20.
    const int perDocument[3] = {
        qMax(1, m_sizes.lines * 5 / 10 / documents),
        qMax(1, m_sizes.lines * 3 / 10 / documents),
        qMax(1, m_sizes.lines * 2 / 10 / documents),
    };
    const QString unaudited = QStringLiteral("未审核");
    const QString audited = QStringLiteral("已审核");

    // Stock-in and stock-out share their shape.
    const char* headers[2] = {"CommodityWarehousing", "CommodityOutOfLibrary"};
    // Kind 0 writes stock-in documents coded RK, kind 1 stock-out coded CK; the list table is the
    // header table's name plus List.
    const char* prefixes[2] = {"RK", "CK"};
    for (int kind = 0; kind < 2; ++kind) {
        const QString header = QString::fromLatin1(headers[kind]);
        QSqlQuery head(db());
        head.prepare(QStringLiteral("INSERT INTO %1 (RKCode, RKMode, RKTate, Notes, Audit, Buyers, "
                                    "PurchaseMoney) VALUES (?, ?, ?, ?, ?, ?, ?)")
                         .arg(header));
        QSqlQuery line(db());
        line.prepare(QStringLiteral("INSERT INTO %1List (RKCode, ProCode, ProName, ProType, "
                                    "MeasurementUnit, Inventory, Cost, VendorName, ProductionDate) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                         .arg(header));
        const int lines = perDocument[kind];
        // The stride spaces a document's lines across the catalogue: 5000 products over 50 lines
        // gives 100, and offsets 0 to 4900 stay distinct while lines do not exceed products.
        const int stride = qMax(1, m_sizes.products / lines);
        for (int d = 0; d < documents; ++d) {
            // Codes are the prefix and d padded to twelve digits, as RK000000000007 for d 7.
            const QString code = QLatin1StringView(prefixes[kind]) +
                                 QStringLiteral("%1").arg(d, 12, 10, QLatin1Char('0'));
            // For a 365-day span and 10 documents, d 3 falls 109 days after firstDay; the qint64
            // product keeps the multiplication from overflowing int.
            const QDate date = firstDay().addDays(qint64(d) * days / documents);
            qint64 total = 0;
            for (int j = 0; j < lines; ++j) {
                const int product = (d * 37 + j * stride) % m_sizes.products;
                const qint64 quantity = 1 + (d + j) % 20;
                total += quantity * costOf(product);
                if (!run(line, {code, productCode(product), m_names.at(product),
                                typeName(product % m_sizes.types), unitOf(product), quantity,
                                costOf(product), QStringLiteral("供应商%1").arg(j % Suppliers),
                                DateTexts::dateText(date.addMonths(-3))})) {
                    return fail(header + QStringLiteral("List"), line.lastError().text());
                }
            }
            // The header goes in after its lines so PurchaseMoney can hold their summed quantity
            // times cost; odd documents are audited, even ones not.
            if (!run(head,
                     {code, kind == 0 ? QStringLiteral("采购入库") : QStringLiteral("销售出库"),
                      DateTexts::dateText(date), QString(), d % 2 ? audited : unaudited,
                      QStringLiteral("张三"), total})) {
                return fail(header, head.lastError().text());
            }
        }
    }

    QSqlQuery head(db());
    head.prepare(QStringLiteral(
        "INSERT INTO CustomerReturn (THCode, MCode, CName, RefundAmount, THdate, THDateTimt, "
        "Audit, Operator, Notes) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    QSqlQuery line(db());
    line.prepare(QStringLiteral(
        "INSERT INTO CustomerReturnList (THCode, ProCode, ProName, ProType, MeasurementUnit, "
        "Inventory, Cost) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    const int lines = perDocument[2];
    const int stride = qMax(1, m_sizes.products / lines);
    for (int d = 0; d < documents; ++d) {
        const QString code =
            QStringLiteral("TH") + QStringLiteral("%1").arg(d, 12, 10, QLatin1Char('0'));
        const QDateTime at(firstDay().addDays(qint64(d) * days / documents), QTime(15, 0));
        qint64 refund = 0;
        for (int j = 0; j < lines; ++j) {
            const int product = (d * 53 + j * stride) % m_sizes.products;
            // Cost raised by 30 percent with integer division: 1000 fen gives 1300, 7 gives 9; one
            // unit a line, so the refund sums the prices.
            const qint64 price = costOf(product) * 13 / 10;
            refund += price;
            if (!run(line,
                     {code, productCode(product), m_names.at(product),
                      typeName(product % m_sizes.types), unitOf(product), qint64(1), price})) {
                return fail(QStringLiteral("CustomerReturnList"), line.lastError().text());
            }
        }
        if (!run(head, {code, QString(), QStringLiteral("顾客"), refund,
                        DateTexts::dateText(at.date()), DateTexts::dateTimeText(at),
                        d % 2 ? audited : unaudited, QStringLiteral("Admin"), QString()})) {
            return fail(QStringLiteral("CustomerReturn"), head.lastError().text());
        }
    }
    return true;
}

// Writes one unaudited stock-in dated lastDay with lines for products 0 onward, capped at the
// catalogue size; returns the code, or an empty string with m_error set.
QString StockData::addStockIn(const QString& code, int lines)
{
    QSqlDatabase connection = db();
    connection.transaction();
    QSqlQuery head(connection);
    head.prepare(QStringLiteral(
        "INSERT INTO CommodityWarehousing (RKCode, RKMode, RKTate, Notes, Audit, Buyers, "
        "PurchaseMoney) VALUES (?, ?, ?, ?, ?, ?, 0)"));
    bool written = run(head, {code, QStringLiteral("采购入库"), DateTexts::dateText(lastDay()),
                              QString(), QStringLiteral("未审核"), QStringLiteral("张三")});
    QSqlQuery line(connection);
    line.prepare(
        QStringLiteral("INSERT INTO CommodityWarehousingList (RKCode, ProCode, ProName, ProType, "
                       "MeasurementUnit, Inventory, Cost, VendorName, ProductionDate) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The loop stops at the first failed insert, and its j bounds keep m_names.at in range.
    for (int j = 0; written && j < lines && j < m_sizes.products; ++j) {
        written = run(line, {code, productCode(j), m_names.at(j), typeName(j % m_sizes.types),
                             unitOf(j), qint64(1 + j % 20), costOf(j), QStringLiteral("供应商0"),
                             DateTexts::dateText(lastDay())});
    }
    // Any failure rolls back the header and lines together, so no partial document stays.
    if (!written || !connection.commit()) {
        connection.rollback();
        m_error = QStringLiteral("stock-in %1: %2").arg(code, connection.lastError().text());
        return {};
    }
    return code;
}
