#pragma once

#include <QDialog>

#include "core/stock/stock_document_kind.h"

class AppContext;
class ProductBrowser;
class StockDocumentService;

// The product picker of the three kinds: a type tree, the products of the
// chosen type narrowed by their pinyin code, and a line dialog for each
// product picked. It stays open for further products.
class StockProductPicker : public QDialog {
    Q_OBJECT

public:
    StockProductPicker(AppContext& context, StockDocumentKind::Id kind,
                       StockDocumentService& service, QString code, QWidget* parent = nullptr);

private:
    void pick();

    AppContext& m_context;
    StockDocumentKind::Id m_kind;
    StockDocumentService& m_service;
    QString m_code;
    ProductBrowser* m_browser = nullptr;
};
