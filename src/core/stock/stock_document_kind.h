#pragma once

#include <QString>
#include <optional>

// The three kinds of stock document share one pattern; this table holds
// everything in which they differ, so the services and screens never branch
// on the kind for a text or a table name.
struct StockDocumentKind {
    enum Id { StockIn, StockOut, CustomerReturn };

    Id id;
    QString prefix;       // RK, CK, TH
    QString headerTable;  // CommodityWarehousing, ...
    QString lineTable;    // CommodityWarehousingList, ...
    QString codeColumn;   // RKCode or THCode
    QString dateColumn;   // RKTate or THdate
    int stockSign;        // what an audit does to the stock: +1 or -1
    bool writesTotal;     // the audit writes PurchaseMoney
    bool asksBeforeAudit;
    bool hasSupplier;  // lines carry VendorName and ProductionDate
    bool supplierRequired;
    bool capsQuantity;  // a line may not exceed the stock level
    bool messageAfterLine;

    QString editRefused;
    QString deleteRefused;
    QString lineRefused;
    QString deleteQuestion;
    QString lineDeleteQuestion;
    QString quantityTooSmall;
    QString priceTooSmall;
    QString headerSaveFailed;
    QString headerAddFailed;
    QString addQuestion;
    QString addQuestionCaption;
    // Returns ask before an audit and its cancellation; empty for the others.
    QString auditQuestion;
    QString cancelQuestion;

    static const StockDocumentKind& of(Id id);
    // By the code's prefix (RK, CK, TH, upper case); nullopt for any other.
    static std::optional<Id> fromCode(const QString& code);
};
