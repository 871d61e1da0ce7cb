#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/stock/product_catalog.h"
#include "core/store/kept_query.h"

// One row of the till's basket (ConsumerTempTable), money in yuan.
struct BasketLine {
    QString code;     // ProCode
    QString name;     // ProName
    QString barcode;  // Barcode
    QString unit;     // MeasurementUnit
    qint64 quantity = 0;
    Decimal unitPrice;  // the price taken when the row was added

    Decimal amount() const { return unitPrice * Decimal::fromInt(quantity); }  // SAM
};

// What the quantity dialog ("选择商品数量") opens with.
struct QuantityPrompt {
    QString code, barcode, name, type, unit;
    Decimal price;  // 售价: MemberPrice in member mode, Price otherwise
    QString limit;  // OutQuantity: the stock limit as text
    QString note;  // "*最大销售数量：" + limit + " " + unit, or "*库存为零亦允许消费"
    QString quantity = QStringLiteral("1");
    bool editing = false;  // IsSet: "保  存 (&S)" instead of "确  定 (&O)"
};

// The till's basket, kept in ConsumerTempTable so it survives a restart.
// Each till has its own (the rows of its TillName): every statement here
// reads or changes only those. A product occurs at most once in a basket.
// Settlement reads and empties it inside its own transaction
// (CheckoutService).
class Basket {
public:
    enum class Field { Barcode, Quantity };

    explicit Basket(QSqlDatabase db);
    Basket(const Basket&) = delete;
    Basket& operator=(const Basket&) = delete;

    // In the order the rows were added.
    Result<QList<BasketLine>> lines() const;
    // Sum of the line amounts rounded half-even to 2 decimals; 0 when empty.
    static Decimal total(const QList<BasketLine>& lines);
    bool contains(const QString& code) const;

    // Barcode entry: NotFound "该商品信息不存在!" when no product has it,
    // refused "该商品已添加, 不能重复添加!" when its row exists; otherwise the
    // prompt for adding it (price by mode, limit by inventoryOverrun).
    Result<QuantityPrompt> promptForBarcode(const QString& barcode, bool memberMode,
                                            bool inventoryOverrun) const;
    // The picker's choice: refused "该商品已存在, 不能重复添加!" when in the basket.
    Result<QuantityPrompt> promptForProduct(const Product& product, bool memberMode,
                                            bool inventoryOverrun) const;
    // Editing a row's quantity: NotFound (no message) when the product left
    // the catalogue; the limit is the product's current inventory.
    Result<QuantityPrompt> promptForLine(const BasketLine& line, bool inventoryOverrun) const;

    // "确  定 (&O)": the quantity must be a whole number ≥ 1 ("销售数量不能小于1!")
    // and not above the limit ("销售数量不能大于库存数量!"); either text not a
    // whole number: "输入有错!". Then inserts the row ("对不起, 添加失败!") or,
    // editing, sets Qs ("对不起, 保存失败!"). Refusals focus Quantity.
    Result<> confirm(const QuantityPrompt& prompt, const QString& quantityText);

    Result<> remove(const QString& code);
    // Deletes every row of this till's basket (clearing the panel, leaving
    // the program).
    Result<> clear();

    static QString inventoryOverrunLimit();  // "90000000"

    // The prompt for a product, the basket left aside (the CLI builds its
    // lines without the till's basket).
    static QuantityPrompt promptFor(const Product& product, bool memberMode, bool inventoryOverrun);
    // confirm()'s checks alone, writing nothing: the quantity to take.
    static Result<qint64> checkQuantity(const QString& limit, const QString& quantityText);
    // The picker has no product to choose: "未发现商品, 请先添加新商品!"
    static QString noProductsMessage() { return QStringLiteral("未发现商品, 请先添加新商品!"); }

private:
    QSqlDatabase m_db;
    // Kept with their statements: barcode after barcode at the till.
    ProductCatalog m_catalog;
    mutable KeptQuery m_contains;
};
