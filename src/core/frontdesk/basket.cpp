/*
 * Keeps each till's basket as rows of ConsumerTempTable, always filtered by this connection's till
 * name, and builds the quantity prompt that opens before a row is added or edited. A prompt comes
 * from promptForBarcode or promptForProduct, which both refuse a product that contains() already
 * finds, or from promptForLine for an existing row. confirm() then checks the typed quantity
 * against the prompt's limit through checkQuantity and, depending on prompt.editing, inserts a new
 * row or updates Qs. lines() reads the rows back for display and settlement, and remove() and
 * clear() delete them.
 */
#include "core/frontdesk/basket.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/frontdesk/amount_text.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

// Timeout in milliseconds for the refusals built here that the cashier sees.
constexpr int MessageMs = 5000;

// Takes the refusal by value, so a factory result can be passed straight in and come back with the
// timeout set.
Refusal timed(Refusal refusal)
{
    refusal.timeoutMs = MessageMs;
    return refusal;
}

// The cashier is told what failed, the store's reason after it.
Refusal removeFailed(const QSqlQuery& query)
{
    return timed(Refusal::error(QStringLiteral("对不起, 删除失败!\n") + query.lastError().text()));
}

// Shared by promptFor, which picks the price by mode, and promptForLine, which keeps the row's
// stored price. With inventoryOverrun the limit is the fixed overrun text, so a product with zero
// stock can still be sold. Otherwise the limit is the stock as text: inventory 12 gives limit
// "12", which checkQuantity later parses back.
QuantityPrompt promptWithPrice(const Product& product, const Decimal& price, bool inventoryOverrun)
{
    QuantityPrompt prompt;
    prompt.code = product.code;
    prompt.barcode = product.barcode;
    prompt.name = product.name;
    prompt.type = product.type;
    prompt.unit = product.unit;
    prompt.price = price;
    if (inventoryOverrun) {
        prompt.limit = Basket::inventoryOverrunLimit();
        prompt.note = QStringLiteral("*库存为零亦允许消费");
    } else {
        prompt.limit = QString::number(product.inventory);
        prompt.note = QStringLiteral("*最大销售数量：") + prompt.limit + u' ' + product.unit;
    }
    return prompt;
}

}  // namespace

// The catalogue is opened on the same connection, so product lookups and basket rows use the same
// database.
Basket::Basket(QSqlDatabase db) : m_db(db), m_catalog(db) {}

QString Basket::inventoryOverrunLimit()
{
    // Returned as text because every prompt limit is text that checkQuantity reads back with
    // readWhole.
    return QStringLiteral("90000000");
}

QuantityPrompt Basket::promptFor(const Product& product, bool memberMode, bool inventoryOverrun)
{
    return promptWithPrice(product, memberMode ? product.memberPrice : product.price,
                           inventoryOverrun);
}

// The limit is parsed the same way as the typed quantity, so an unreadable limit also gives the
// input-error refusal. Example: with limit "12", "15" is refused as above the limit, "0" as below
// 1, and "1.5" or "" as bad input. Every refusal here focuses the quantity field.
Result<qint64> Basket::checkQuantity(const QString& limit, const QString& quantityText)
{
    const std::optional<qint64> quantity = AmountText::readWhole(quantityText);
    const std::optional<qint64> most = AmountText::readWhole(limit);
    if (!quantity || !most) {
        return Refusal::refused(QStringLiteral("输入有错!"), Field::Quantity, MessageMs);
    }
    if (*quantity < 1) {
        return Refusal::refused(QStringLiteral("销售数量不能小于1!"), Field::Quantity, MessageMs);
    }
    if (*quantity > *most) {
        return Refusal::refused(QStringLiteral("销售数量不能大于库存数量!"), Field::Quantity,
                                MessageMs);
    }
    return *quantity;
}

Result<QList<BasketLine>> Basket::lines() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // The table has no column of its own for the order: the row id keeps the
    // order the rows were added in (on PostgreSQL too, where a changed row
    // moves).
    query.prepare(
        QStringLiteral("SELECT ProCode, ProName, Barcode, MeasurementUnit, Qs, UnitPrice "
                       "FROM ConsumerTempTable WHERE TillName = ? ORDER BY rowid"));
    query.addBindValue(Database::tillName(m_db));
    if (!query.exec()) {
        // A failed read returns the database's own text as an untimed error.
        return Refusal::error(query.lastError().text());
    }
    QList<BasketLine> lines;
    while (query.next()) {
        BasketLine line;
        line.code = query.value(0).toString();
        line.name = query.value(1).toString();
        line.barcode = query.value(2).toString();
        line.unit = query.value(3).toString();
        line.quantity = query.value(4).toLongLong();
        // Read through Money::fromColumn, the counterpart of the Money::toColumn conversion that
        // confirm() uses when it writes the price.
        line.unitPrice = Money::fromColumn(query.value(5));
        lines.append(line);
    }
    return lines;
}

Decimal Basket::total(const QList<BasketLine>& lines)
{
    // The unrounded line amounts are added first and only the final sum is rounded, so no rounding
    // is done per line.
    Decimal sum;
    for (const BasketLine& line : lines) {
        sum += line.amount();
    }
    return sum.rounded(2);
}

