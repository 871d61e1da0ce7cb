#pragma once

#include <QDialog>

#include "core/stock/product_catalog.h"
#include "core/stock/product_service.h"
#include "core/stock/product_type_service.h"

class AppContext;
class DataGrid;
class TypeTree;

// "商品品种管理": the type tree and the product list of the chosen type.
class ProductManagement : public QDialog {
    Q_OBJECT

public:
    explicit ProductManagement(AppContext& context, QWidget* parent = nullptr);

    // The type the list shows; empty for all.
    QString typeFilter() const { return m_type; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildTree();
    // Re-runs the list of the current type, keeping the current product.
    void reload();
    void addType();
    void deleteType();
    void addProduct();
    void editProduct();
    void deleteProduct();

    AppContext& m_context;
    ProductCatalog m_catalog;
    ProductService m_products;
    ProductTypeService m_types;
    QString m_type;
    TypeTree* m_tree = nullptr;
    DataGrid* m_grid = nullptr;
};
