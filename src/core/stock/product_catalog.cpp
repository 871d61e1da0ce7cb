/*
 * Reads the product catalogue from ProductInfo and ProductType and turns each row into a Product
 * or a ProductTypeRow. Every product read selects the same eleven columns from ProductColumns and
 * decodes them with productAt, so both must change together. Barcode and code lookups go through
 * single(), which reuses a kept statement per column. browse() builds a fresh statement for each
 * filter. The type readers all start from types(), and typeTree() and typeNames() only reshape its
 * rows. Each failure comes back as a Refusal that carries the driver's error text.
 */
#include "core/stock/product_catalog.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/like_pattern.h"
#include "core/store/money.h"

namespace {

// The column order here is the index order productAt() reads (0 = ProCode … 10 = Notes). single()
// and browse() append a WHERE clause directly to this text, so it must end at the table name.
const QLatin1StringView ProductColumns(
    "SELECT ProCode, ProName, PinyinCode, Barcode, ProType, Inventory, MeasurementUnit, Cost, "
    "Price, MemberPrice, Notes FROM ProductInfo");

// Decodes by position, not by name, from a query positioned on a row selected with ProductColumns.
// Cost, Price and MemberPrice pass through Money::fromColumn so that Product holds Decimal
// amounts.
Product productAt(const QSqlQuery& query)
{
    Product product;
    product.code = query.value(0).toString();
    product.name = query.value(1).toString();
    product.pinyinCode = query.value(2).toString();
    product.barcode = query.value(3).toString();
    product.type = query.value(4).toString();
    product.inventory = query.value(5).toLongLong();
    product.unit = query.value(6).toString();
    product.cost = Money::fromColumn(query.value(7));
    product.price = Money::fromColumn(query.value(8));
    product.memberPrice = Money::fromColumn(query.value(9));
    product.notes = query.value(10).toString();
    return product;
}

// The message is the fixed prefix followed by the driver's last error text; typesUnread below does
// the same for the type queries.
Refusal productsUnread(const QSqlQuery& query)
{
    return Refusal::error(QStringLiteral("商品信息读取失败：%1").arg(query.lastError().text()));
}

Refusal typesUnread(const QSqlQuery& query)
{
    return Refusal::error(QStringLiteral("商品类别读取失败：%1").arg(query.lastError().text()));
}

// Only a–z: the database's UPPER() leaves every other letter alone, and the
// pattern must be changed exactly as the column is.
QString asciiUpper(const QString& text)
{
    QString upper = text;
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return upper;
}

}  // namespace

ProductCatalog::ProductCatalog(QSqlDatabase db) : m_db(std::move(db)) {}

// Both the empty string and the AllProductTypes name mean "no type condition";
// ProductService::rows() uses this too, so the two lists agree on it.
bool ProductCatalog::isAllTypes(const QString& type)
{
    return type.isEmpty() || type == QStringView(AllProductTypes);
}

// An empty value is refused as NotFound before any SQL runs. column is pasted into the SQL text,
// not bound, so only the fixed names from byBarcode() and byCode() reach it. The value itself is
// bound as the one parameter.
Result<Product> ProductCatalog::single(KeptQuery& kept, const char* column,
                                       const QString& value) const
{
    if (value.isEmpty()) {
        return Refusal::notFound();
    }
    QString error;
    QSqlQuery* query = kept.on(m_db,
                               ProductColumns + QLatin1StringView(" WHERE ") +
                                   QLatin1StringView(column) + QLatin1StringView(" = ?"),
                               &error);
    if (query == nullptr) {
        return Refusal::error(QStringLiteral("商品信息读取失败：%1").arg(error));
    }
    query->addBindValue(value);
    if (!query->exec()) {
        return productsUnread(*query);
    }
    // Only the first matching row is read. A lookup column with more than one match still yields
    // exactly one product.
    Result<Product> found =
        query->next() ? Result<Product>(productAt(*query)) : Result<Product>(Refusal::notFound());
    // Reset now: a statement left open would hold its read of the file.
    query->finish();
    return found;
}

Result<Product> ProductCatalog::byBarcode(const QString& barcode) const
{
    return single(m_byBarcode, "Barcode", barcode);
}

Result<Product> ProductCatalog::byCode(const QString& code) const
{
    return single(m_byCode, "ProCode", code);
}

// conditions and values are filled in step, so the Nth "?" in the joined SQL takes the Nth value
// when they are bound in order below. Empty filter fields add neither.
Result<QList<Product>> ProductCatalog::browse(const ProductFilter& filter) const
{
    QStringList conditions;
    QVariantList values;
    if (!isAllTypes(filter.type)) {
        conditions << QStringLiteral("ProType = ?");
        values << filter.type;
    }
    // UPPER on both sides: the same match on every database, whatever its
    // LIKE does with letter case.
    if (!filter.pinyinPrefix.isEmpty()) {
        conditions << QStringLiteral("UPPER(PinyinCode) LIKE ? ESCAPE '\\'");
        values << LikePattern::startsWith(asciiUpper(filter.pinyinPrefix));
    }
    if (!filter.codeContains.isEmpty()) {
        conditions << QStringLiteral("UPPER(ProCode) LIKE ? ESCAPE '\\'");
        values << LikePattern::contains(asciiUpper(filter.codeContains));
    }
    // For example, a type "饮料" and a pinyinPrefix "ky" give "… FROM ProductInfo WHERE ProType = ?
    // AND UPPER(PinyinCode) LIKE ? ESCAPE '\'", bound to "饮料" and the start pattern of "KY".
    QString sql = ProductColumns;
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }

    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return productsUnread(query);
    }
    QList<Product> products;
    while (query.next()) {
        products.append(productAt(query));
    }
    // next() returns false both at the end and on a read error. Checking lastError() keeps a
    // cut-off list from being returned as complete.
    if (query.lastError().isValid()) {
        return productsUnread(query);
    }
    return products;
}

Result<QList<ProductTypeRow>> ProductCatalog::types() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral(
            "SELECT ID, ParentID, ProType FROM ProductType ORDER BY ParentID, ID"))) {
        return typesUnread(query);
    }
    QList<ProductTypeRow> rows;
    while (query.next()) {
        rows.append(
            {query.value(0).toLongLong(), query.value(1).toLongLong(), query.value(2).toString()});
    }
    if (query.lastError().isValid()) {
        return typesUnread(query);
    }
    return rows;
}

Result<TypeTreeNodes> ProductCatalog::typeTree() const
{
    const Result<QList<ProductTypeRow>> rows = types();
    if (!rows) {
        return rows.refusal();
    }
    return MakeTree(*rows);
}

Result<QStringList> ProductCatalog::typeNames() const
{
    const Result<QList<ProductTypeRow>> rows = types();
    if (!rows) {
        return rows.refusal();
    }
    QStringList names;
    for (const ProductTypeRow& row : *rows) {
        // The row named AllProductTypes is skipped; every other name is kept, in the ParentID, ID
        // order types() returns.
        if (row.name != QStringView(AllProductTypes)) {
            names.append(row.name);
        }
    }
    return names;
}
