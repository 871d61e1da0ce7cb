#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/stock/make_tree.h"
#include "core/store/kept_query.h"

// One row of ProductInfo, money in yuan.
struct Product {
    QString code;  // ProCode
    QString name;  // ProName
    QString pinyinCode;
    QString barcode;
    QString type;          // ProType, a ProductType name
    qint64 inventory = 0;  // stock level
    QString unit;          // MeasurementUnit
    Decimal cost;
    Decimal price;
    Decimal memberPrice;
    QString notes;

    // Inventory × Cost, the stock value the inventory check lists.
    Decimal stockValue() const { return cost * Decimal::fromInt(inventory); }
};

// What a product list shows: every condition given is applied, an empty one
// is left out. Texts are matched as typed: an apostrophe, "%" or "_" is an
// ordinary character.
struct ProductFilter {
    // A type name; empty or "全部类别" for every type.
    QString type;
    // The products whose PinyinCode begins with this (Latin letters in any
    // case).
    QString pinyinPrefix;
    // The products whose ProCode holds this anywhere.
    QString codeContains;
};

// Reading the catalogue: the type tree, the lists of the product screens and
// pickers, and the lookups of the barcode fields. Lookups by barcode and code
// ride the tables' unique indexes; a screen keeps one catalogue, so their
// statements are prepared once.
class ProductCatalog {
public:
    explicit ProductCatalog(QSqlDatabase db);
    ProductCatalog(const ProductCatalog&) = delete;
    ProductCatalog& operator=(const ProductCatalog&) = delete;

    // NotFound when no product has the barcode (compared exactly; an empty
    // one finds nothing).
    Result<Product> byBarcode(const QString& barcode) const;
    // NotFound when no product has the code.
    Result<Product> byCode(const QString& code) const;
    // In the order the products were added.
    Result<QList<Product>> browse(const ProductFilter& filter = {}) const;

    // ProductType ordered by ParentID, then ID.
    Result<QList<ProductTypeRow>> types() const;
    // MakeTree of types(): what a type tree shows.
    Result<TypeTreeNodes> typeTree() const;
    // The names a type pick list offers: every type but "全部类别", in tree
    // order.
    Result<QStringList> typeNames() const;

    static bool isAllTypes(const QString& type);

private:
    Result<Product> single(KeptQuery& kept, const char* column, const QString& value) const;

    QSqlDatabase m_db;
    mutable KeptQuery m_byBarcode;
    mutable KeptQuery m_byCode;
};
