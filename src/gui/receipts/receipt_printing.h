#pragma once

#include <memory>

#include "core/receipts/receipt_input.h"
#include "core/receipts/receipt_printer.h"

class AppContext;
class QComboBox;
class QWidget;

// Called by every operation that prints a receipt, after its records are
// committed: decides from [Printer] (or the shift screen's box), asks
// "是否打印…单据?" titled "打印" when it should, fills the receipt at that
// moment and prints it. A receipt that cannot be printed (template or
// printer missing) is reported; the operation stays done and is not
// repeated. True when the receipt was printed.
bool printReceiptAfterOperation(QWidget* parent, AppContext& context, const ReceiptInput& input);

// Where receipts of this kind go: PDF files when PrintName is a "pdf:"
// target, otherwise the printer PrintName (the default one when empty).
std::unique_ptr<ReceiptPrinter> receiptPrinterFor(const AppContext& context, ReceiptKind kind);

// The receipt printer list: the printers installed here, then "PDF文件"
// (receipts as PDF files in the Receipts folder). Each entry shows its
// caption and keeps the setting it stands for, so a printer called "PDF" is
// a printer like any other. A stored setting the list does not offer (a
// printer of another till, a PDF folder of its own) is added, so that saving
// keeps it; an empty one selects nothing.
void offerReceiptPrinters(QComboBox* box, const QString& stored);
// The setting of the chosen entry; empty when none is chosen.
QString chosenReceiptPrinter(const QComboBox* box);
