// Receipt templates as the operator edits them in Report/. A template is
// either refused with the number of a line it has, or comes out whole: page
// margins inside the paper, columns that share the width, cells no more than
// columns, every @detail closed, names that are names.

#include <QRegularExpression>
#include <cmath>

#include "core/receipts/receipt_template.h"
#include "fuzz_support.h"

namespace {

// Accepts only an ASCII identifier: a letter or underscore, then letters, digits or underscores.
// \A and \z anchor the whole string, so "_x1" matches, while "1x", "a b" or a name with a trailing
// newline do not.
bool isName(const QString& text)
{
    // Static, so the expression is compiled once and reused across fuzz runs.
    static const QRegularExpression name(QStringLiteral("\\A[A-Za-z_][A-Za-z0-9_]*\\z"));
    return name.match(text).hasMatch();
}

// Walks the parsed elements in order, checking the page setup first and then each element by type;
// lineCount bounds the source line that each element records.
void checkTemplate(const ReceiptTemplate& layout, int lineCount)
{
    const ReceiptPageSetup& page = layout.page();
    FUZZ_CHECK(page.widthMm > 0 && page.heightMm > 0);
    FUZZ_CHECK(page.leftMm >= 0 && page.rightMm >= 0 && page.topMm >= 0 && page.bottomMm >= 0);
    // The margins must leave a positive printable width. With width 80, left 5 and right 5 it
    // passes; left 40 and right 40 fail, because the test is strict.
    FUZZ_CHECK(page.leftMm + page.rightMm < page.widthMm);
    FUZZ_CHECK(page.topMm + page.bottomMm < page.heightMm);

    // Tracks whether a DetailBegin is open. A second begin while one is open fails, and so does an
    // end with no begin.
    bool inDetail = false;
    int lastLine = 0;
    for (const ReceiptElement& element : layout.elements()) {
        FUZZ_CHECK(element.line > lastLine && element.line <= lineCount);
        lastLine = element.line;
        switch (element.type) {
            case ReceiptElement::Type::DetailBegin:
                FUZZ_CHECK(!inDetail);
                inDetail = true;
                break;
            case ReceiptElement::Type::DetailEnd:
                FUZZ_CHECK(inDetail);
                inDetail = false;
                break;
            case ReceiptElement::Type::Space:
                FUZZ_CHECK(element.spaceMm > 0 && element.spaceMm <= 1000);
                break;
            case ReceiptElement::Type::Rule:
                break;
            case ReceiptElement::Type::Text: {
                FUZZ_CHECK(!element.cells.isEmpty());
                // A row may fill fewer cells than it has columns, but never more.
                FUZZ_CHECK(element.cells.size() <= element.columns.size());
                qreal sum = 0;
                for (const qreal width : element.columns) {
                    FUZZ_CHECK(std::isfinite(width) && width > 0 && width <= 1);
                    sum += width;
                }
                // Widths are fractions of the printable width that add up to 1 within rounding,
                // e.g. 0.5, 0.25, 0.25.
                FUZZ_CHECK(std::abs(sum - 1) < 1e-9);
                FUZZ_CHECK(element.font.pointSize > 0 && element.font.pointSize <= 72);
                for (const ReceiptCell& cell : element.cells) {
                    for (const ReceiptTextPiece& piece : cell.pieces) {
                        FUZZ_CHECK(!piece.text.isEmpty());
                        // Only name pieces must be identifiers; literal pieces need only be
                        // non-empty.
                        FUZZ_CHECK(!piece.isName || isName(piece.text));
                    }
                }
                break;
            }
        }
    }
    // Every @detail band must be closed by the end of the template.
    FUZZ_CHECK(!inDetail);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = FuzzSupport::text(data, size);
    // Counts newline-separated lines: "a\nb" gives 2, empty text gives 1, and a trailing newline
    // adds an empty last line.
    const int lineCount = int(text.count(u'\n')) + 1;
    QString error;
    const std::optional<ReceiptTemplate> layout = ReceiptTemplate::parse(text, &error);
    if (layout) {
        FUZZ_CHECK(error.isEmpty());
        checkTemplate(*layout, lineCount);
        return 0;
    }
    // A refusal must open with "第 N 行: " followed by a non-space character, so some message
    // follows the line number.
    static const QRegularExpression refusal(QStringLiteral("\\A第 ([0-9]+) 行: \\S"));
    const QRegularExpressionMatch match = refusal.match(error);
    FUZZ_CHECK(match.hasMatch());
    const int line = match.captured(1).toInt();
    // The line the refusal names must exist in the text.
    FUZZ_CHECK(line >= 1 && line <= lineCount);
    return 0;
}
