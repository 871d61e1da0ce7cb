/*
 * Draws a filled receipt template into a PDF at the stored path through ReceiptRenderer. It writes
 * through QSaveFile, so an existing file is replaced only when commit() succeeds. Each call clears
 * the previous error first, and each failure records a message that names the file and the reason.
 */
#include "core/receipts/pdf_receipt_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "core/receipts/receipt_renderer.h"

namespace {
constexpr int PdfResolution = 300;
}

PdfReceiptPrinter::PdfReceiptPrinter(QString filePath) : m_filePath(std::move(filePath)) {}

bool PdfReceiptPrinter::print(const ReceiptTemplate& layout, const ReceiptData& data, int copies,
                              const QString& documentName)
{
    m_error.clear();
    const auto fail = [&](const QString& reason) {
        m_error =
            QStringLiteral("无法写入文件 %1: %2").arg(QDir::toNativeSeparators(m_filePath), reason);
        return false;
    };
    // The folder is created first. If that fails, the result shows up as the open error below.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        return fail(file.errorString());
    }
    const ReceiptRenderer renderer(layout, data);
    {
        QPdfWriter writer(&file);
        writer.setTitle(documentName);
        writer.setCreator(QStringLiteral("会员卡务中心"));
        // This resolution sets the device units the renderer lays out in: 1 mm becomes 300 / 25.4
        // ≈ 11.8 dots.
        writer.setResolution(PdfResolution);
        if (!writer.setPageLayout(renderer.pageLayout())) {
            return fail(QStringLiteral("纸张大小无效"));
        }
        QPainter painter;
        if (!painter.begin(&writer)) {
            return fail(QStringLiteral("无法开始绘制"));
        }
        // The renderer calls newPage() only between pages, including between copies.
        const bool painted = renderer.paint(
            painter, [&] { return writer.newPage(); }, copies);
        painter.end();
        if (!painted) {
            return fail(QStringLiteral("无法换页"));
        }
    }
    if (!file.commit()) {
        return fail(file.errorString());
    }
    return true;
}
