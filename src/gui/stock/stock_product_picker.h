#pragma once

#include <QDialog>

#include "core/stock/product_catalog.h"
#include "core/stock/stock_document_kind.h"

class AppContext;
class DataGrid;
class QLineEdit;
class StockDocumentService;
class TypeTree;

// The product picker of the three kinds: a type tree, the products of the
// chosen type narrowed by their pinyin code, and a line dialog for each
// product picked. It stays open for further products.
class StockProductPicker : public QDialog {
    Q_OBJECT

public:
    StockProductPicker(AppContext& context, StockDocumentKind::Id kind,
                       StockDocumentService& service, QString code, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chooseType(const QString& type);
    void reload();
    void pick();

    AppContext& m_context;
    StockDocumentKind::Id m_kind;
    StockDocumentService& m_service;
    QString m_code;
    ProductCatalog m_catalog;
    QString m_type;
    TypeTree* m_tree = nullptr;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_filter = nullptr;
};
