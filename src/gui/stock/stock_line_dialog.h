#pragma once

#include <QDialog>

#include "core/stock/stock_document_kind.h"
#include "core/stock/stock_document_service.h"

class AppContext;
class QComboBox;
class QDateEdit;
class QLineEdit;

// The line dialog of the three kinds: quantity and unit price of one
// product, for stock-in and stock-out also supplier and production date.
// The service checks and writes the line.
class StockLineDialog : public QDialog {
    Q_OBJECT

public:
    StockLineDialog(AppContext& context, StockDocumentKind::Id kind, StockDocumentService& service,
                    QString code, const StockLineProduct& product, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void save();

    StockDocumentKind::Id m_kind;
    StockDocumentService& m_service;
    QString m_code;
    QString m_proCode;
    QLineEdit* m_unit = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_price = nullptr;
    QComboBox* m_supplier = nullptr;
    QDateEdit* m_productionDate = nullptr;
    bool m_anyKeyLeavesSupplier = false;  // stock-out: a key in the list moves on
};
