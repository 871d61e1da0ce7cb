#pragma once

#include <QDialog>

#include "core/stock/stock_document_kind.h"
#include "core/stock/stock_document_list.h"
#include "core/stock/stock_document_service.h"

class AppContext;
class DataGrid;
class QCheckBox;
class QDateEdit;
class QLineEdit;

// The document screen of the three kinds: the documents (newest first),
// the lines of the selected one, and the commands on both. Every change is
// the service's; the screen shows its messages.
class StockDocumentScreen : public QDialog {
    Q_OBJECT

public:
    StockDocumentScreen(AppContext& context, StockDocumentKind::Id kind, QWidget* parent = nullptr);

private:
    QWidget* buildQuery();
    QWidget* buildDocuments();
    QWidget* buildLines();

    void query();
    // Re-reads the documents, keeping the selected one when it is still there.
    void reloadDocuments(bool keepCurrent = true);
    void reloadLines();

    QString currentCode() const;
    bool currentAudited() const;

    void addDocument();
    void editDocument();
    void openDocument();
    void deleteDocument();
    void audit();
    void cancelAudit();
    void addLine();
    void deleteLine();
    void enterBarcode();

    AppContext& m_context;
    StockDocumentKind::Id m_kind;
    const StockDocumentKind& m_table;
    StockDocumentService m_service;
    StockDocumentList m_list;

    QLineEdit* m_code = nullptr;
    QCheckBox* m_useDates = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    DataGrid* m_documents = nullptr;
    DataGrid* m_lines = nullptr;
    QLineEdit* m_barcode = nullptr;
    StockDocumentList::Query m_query;
};
