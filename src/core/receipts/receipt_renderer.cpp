/*
 * Turns a ReceiptTemplate plus ReceiptData into items placed on pages, and paints them on a
 * QPaintDevice. layOut walks the template elements, repeating each DetailBegin…DetailEnd band once
 * per data row. It measures text cells with QTextLayout and stacks blocks top to bottom with page
 * breaks. paintPage then draws the stored items. paint, pageCount and image each call layOut first
 * with their own device, so all outputs follow the same layout rules. Positions are device units,
 * converted from millimetres through the device's logical DPI.
 */
#include "core/receipts/receipt_renderer.h"

#include <QPainter>
#include <QPen>
#include <QTextLayout>
#include <QTextOption>
#include <QtMath>

namespace {

// Converts a DPI value into dots per millimetre.
constexpr qreal MmPerInch = 25.4;
// Each rule takes a 2 mm band and is drawn through its middle with a 0.25 mm dashed pen.
constexpr qreal RuleHeightMm = 2.0;
constexpr qreal RulePenMm = 0.25;
// Pixel budget for the preview image. Forty million RGB32 dots is about 160 MB at four bytes each.
constexpr qreal MaxImageDots = 40e6;

// The template's family comes first when it is set, followed by the fixed fallback list below it.
QFont receiptFont(const ReceiptFontSetup& setup)
{
    QStringList families;
    if (!setup.family.isEmpty()) {
        families << setup.family;
    }
    // Latin letters and digits from a Latin font: after a letter, the CJK
    // font shapes digits into glyphs that Qt's PDF text layer cannot map
    // back, so "CP2014…" would copy out of a PDF as "CP". Chinese falls
    // through to the first CJK font installed.
    families << QStringLiteral("DejaVu Sans") << QStringLiteral("Noto Sans CJK SC")
             << QStringLiteral("Microsoft YaHei") << QStringLiteral("SimSun")
             << QStringLiteral("WenQuanYi Micro Hei");
    QFont font;
    font.setFamilies(families);
    font.setPointSizeF(setup.pointSize);
    font.setBold(setup.bold);
    return font;
}

QTextOption textOption(Qt::Alignment alignment)
{
    QTextOption option(alignment);
    // Chinese breaks between characters; a long barcode breaks anywhere
    // rather than running into the next column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

// Lays the text out in the given width and returns its height.
qreal layOutText(QTextLayout& layout, qreal width)
{
    qreal height = 0;
    layout.beginLayout();
    // Every line gets the full width and sits directly under the previous one from y = 0. The
    // caller positions the whole block later.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    return height;
}

}  // namespace

// One placed thing on a page. It is either a rule (rule true, only rect used) or a text cell
// carrying its own font and alignment, so paintPage can lay the text out again when it draws.
struct ReceiptRenderer::Item {
    bool rule = false;
    QRectF rect;  // device units
    QString text;
    QFont font;
    Qt::Alignment alignment;
};

ReceiptRenderer::ReceiptRenderer(const ReceiptTemplate& layout, const ReceiptData& data)
    : m_layout(layout), m_data(data)
{
}

// An exact-match custom size keeps, say, 80 × 200 mm paper from snapping to a standard size. The
// margins are zero because layOut adds the template's margins itself.
QPageLayout ReceiptRenderer::pageLayout() const
{
    const ReceiptPageSetup& page = m_layout.page();
    return QPageLayout(QPageSize(QSizeF(page.widthMm, page.heightMm), QPageSize::Millimeter,
                                 QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QString ReceiptRenderer::valueOf(const QString& name, qsizetype row) const
{
    if (row >= 0) {
        // Inside the band, "Line" takes precedence over a row field or value of the same name.
        // Outside it (row −1), "Line" is looked up among the receipt values like any other name.
        if (name.compare(QLatin1StringView("Line"), Qt::CaseInsensitive) == 0) {
            return QString::number(row + 1);
        }
        if (m_data.rowContains(row, name)) {
            return m_data.rowValue(row, name);
        }
    }
    return m_data.value(name);
}

QList<ReceiptRenderer::Page> ReceiptRenderer::layOut(const QPaintDevice* device) const
{
    const ReceiptPageSetup& page = m_layout.page();
    // Dots per millimetre: at 300 dpi this is 300 / 25.4 ≈ 11.81, so a 3 mm left margin starts at
    // about 35.4 dots.
    const qreal dotsX = device->logicalDpiX() / MmPerInch;
    const qreal dotsY = device->logicalDpiY() / MmPerInch;
    const qreal left = page.leftMm * dotsX;
    // The printable width between the left and right margins. bottom is the last usable y.
    const qreal width = (page.widthMm - page.leftMm - page.rightMm) * dotsX;
    const qreal top = page.topMm * dotsY;
    const qreal bottom = (page.heightMm - page.bottomMm) * dotsY;

    // Starting with one page means an empty template still gives one blank page, so pageCount is
    // at least 1.
    QList<Page> pages(1);
    qreal y = top;
    // Where a block of this height goes: here, or at the top of a new page
    // when it no longer fits (a block taller than a page goes anyway).
    const auto place = [&](qreal height) {
        // The y > top test keeps a block taller than the page on a page that has only just
        // started, instead of adding empty pages. Example: bottom 1000, y 950, an 80-dot block:
        // 1030 > 1000 and y > top, so the block starts a new page at top.
        if (y + height > bottom && y > top) {
            pages.append(Page());
            y = top;
        }
        const qreal at = y;
        y += height;
        return at;
    };

    const QList<ReceiptElement>& elements = m_layout.elements();
    // A generic lambda that calls itself through self. It walks elements [from, to), with row −1
    // outside a detail band and the data row index inside one.
    const auto walk = [&](auto& self, qsizetype from, qsizetype to, qsizetype row) -> void {
        for (qsizetype i = from; i < to; ++i) {
            const ReceiptElement& element = elements[i];
            switch (element.type) {
                case ReceiptElement::Type::DetailBegin: {
                    // The band ends at the first DetailEnd after it. Without one, it runs to the
                    // end of the current range.
                    qsizetype end = i + 1;
                    while (end < to && elements[end].type != ReceiptElement::Type::DetailEnd) {
                        ++end;
                    }
                    // With no rows, the band produces nothing at all.
                    for (qsizetype r = 0; r < m_data.rowCount(); ++r) {
                        self(self, i + 1, end, r);
                    }
                    // i lands on the DetailEnd, and the loop's ++i moves past it.
                    i = end;
                    break;
                }
                // A DetailEnd reached outside a band is ignored.
                case ReceiptElement::Type::DetailEnd:
                    break;
                case ReceiptElement::Type::Rule: {
                    // Placed before pages.last() is taken: place() may start
                    // the page the rule belongs on.
                    const qreal at = place(RuleHeightMm * dotsY);
                    pages.last().append(
                        Item{true, QRectF(left, at, width, RuleHeightMm * dotsY), {}, {}, {}});
                    break;
                }
                case ReceiptElement::Type::Space:
                    // A space only moves y and may start a new page. Nothing is drawn.
                    place(element.spaceMm * dotsY);
                    break;
                case ReceiptElement::Type::Text: {
                    const QFont font = receiptFont(element.font);
                    QList<Item> cells;
                    qreal height = 0;
                    qreal x = left;
                    for (qsizetype c = 0; c < element.cells.size(); ++c) {
                        const ReceiptCell& cell = element.cells[c];
                        // The last cell takes whatever width remains. Other cells take their
                        // fraction of the printable width, or 0 when columns has no entry.
                        // Example: width 600, columns {0.5, 0.3}, three cells give 300, 180 and
                        // 120.
                        const qreal cellWidth = c + 1 == element.cells.size()
                                                    ? left + width - x
                                                    : width * element.columns.value(c);
                        QString text;
                        for (const ReceiptTextPiece& piece : cell.pieces) {
                            // Name pieces are filled through valueOf with the current row; plain
                            // pieces are copied.
                            text += piece.isName ? valueOf(piece.text, row) : piece.text;
                        }
                        // An empty cell is neither measured nor stored, but x still moves past its
                        // column, so later cells keep their positions.
                        if (!text.isEmpty()) {
                            QTextLayout measure(text, font, device);
                            measure.setTextOption(textOption(cell.alignment));
                            const qreal cellHeight = layOutText(measure, cellWidth);
                            // The line is as tall as its tallest cell.
                            height = qMax(height, cellHeight);
                            // The top stays 0 until place() has chosen the page and y for the
                            // whole line.
                            cells.append(Item{false, QRectF(x, 0, cellWidth, cellHeight), text,
                                              font, cell.alignment});
                        }
                        x += cellWidth;
                    }
                    // A line whose cells are all empty takes no room and never forces a page
                    // break.
                    if (cells.isEmpty()) {
                        break;
                    }
                    // Placing only after measuring keeps every cell of a line on the same page.
                    const qreal at = place(height);
                    for (Item& item : cells) {
                        item.rect.moveTop(at);
                        pages.last().append(item);
                    }
                    break;
                }
            }
        }
    };
    walk(walk, 0, elements.size(), -1);
    return pages;
}

void ReceiptRenderer::paintPage(QPainter& painter, const Page& page) const
{
    // Pen width is converted for each device, so rules are 0.25 mm thick at any resolution.
    const qreal dotsY = painter.device()->logicalDpiY() / MmPerInch;
    painter.save();
    for (const Item& item : page) {
        if (item.rule) {
            QPen pen(Qt::black, RulePenMm * dotsY, Qt::DashLine);
            painter.setPen(pen);
            const qreal middle = item.rect.center().y();
            painter.drawLine(QPointF(item.rect.left(), middle), QPointF(item.rect.right(), middle));
            continue;
        }
        painter.setPen(Qt::black);
        // The text is laid out again on the painting device with the same width and options as in
        // layOut. With the same resolution, it breaks at the same places.
        QTextLayout layout(item.text, item.font, painter.device());
        layout.setTextOption(textOption(item.alignment));
        layOutText(layout, item.rect.width());
        layout.draw(&painter, item.rect.topLeft());
    }
    painter.restore();
}

bool ReceiptRenderer::paint(QPainter& painter, const std::function<bool()>& newPage,
                            int copies) const
{
    const QList<Page> pages = layOut(painter.device());
    bool first = true;
    // A copy count below 1 still paints one copy. first skips newPage() only before the very first
    // page. Example: 2 pages × 2 copies makes 3 newPage() calls.
    for (int copy = 0; copy < qMax(1, copies); ++copy) {
        for (const Page& page : pages) {
            if (!first && !newPage()) {
                return false;
            }
            first = false;
            paintPage(painter, page);
        }
    }
    return true;
}

int ReceiptRenderer::pageCount(qreal dotsPerMm) const
{
    // A 1×1 image serves only as a device with the requested resolution. 8 dots/mm becomes 8000
    // dots per metre, about 203 dpi.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(qRound(dotsPerMm * 1000));
    probe.setDotsPerMeterY(qRound(dotsPerMm * 1000));
    return int(layOut(&probe).size());
}

QImage ReceiptRenderer::image(qreal dotsPerMm) const
{
    const ReceiptPageSetup& setup = m_layout.page();
    const auto layOutAt = [this](qreal dots) {
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(qRound(dots * 1000));
        probe.setDotsPerMeterY(qRound(dots * 1000));
        return layOut(&probe);
    };
    QList<Page> pages = layOutAt(dotsPerMm);
    // A huge paper (or many pages) is shown coarser rather than eating
    // the memory: the picture stays within MaxImageDots.
    const qreal area = setup.widthMm * (setup.heightMm + 2) * qreal(pages.size());
    if (area * dotsPerMm * dotsPerMm > MaxImageDots) {
        dotsPerMm = qSqrt(MaxImageDots / area);
        // The layout runs again because line breaks, and so the page count, depend on the
        // resolution.
        pages = layOutAt(dotsPerMm);
    }
    const int dotsPerMeter = qRound(dotsPerMm * 1000);
    const int pageWidth = qCeil(setup.widthMm * dotsPerMm);
    const int pageHeight = qCeil(setup.heightMm * dotsPerMm);
    const int gap = qCeil(2 * dotsPerMm);
    // Pages are stacked with a 2 mm gap between them and none after the last. The gray fill shows
    // only in the gaps, because each page is filled white before painting.
    QImage image(pageWidth, int(pages.size()) * (pageHeight + gap) - gap, QImage::Format_RGB32);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::gray);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (qsizetype i = 0; i < pages.size(); ++i) {
        painter.save();
        painter.translate(0, qreal(i) * (pageHeight + gap));
        painter.fillRect(QRectF(0, 0, pageWidth, pageHeight), Qt::white);
        paintPage(painter, pages[i]);
        painter.restore();
    }
    return image;
}
