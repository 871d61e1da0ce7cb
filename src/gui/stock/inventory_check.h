#pragma once

#include <QDialog>

#include "core/stock/product_catalog.h"

class AppContext;
class DataGrid;
class QLineEdit;
class QPushButton;
class TypeTree;

// "库存盘查": stock levels and values by type, narrowed by pinyin or found
// by barcode, and the administrator's hand correction of a level.
class InventoryCheck : public QDialog {
    Q_OBJECT

public:
    explicit InventoryCheck(AppContext& context, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

private:
    void chooseType(const QString& type);
    void pinyinEdited(const QString& text);
    void barcodeEntered();
    // Lists again what is listed now: the type narrowed by the pinyin
    // field, or the product of the barcode last entered.
    void reload();
    void list(const Result<QList<Product>>& products);
    void correct();

    AppContext& m_context;
    ProductCatalog m_catalog;
    QString m_type;
    // The barcode whose product is listed; empty while the type is.
    QString m_barcode;
    TypeTree* m_tree = nullptr;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_pinyin = nullptr;
    QLineEdit* m_barcodeEdit = nullptr;
    QPushButton* m_correct = nullptr;
};
