// A template that parses is laid out and painted with values put in its
// [NAME] places: odd paper, odd columns and long or empty values must
// neither crash nor hang, and every place gets its value (the row's own
// inside the detail band, then the receipt's).
//
// Input: the template, then optionally a line "=====" and the values, one
// "NAME=value" a line; a value line starting with "*" belongs to the rows.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "core/receipts/receipt_renderer.h"
#include "fuzz_support.h"

namespace {

// Kept to the end and never destroyed: Qt's own globals go first at exit.
QGuiApplication* application = nullptr;

ReceiptData dataOf(const QString& text)
{
    ReceiptData data;
    ReceiptData::Fields row;
    int rows = 0;
    for (const QString& line : text.split(u'\n')) {
        const bool isRow = line.startsWith(u'*');
        const QString entry = isRow ? line.mid(1) : line;
        const qsizetype equals = entry.indexOf(u'=');
        if (equals < 0) {
            if (isRow && rows < 20) {
                data.addRow(row);
                row.clear();
                ++rows;
            }
            continue;
        }
        if (isRow) {
            row.append({entry.first(equals), entry.sliced(equals + 1)});
        } else {
            data.setValue(entry.first(equals), entry.sliced(equals + 1));
        }
    }
    if (!row.isEmpty()) {
        data.addRow(row);
    }
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = FuzzSupport::text(data, size);
    const qsizetype split = input.indexOf(QStringLiteral("\n=====\n"));
    const QString templateText = split < 0 ? input : input.first(split);
    const ReceiptData values = dataOf(split < 0 ? QString() : input.sliced(split + 7));
    const std::optional<ReceiptTemplate> layout = ReceiptTemplate::parse(templateText);
    if (!layout) {
        return 0;
    }
    const ReceiptRenderer renderer(*layout, values);

    for (const ReceiptElement& element : layout->elements()) {
        for (const ReceiptCell& cell : element.cells) {
            for (const ReceiptTextPiece& piece : cell.pieces) {
                if (!piece.isName) {
                    continue;
                }
                FUZZ_CHECK_EQUAL(renderer.valueOf(piece.text, -1), values.value(piece.text));
                for (qsizetype row = 0; row < values.rowCount(); ++row) {
                    const QString value = renderer.valueOf(piece.text, row);
                    if (piece.text.compare(QStringLiteral("line"), Qt::CaseInsensitive) == 0) {
                        FUZZ_CHECK_EQUAL(value, QString::number(row + 1));
                    } else if (values.rowContains(row, piece.text)) {
                        FUZZ_CHECK_EQUAL(value, values.rowValue(row, piece.text));
                    } else {
                        FUZZ_CHECK_EQUAL(value, values.value(piece.text));
                    }
                }
            }
        }
    }

    const int pages = renderer.pageCount(2);
    FUZZ_CHECK(pages >= 1);
    QImage sheet(64, 64, QImage::Format_RGB32);
    QPainter painter(&sheet);
    int sheets = 1;
    FUZZ_CHECK(renderer.paint(
        painter, [&sheets] { return ++sheets > 0; }, 2));
    painter.end();
    return 0;
}
