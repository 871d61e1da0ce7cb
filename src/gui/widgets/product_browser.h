#pragma once

#include <QSqlDatabase>
#include <QWidget>

#include "core/stock/product_catalog.h"

class DataGrid;
class QLineEdit;
class TypeTree;

// The browsing half of every product picker: the type tree (" 商品类别 ")
// beside the products of the chosen type (" 商品 "), narrowed by the start
// of their pinyin code. The picker gives the grid its columns and decides
// what choosing a product does.
class ProductBrowser : public QWidget {
    Q_OBJECT

public:
    enum class FilterPlace { AboveGrid, BelowGrid };

    ProductBrowser(QSqlDatabase db, FilterPlace place, QWidget* parent = nullptr);

    // Builds the tree and chooses its first node; a store failure is shown.
    void start();
    // Empties the filter field (listing the whole type again) and focuses it.
    void resetFilter();

    DataGrid* grid() const { return m_grid; }
    QLineEdit* filterEdit() const { return m_filter; }
    const ProductCatalog& catalog() const { return m_catalog; }
    // ProCode of the current row; empty when the list is empty.
    QString currentCode() const;

signals:
    // Enter in the grid or a double click on a product.
    void productChosen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseType(const QString& type);
    void reload();

    ProductCatalog m_catalog;
    QString m_type;
    TypeTree* m_tree = nullptr;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_filter = nullptr;
};