bool Basket::contains(const QString& code) const
{
    QString error;
    // A kept prepared statement, so repeated scans at the till do not prepare it again.
    QSqlQuery* query = m_contains.on(
        m_db, QStringLiteral("SELECT 1 FROM ConsumerTempTable WHERE TillName = ? AND ProCode = ?"),
        &error);
    // If the statement cannot be prepared, or the exec fails, the answer is false, as if the
    // product were absent.
    if (query == nullptr) {
        return false;
    }
    query->addBindValue(Database::tillName(m_db));
    query->addBindValue(code);
    const bool found = query->exec() && query->next();
    // Releases the result set, so the kept query can be bound and run again on the next call.
    query->finish();
    return found;
}

Result<QuantityPrompt> Basket::promptForBarcode(const QString& barcode, bool memberMode,
                                                bool inventoryOverrun) const
{
    const Result<Product> product = m_catalog.byBarcode(barcode);
    if (!product) {
        // A catalogue miss becomes a timed NotFound that focuses the barcode field. Any other
        // catalogue failure is passed on unchanged.
        if (product.isNotFound()) {
            Refusal missing = Refusal::notFound(QStringLiteral("该商品信息不存在!"));
            missing.focus = int(Field::Barcode);
            return timed(missing);
        }
        return product.refusal();
    }
    // The duplicate check uses the product's code, not the scanned barcode, because basket rows
    // are keyed by ProCode.
    if (contains(product->code)) {
        return Refusal::refused(QStringLiteral("该商品已添加, 不能重复添加!"), Field::Barcode,
                                MessageMs);
    }
    return promptFor(*product, memberMode, inventoryOverrun);
}

Result<QuantityPrompt> Basket::promptForProduct(const Product& product, bool memberMode,
                                                bool inventoryOverrun) const
{
    if (contains(product.code)) {
        // No field is focused, since the product comes from the picker rather than from a typed
        // field.
        return Refusal::refused(QStringLiteral("该商品已存在, 不能重复添加!"), Refusal::NoField,
                                MessageMs);
    }
    return promptFor(product, memberMode, inventoryOverrun);
}

Result<QuantityPrompt> Basket::promptForLine(const BasketLine& line, bool inventoryOverrun) const
{
    // The limit comes from the product as it is now, so the current stock applies. The price stays
    // the row's stored unit price, so editing a row never changes its price.
    const Result<Product> product = m_catalog.byCode(line.code);
    if (!product) {
        return product.isNotFound() ? Refusal::notFound() : product.refusal();
    }
    QuantityPrompt prompt = promptWithPrice(*product, line.unitPrice, inventoryOverrun);
    // The row's own values: what was taken when it was added.
    prompt.name = line.name;
    prompt.barcode = line.barcode;
    prompt.unit = line.unit;
    if (!inventoryOverrun) {
        // The note is rebuilt so that it names the row's unit rather than the catalogue's.
        prompt.note = QStringLiteral("*最大销售数量：") + prompt.limit + u' ' + line.unit;
    }
    // Prefilled with the row's current quantity. editing sends confirm() down the UPDATE path.
    prompt.quantity = QString::number(line.quantity);
    prompt.editing = true;
    return prompt;
}

Result<> Basket::confirm(const QuantityPrompt& prompt, const QString& quantityText)
{
    const Result<qint64> quantity = checkQuantity(prompt.limit, quantityText);
    if (!quantity) {
        return quantity.refusal();
    }
    QSqlQuery query(m_db);
    if (prompt.editing) {
        const Refusal failed = timed(Refusal::error(QStringLiteral("对不起, 保存失败!")));
        query.prepare(QStringLiteral(
            "UPDATE ConsumerTempTable SET Qs = ? WHERE TillName = ? AND ProCode = ?"));
        query.addBindValue(*quantity);
        query.addBindValue(Database::tillName(m_db));
        query.addBindValue(prompt.code);
        // Exactly one row must change. Zero rows means this till has no row for the code, and that
        // is reported as a save failure.
        if (!query.exec() || query.numRowsAffected() != 1) {
            return failed;
        }
        return {};
    }
    const Refusal failed = timed(Refusal::error(QStringLiteral("对不起, 添加失败!")));
    // The price is converted to the column's storage form first, so a price that cannot be stored
    // refuses the add before any write.
    const Result<QVariant> price = Money::toColumn(prompt.price);
    if (!price) {
        return failed;
    }
    query.prepare(
        QStringLiteral("INSERT INTO ConsumerTempTable (TillName, ProCode, ProName, Barcode, "
                       "MeasurementUnit, Qs, UnitPrice) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    query.addBindValue(Database::tillName(m_db));
    query.addBindValue(prompt.code);
    query.addBindValue(prompt.name);
    query.addBindValue(prompt.barcode);
    query.addBindValue(prompt.unit);
    query.addBindValue(*quantity);
    query.addBindValue(*price);
    if (!query.exec()) {
        return failed;
    }
    return {};
}

Result<> Basket::remove(const QString& code)
{
    // Deleting a code that is not in the basket still succeeds, because only a failed statement is
    // refused.
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("DELETE FROM ConsumerTempTable WHERE TillName = ? AND ProCode = ?"));
    query.addBindValue(Database::tillName(m_db));
    query.addBindValue(code);
    if (!query.exec()) {
        return removeFailed(query);
    }
    return {};
}

Result<> Basket::clear()
{
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("DELETE FROM ConsumerTempTable WHERE TillName = ?"));
    query.addBindValue(Database::tillName(m_db));
    if (!query.exec()) {
        return removeFailed(query);
    }
    return {};
}
