#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "core/common/clock.h"
#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/stock/stock_document_kind.h"

class QSqlQuery;
class Transaction;

// Header of a stock-in or stock-out document as the header dialog collects it.
struct StockHeaderInput {
    QString code;
    QString mode;  // RKMode
    QDate date;    // RKTate
    QString notes;
    QString buyers;
};

// Header of a customer return as its dialog collects it.
struct ReturnHeaderInput {
    QString code;
    QString memberCode;  // may be empty: a customer without membership
    QString customerName;
    QString refundText;  // as typed
    QDateTime refundAt;  // the picker's date and time
    QString notes;
};

// One line as the line dialog collects it; name, type and unit are copied
// from the product when the line is written.
struct StockLineInput {
    QString code;  // the document
    QString proCode;
    QString quantityText;
    QString priceText;
    QString vendorName;  // stock-in and stock-out
    QDate productionDate;
};

// What the line dialog is prefilled with for one product.
struct StockLineProduct {
    QString proCode;
    QString proName;
    QString proType;
    QString unit;
    qint64 stockLevel = 0;  // the stock-out cap shown beside the quantity
    Decimal defaultPrice;   // 1, the stock-out Cost, or the return Price
};

// The member a return is made for, as the lookup fills the dialog.
struct ReturnMember {
    QString memberCode;
    QString name;
    QString cardType;
    // Not empty for a member who may not return goods (a count card): the
    // dialog shows the member, the message, and does not save.
    QString refusal;
};

struct AuditOutcome {
    QString message;        // 通过审核!
    QString refundMessage;  // returns only: 退还现金：35.5 元。
    Decimal total;          // PurchaseMoney written (stock-in, stock-out)
};

// The stock documents: headers, lines, audit and its cancellation. Every
// change decides on the stored state inside its own transaction, so a stale
// list on a screen can neither book a document twice nor change an audited
// one; stock levels move relative to what is stored.
class StockDocumentService {
public:
    enum class Field { Code, Mode, Buyers, RefundAmount, Unit, Quantity, Price, Supplier };

    StockDocumentService(QSqlDatabase db, const Clock& clock, QString loginUser);

    // A fresh code for the header dialog: prefix + yyMMddHHmmss.
    QString newCode(StockDocumentKind::Id kind) const;

    // Stock-in and stock-out headers; add inserts an unaudited document
    // with PurchaseMoney 0, edit changes only an unaudited one.
    Result<> addHeader(StockDocumentKind::Id kind, const StockHeaderInput& input);
    Result<> saveHeader(StockDocumentKind::Id kind, const StockHeaderInput& input);
    Result<> addReturn(const ReturnHeaderInput& input);
    // The checks of a save without the write, so a dialog asks its
    // question only about an input that would be saved.
    Result<> checkHeader(const StockHeaderInput& input) const;
    Result<> checkReturn(const ReturnHeaderInput& input) const;
    Result<> saveReturn(const ReturnHeaderInput& input);

    // The member of the number typed or read from a card; NotFound with
    // "对不起, 会员不存在!".
    Result<ReturnMember> returnMember(const QString& memberCode) const;

    // Lines, then header, in one transaction; unaudited documents only.
    Result<> deleteDocument(StockDocumentKind::Id kind, const QString& code);

    // Before a line dialog opens: the document takes lines and has none of
    // this product. `fromBarcode` picks the barcode field's message.
    Result<StockLineProduct> lineProduct(StockDocumentKind::Id kind, const QString& code,
                                         const QString& proCode, bool fromBarcode = false) const;
    Result<StockLineProduct> lineProductByBarcode(StockDocumentKind::Id kind, const QString& code,
                                                  const QString& barcode) const;
    // Writes the line; the value is the message to show after it ("添加成功!"
    // or empty for returns).
    Result<QString> addLine(StockDocumentKind::Id kind, const StockLineInput& input);
    Result<> deleteLine(StockDocumentKind::Id kind, const QString& code, const QString& proCode);

    Result<AuditOutcome> audit(StockDocumentKind::Id kind, const QString& code);
    // The value is "已取消审核!".
    Result<QString> cancelAudit(StockDocumentKind::Id kind, const QString& code);

private:
    enum class State { Missing, Unaudited, Audited, Failed };
    State storedState(const StockDocumentKind& kind, const QString& code) const;
    Result<> refuseUnlessUnaudited(const StockDocumentKind& kind, const QString& code,
                                   const QString& auditedMessage) const;
    // Audit set to `to` (Audited or Unaudited) on the stored row only when
    // it is the other; already `to` is refused with alreadyMessage.
    Result<> flipAudit(const StockDocumentKind& kind, const QString& code, State to,
                       const QString& alreadyMessage, const QString& failure);
    Result<> moveStock(const StockDocumentKind& kind, const QString& code, int sign, Decimal* total,
                       const QString& failure);
    // Runs a header update guarded by "Audit = 未审核" and commits; when no
    // row changed, the stored state says why (audited, missing or failed).
    Result<> saveUnaudited(const StockDocumentKind& kind, QSqlQuery& update,
                           Transaction& transaction, const QString& code);
    Result<> checkReturn(const ReturnHeaderInput& input, QVariant* refund) const;

    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_loginUser;
};
