#pragma once

#include <QList>
#include <QString>
#include <Qt>
#include <optional>

// A receipt template in the program's own text format (see the header of
// any template in Report): a page, then lines of text with [NAME] places,
// dashed rules, spaces, and a detail band repeated once per dataset row.
// Parsing never half-succeeds: a template with one bad line is refused with
// the line's number, so a typo cannot print a wrong receipt.

struct ReceiptPageSetup {
    qreal widthMm = 76;
    qreal heightMm = 300;
    qreal leftMm = 2;
    qreal topMm = 2;
    qreal rightMm = 3;
    qreal bottomMm = 3;
};

struct ReceiptFontSetup {
    QString family;  // empty: the program's receipt font
    qreal pointSize = 9;
    bool bold = false;
};

// Literal text, or the name of a value to put in its place.
struct ReceiptTextPiece {
    QString text;
    bool isName = false;
};

struct ReceiptCell {
    Qt::Alignment alignment = Qt::AlignLeft;
    QList<ReceiptTextPiece> pieces;
};

struct ReceiptElement {
    enum class Type { Text, Rule, Space, DetailBegin, DetailEnd };
    Type type = Type::Text;
    int line = 0;  // in the template text
    // Text: the cells take the columns in order, the last one runs to the
    // right margin. Columns are fractions of the printable width.
    QList<ReceiptCell> cells;
    QList<qreal> columns;
    ReceiptFontSetup font;
    qreal spaceMm = 0;  // Space
};

class ReceiptTemplate {
public:
    // nullopt with a message naming the line when the text is not a template.
    static std::optional<ReceiptTemplate> parse(const QString& text, QString* error = nullptr);
    // As parse(), from a UTF-8 file; a missing or unreadable file is an error.
    static std::optional<ReceiptTemplate> load(const QString& filePath, QString* error = nullptr);

    const ReceiptPageSetup& page() const { return m_page; }
    const QList<ReceiptElement>& elements() const { return m_elements; }

private:
    ReceiptPageSetup m_page;
    QList<ReceiptElement> m_elements;
};
