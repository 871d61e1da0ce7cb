#pragma once

#include <QDialog>
#include <QVariantHash>

#include "core/stock/stock_document_kind.h"

class AppContext;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QLineEdit;
class QPushButton;
class QTimer;
class StockDocumentService;
struct Refusal;

// The header dialog of the three kinds: way, date, notes and buyer of a
// stock-in or stock-out document, or the customer and refund of a return
// (with the member lookup). Add mode until edit() is called.
class StockHeaderDialog : public QDialog {
    Q_OBJECT

public:
    StockHeaderDialog(AppContext& context, StockDocumentKind::Id kind,
                      StockDocumentService& service, QWidget* parent = nullptr);

    // Edit mode with the document's stored values, keyed by the list's fields.
    void edit(const QVariantHash& document);
    bool isEditing() const { return m_editing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildStock(QWidget* body);
    void buildReturn(QWidget* body);
    void save();
    void saveStock();
    void saveReturn();
    void refuse(const Refusal& refusal);
    void lookUpTyped();
    void lookUpMember(const QString& number);
    void readCard();
    void pressF2();

    AppContext& m_context;
    StockDocumentKind::Id m_kind;
    StockDocumentService& m_service;
    bool m_editing = false;

    QLineEdit* m_code = nullptr;
    QLineEdit* m_notes = nullptr;
    QPushButton* m_ok = nullptr;
    // Stock-in and stock-out.
    QComboBox* m_mode = nullptr;
    QDateEdit* m_date = nullptr;
    QComboBox* m_buyers = nullptr;
    // Returns.
    QLineEdit* m_lookup = nullptr;
    QLineEdit* m_memberCode = nullptr;
    QLineEdit* m_customerName = nullptr;
    QLineEdit* m_cardType = nullptr;
    QLineEdit* m_refund = nullptr;
    QDateTimeEdit* m_refundAt = nullptr;
    QTimer* m_cardTimer = nullptr;
};
