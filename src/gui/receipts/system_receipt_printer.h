#pragma once

#include "core/receipts/receipt_printer.h"

// A printer of the system (CUPS on Linux) by name, printed to without a
// dialog; an empty name means the system's default printer.
class SystemReceiptPrinter final : public ReceiptPrinter {
public:
    explicit SystemReceiptPrinter(QString printerName);

    bool print(const ReceiptTemplate& layout, const ReceiptData& data, int copies,
               const QString& documentName) override;
    QString errorString() const override { return m_error; }

private:
    QString m_printerName;
    QString m_error;
};
