/*
 * Reads text and word boxes from a PDF by running pdftotext. Plain text comes from -layout output,
 * and words and page sizes from the -bbox XHTML output. Radical code points are folded to ordinary
 * characters in both kinds of output. words(), pageSize() and pageCount() each run pdftotext
 * again.
 */
#include "support/pdf_text.h"

#include <QDebug>
#include <QProcess>
#include <QXmlStreamReader>

namespace {

// Only the radicals: full NFKC would also turn "：" into ":".
QString withoutRadicals(const QString& text)
{
    QString result;
    for (QChar c : text) {
        // Each character in U+2E80–U+2FDF is normalised on its own with NFKC, which maps the ones
        // that have a compatibility form to the plain ideograph. All other characters pass through
        // unchanged.
        if (c.unicode() >= 0x2E80 && c.unicode() <= 0x2FDF) {
            result += QString(c).normalized(QString::NormalizationForm_KC);
        } else {
            result += c;
        }
    }
    return result;
}

QByteArray run(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    // 60000 ms is one minute. A timeout, a crash or a nonzero exit all give empty bytes and a
    // warning with stderr.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << "pdftotext" << arguments << "failed:" << process.errorString()
                   << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

struct BoxOutput {
    QList<PdfText::Word> words;
    QList<QSizeF> pages;
};

// Walks the -bbox output. Each page element adds a size, and each word element adds its box, text
// and the index of the page it falls under.
BoxOutput boxes(const QString& pdfPath)
{
    BoxOutput output;
    // "-" sends the output to stdout, which run() captures.
    QXmlStreamReader xml(run({QStringLiteral("-bbox"), pdfPath, QStringLiteral("-")}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const auto number = [&](const char* name) {
            return xml.attributes().value(QLatin1StringView(name)).toDouble();
        };
        if (xml.name() == u"page") {
            output.pages.append(QSizeF(number("width"), number("height")));
        } else if (xml.name() == u"word") {
            PdfText::Word word;
            // The page is the index of the last page element seen, so it counts from 0.
            word.page = int(output.pages.size()) - 1;
            word.box = QRectF(QPointF(number("xMin"), number("yMin")),
                              QPointF(number("xMax"), number("yMax")));
            word.text = withoutRadicals(xml.readElementText());
            output.words.append(word);
        }
    }
    // Whatever was parsed before an XML error is still returned.
    if (xml.hasError()) {
        qWarning() << "pdftotext -bbox:" << xml.errorString();
    }
    return output;
}

}  // namespace

namespace PdfText {

QString text(const QString& pdfPath)
{
    return withoutRadicals(
        QString::fromUtf8(run({QStringLiteral("-layout"), QStringLiteral("-enc"),
                               QStringLiteral("UTF-8"), pdfPath, QStringLiteral("-")})));
}

// All whitespace is dropped, so text can be compared without the spacing that layout adds.
QString compact(const QString& text)
{
    QString result;
    for (QChar c : text) {
        if (!c.isSpace()) {
            result.append(c);
        }
    }
    return result;
}

QList<Word> words(const QString& pdfPath)
{
    return boxes(pdfPath).words;
}

QSizeF pageSize(const QString& pdfPath)
{
    const QList<QSizeF> pages = boxes(pdfPath).pages;
    // The first page's size, or an empty QSizeF when there are no pages.
    return pages.isEmpty() ? QSizeF() : pages.first();
}

int pageCount(const QString& pdfPath)
{
    return int(boxes(pdfPath).pages.size());
}

}  // namespace PdfText
