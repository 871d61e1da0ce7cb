/*
 * Connects operations to receipt printing: picks a PDF or system printer for a receipt kind, asks
 * and prints after an operation, and fills and reads the combo box that chooses the receipt
 * printer setting.
 */
#include "gui/receipts/receipt_printing.h"

#include <QComboBox>
#include <QPrinterInfo>

#include "core/receipts/pdf_receipt_printer.h"
#include "core/receipts/receipt_service.h"
#include "core/shell/app_context.h"
#include "gui/receipts/system_receipt_printer.h"
#include "gui/widgets/message_box.h"

std::unique_ptr<ReceiptPrinter> receiptPrinterFor(const AppContext& context, ReceiptKind kind)
{
    // A non-empty PDF path from ReceiptService wins; otherwise the trimmed PrintName goes to the
    // system printer, where an empty name means the default one.
    const QString pdfPath = ReceiptService(context).pdfFilePath(kind);
    if (!pdfPath.isEmpty()) {
        return std::make_unique<PdfReceiptPrinter>(pdfPath);
    }
    return std::make_unique<SystemReceiptPrinter>(context.flags.PrintName.trimmed());
}

bool printReceiptAfterOperation(QWidget* parent, AppContext& context, const ReceiptInput& input)
{
    const ReceiptService service(context);
    const ReceiptDecision decision = service.decide(input);
    if (decision.action == ReceiptDecision::Action::Never) {
        return false;
    }
    if (decision.action == ReceiptDecision::Action::Ask &&
        !MessageBox::question(parent, QStringLiteral("打印"), decision.question)) {
        return false;
    }
    const ReceiptKind kind = receiptKindOf(input);
    const std::unique_ptr<ReceiptPrinter> printer = receiptPrinterFor(context, kind);
    QString error;
    // The receipt is filled only now, after the operation; a failure only informs, since the
    // operation is already saved.
    if (!service.print(kind, service.fill(input), decision.copies, *printer, &error)) {
        MessageBox::information(
            parent, QStringLiteral("小票未打印: %1\n本次业务已经保存, 请勿重复操作!").arg(error));
        return false;
    }
    return true;
}

void offerReceiptPrinters(QComboBox* box, const QString& stored)
{
    box->clear();
    for (const QString& name : QPrinterInfo::availablePrinterNames()) {
        box->addItem(name, name);
    }
    // For shops without a receipt printer.
    const QString pdf = ReceiptService::pdfTarget();
    box->addItem(ReceiptService::targetCaption(pdf), pdf);
    if (stored.isEmpty()) {
        // With index -1 nothing is shown and chosenReceiptPrinter returns an empty setting, so an
        // empty setting stays empty through a save.
        box->setCurrentIndex(-1);
        return;
    }
    // "PDF:" by hand is the same entry; a printer's name matches exactly.
    const bool receiptsFolder = stored.trimmed().compare(pdf, Qt::CaseInsensitive) == 0;
    // A stored value equal to the PDF target apart from case and outer spaces selects the PDF
    // entry; anything else must match an entry's data exactly or is appended as its own.
    int index = box->findData(receiptsFolder ? pdf : stored);
    if (index < 0) {
        box->addItem(ReceiptService::targetCaption(stored), stored);
        index = box->count() - 1;
    }
    box->setCurrentIndex(index);
}

QString chosenReceiptPrinter(const QComboBox* box)
{
    return box->currentIndex() < 0 ? QString() : box->currentData().toString();
}
