#pragma once

#include <QString>

class ReceiptData;
class ReceiptTemplate;

// Where filled receipts go: a PDF file here, a real printer in the gui.
class ReceiptPrinter {
public:
    virtual ~ReceiptPrinter() = default;

    // Prints `copies` copies of the filled template without asking anyone.
    // False with errorString() when nothing usable came out.
    [[nodiscard]] virtual bool print(const ReceiptTemplate& layout, const ReceiptData& data,
                                     int copies, const QString& documentName) = 0;
    virtual QString errorString() const = 0;
};
