#pragma once

#include "core/receipts/receipt_printer.h"

// Writes the receipt to one PDF file, each copy starting on a new page: for
// shops without a receipt printer, for the template editor's sample and for
// tests. The file appears whole or not at all.
class PdfReceiptPrinter final : public ReceiptPrinter {
public:
    explicit PdfReceiptPrinter(QString filePath);

    bool print(const ReceiptTemplate& layout, const ReceiptData& data, int copies,
               const QString& documentName) override;
    QString errorString() const override { return m_error; }
    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
    QString m_error;
};
