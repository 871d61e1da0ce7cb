/*
 * Prints a receipt template with its data on a named system printer, or on the default one when
 * the name is empty, by painting with QPainter without a dialog; on failure the reason is kept in
 * m_error for errorString.
 */
#include "gui/receipts/system_receipt_printer.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

#include "core/receipts/receipt_renderer.h"

SystemReceiptPrinter::SystemReceiptPrinter(QString printerName)
    : m_printerName(std::move(printerName))
{
}

bool SystemReceiptPrinter::print(const ReceiptTemplate& layout, const ReceiptData& data, int copies,
                                 const QString& documentName)
{
    // Cleared first so that an error from an earlier call is not reported after a success.
    m_error.clear();
    const QPrinterInfo info = m_printerName.isEmpty() ? QPrinterInfo::defaultPrinter()
                                                      : QPrinterInfo::printerInfo(m_printerName);
    if (info.isNull()) {
        m_error = m_printerName.isEmpty()
                      ? QStringLiteral("没有设置小票打印机, 系统也没有默认打印机")
                      : QStringLiteral("找不到打印机 %1").arg(m_printerName);
        return false;
    }
    const ReceiptRenderer renderer(layout, data);
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setDocName(documentName);
    printer.setFullPage(true);  // the template keeps its own margins
    printer.setPageLayout(renderer.pageLayout());
    // Where the driver cannot make copies, the pages are sent again.
    int pageCopies = 1;
    if (printer.supportsMultipleCopies()) {
        printer.setCopyCount(copies);
    } else {
        pageCopies = copies;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        m_error = QStringLiteral("打印机 %1 不能打印").arg(info.printerName());
        return false;
    }
    const bool painted = renderer.paint(
        painter, [&] { return printer.newPage(); }, pageCopies);
    painter.end();
    // end runs before the check so the job is closed either way; a failed paint and a printer left
    // in Error state both count as failure.
    if (!painted || printer.printerState() == QPrinter::Error) {
        m_error = QStringLiteral("打印机 %1 打印出错").arg(info.printerName());
        return false;
    }
    return true;
}
