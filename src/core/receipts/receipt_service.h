#pragma once

#include <QString>

#include "core/receipts/receipt_data.h"
#include "core/receipts/receipt_input.h"
#include "core/receipts/receipt_kind.h"

class AppContext;
class ReceiptPrinter;

// Whether a receipt is printed once its operation is done.
struct ReceiptDecision {
    enum class Action { Never, Ask, Print };
    Action action = Action::Never;
    QString question;  // Ask: the Yes/No question, titled "打印"
    int copies = 1;
};

// Receipts, in one place for every operation that prints one: the decision
// from [Printer], the values of each receipt's variables, the template, and
// where the output goes.
class ReceiptService {
public:
    static constexpr int MaxCopies = 99;

    explicit ReceiptService(const AppContext& context);

    // IsPrint 0 asks and 1 prints, each only when the receipt's switch is on;
    // any other value never prints. The shift handover follows its screen's
    // box alone. Copies come from the receipt's copies key, kept within
    // 1..MaxCopies.
    ReceiptDecision decide(ReceiptKind kind, bool shiftBoxTicked = false) const;
    ReceiptDecision decide(const ReceiptInput& input) const;

    // The values of each receipt; D_DATE is now, the moment of printing.
    ReceiptData sale(const SaleReceipt& receipt) const;
    ReceiptData memberCount(const MemberCountReceipt& receipt) const;
    ReceiptData walkInCount(const WalkInCountReceipt& receipt) const;
    ReceiptData cardIssue(const CardIssueReceipt& receipt) const;
    ReceiptData deposit(const DepositReceipt& receipt) const;
    ReceiptData countRecharge(const CountRechargeReceipt& receipt) const;
    ReceiptData shiftHandover(const ShiftHandoverReceipt& receipt) const;
    ReceiptData fill(const ReceiptInput& input) const;

    QString templatePath(ReceiptKind kind) const;

    // Loads the kind's template and prints the data; false with a message
    // that says why (missing or broken template, printer trouble).
    [[nodiscard]] bool print(ReceiptKind kind, const ReceiptData& data, int copies,
                             ReceiptPrinter& printer, QString* error) const;

    // The receipt printer setting (PrintName) names a printer, or, with the
    // prefix "pdf:", a folder that receives each receipt as a PDF file:
    // "pdf:" alone is the installation's Receipts folder, a relative folder
    // lies inside the installation. No printer is called so; every other
    // name, slashes and all (\\server\printer), is a printer's.
    static QString pdfTarget(const QString& folder = {});
    static bool isPdfTarget(const QString& printName);
    // How the setting reads in the printer list: the printer's name,
    // "PDF文件" for the Receipts folder, "PDF文件（folder）" for another one;
    // never the bare "PDF" a printer of that name shows.
    static QString targetCaption(const QString& printName);

    // The folder for PDF receipts; empty when PrintName is a printer (or
    // empty: the default printer).
    QString pdfFolder() const;
    // A new file in pdfFolder(): <template name>_<yyyyMMddHHmmss>.pdf.
    QString pdfFilePath(ReceiptKind kind) const;

    // Plausible values for the template editor's preview and sample.
    static ReceiptInput sample(ReceiptKind kind);

private:
    void setCommon(ReceiptData& data) const;

    const AppContext& m_context;
};
