#pragma once

#include <QImage>
#include <QPageLayout>
#include <functional>

#include "core/receipts/receipt_data.h"
#include "core/receipts/receipt_template.h"

class QPainter;
class QPaintDevice;

// Lays a filled template out on the paper and paints it: PDF, printer and
// preview image all go through here, so what the editor shows is what the
// printer gets. Text wraps inside its cell; a line whose every cell comes
// out empty takes no room (footers without text vanish); a line that does
// not fit any more starts the next page.
class ReceiptRenderer {
public:
    ReceiptRenderer(const ReceiptTemplate& layout, const ReceiptData& data);

    // The template's paper without printer margins: the renderer keeps the
    // template's own margins, with the origin at the paper's corner.
    QPageLayout pageLayout() const;

    // Paints `copies` copies, each starting on a fresh page; newPage()
    // advances the device to the next sheet. False when it fails.
    bool paint(QPainter& painter, const std::function<bool()>& newPage, int copies = 1) const;

    // Every page, one below the other, at the given resolution.
    QImage image(qreal dotsPerMm = 8) const;
    int pageCount(qreal dotsPerMm = 8) const;

    // The value a [NAME] place gets; row < 0 outside the detail band.
    // Inside it, "Line" is the row's number from 1, then the row's fields,
    // then the receipt's values.
    QString valueOf(const QString& name, qsizetype row) const;

private:
    struct Item;
    using Page = QList<Item>;

    QList<Page> layOut(const QPaintDevice* device) const;
    void paintPage(QPainter& painter, const Page& page) const;

    ReceiptTemplate m_layout;
    ReceiptData m_data;
};
