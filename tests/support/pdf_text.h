#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// Reads PDF output back with poppler's tools, for tests of printed output.
// The PDF maps some CJK glyphs back to Kangxi radical code points (U+2F00…,
// the font shares their glyphs); those come back as the ideographs.
namespace PdfText {

// pdftotext in physical layout; empty (with a warning) when it fails.
QString text(const QString& pdfPath);
// The text with every blank and line break taken out, for "label then
// value" checks that do not depend on the spacing.
QString compact(const QString& text);
inline QString compactText(const QString& pdfPath)
{
    return compact(text(pdfPath));
}

struct Word {
    int page = 0;  // from 0
    QString text;
    QRectF box;  // points, from the page's top left
};
// pdftotext -bbox: every word with its box.
QList<Word> words(const QString& pdfPath);
// Page size in points of the first page, from the same output.
QSizeF pageSize(const QString& pdfPath);
int pageCount(const QString& pdfPath);

}  // namespace PdfText
