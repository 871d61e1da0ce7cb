#pragma once

#include <memory>

#include "core/frontdesk/receipt_input.h"
#include "core/frontdesk/receipt_printer.h"

class AppContext;
class QWidget;

// Called by every operation that prints a receipt, after its records are
// committed: decides from [Printer] (or the shift screen's box), asks
// "是否打印…单据?" titled "打印" when it should, fills the receipt at that
// moment and prints it. A receipt that cannot be printed (template or
// printer missing) is reported; the operation stays done and is not
// repeated. True when the receipt was printed.
bool printReceiptAfterOperation(QWidget* parent, AppContext& context, const ReceiptInput& input);

// Where receipts of this kind go: PDF files when PrintName names a folder
// or "PDF", otherwise the printer PrintName (the default one when empty).
std::unique_ptr<ReceiptPrinter> receiptPrinterFor(const AppContext& context, ReceiptKind kind);
