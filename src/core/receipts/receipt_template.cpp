/*
 * Turns the receipt template text format into a page setup and a flat list of elements.
 * ReceiptTemplate::load reads a file, refuses bytes that do not decode as UTF-8 or contain a NUL,
 * and hands the text to parse, which feeds each line in order to one Parser and stops at the first
 * Failure. The Parser keeps the current font and column ratios set by @font and @columns, stamps
 * them on every text line that follows, and tracks an open @detail so that an @end must close it.
 * Text lines are unescaped, split on unescaped '|' into cells, aligned by a leading marker and cut
 * into literal and [NAME] pieces.
 */
#include "core/receipts/receipt_template.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringList>
#include <cmath>

namespace {

// One character of a line after escapes: a backslash makes the next
// character literal, so "\[" and "\|" print as themselves.
struct Char {
    QChar c;
    bool escaped = false;

    // Only an unescaped character matches, which is how "\|" stays out of the cell split and "\["
    // never opens a name.
    bool is(char16_t wanted) const { return !escaped && c == QChar(wanted); }
    // An escaped blank is not blank, so trimming keeps it.
    bool isBlank() const { return !escaped && c.isSpace(); }
};

using Chars = QList<Char>;

// A backslash as the last character has nothing to escape and is kept as a literal backslash;
// "a\|b" gives a, an escaped '|', b.
Chars unescaped(QStringView text)
{
    Chars chars;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\\' && i + 1 < text.size()) {
            chars.append({text[++i], true});
        } else {
            chars.append({text[i], false});
        }
    }
    return chars;
}

// Takes its list by value and drops unescaped blanks from both ends only.
Chars trimmed(Chars chars)
{
    while (!chars.isEmpty() && chars.first().isBlank()) {
        chars.removeFirst();
    }
    while (!chars.isEmpty() && chars.last().isBlank()) {
        chars.removeLast();
    }
    return chars;
}

// Names start with an ASCII letter or '_', so "[1A]" prints as written.
bool isNameStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isNameChar(QChar c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9');
}

// Runs of literal characters join into one piece; a new piece starts at the beginning or after a
// name, so "a[X]b" gives "a", name X, "b".
void appendLiteral(QList<ReceiptTextPiece>& pieces, QChar c)
{
    if (pieces.isEmpty() || pieces.last().isName) {
        pieces.append({QString(), false});
    }
    pieces.last().text.append(c);
}

// "[NAME]" with NAME of letters, digits and '_' is a place for a value;
// any other bracket is printed as written.
QList<ReceiptTextPiece> pieces(const Chars& chars, qsizetype from)
{
    QList<ReceiptTextPiece> result;
    for (qsizetype i = from; i < chars.size(); ++i) {
        // Opens a name only on an unescaped '[' followed directly by an unescaped letter or '_'.
        if (chars[i].is(u'[') && i + 1 < chars.size() && !chars[i + 1].escaped &&
            isNameStart(chars[i + 1].c)) {
            qsizetype end = i + 1;
            while (end < chars.size() && !chars[end].escaped && isNameChar(chars[end].c)) {
                ++end;
            }
            // Without an unescaped ']' right after the name characters, as in "[AB c]", the '['
            // falls through as a literal and the scan resumes at the next character.
            if (end < chars.size() && chars[end].is(u']')) {
                QString name;
                for (qsizetype k = i + 1; k < end; ++k) {
                    name.append(chars[k].c);
                }
                result.append({name, true});
                // The loop's ++i then steps past the ']'.
                i = end;
                continue;
            }
        }
        appendLiteral(result, chars[i].c);
    }
    return result;
}

QList<ReceiptCell> textCells(QStringView line)
{
    // Starts with one empty part, so a line without '|' is one cell and "a|" is two, the second
    // empty.
    QList<Chars> parts(1);
    for (const Char& ch : unescaped(line)) {
        if (ch.is(u'|')) {
            parts.append(Chars());
        } else {
            parts.last().append(ch);
        }
    }
    QList<ReceiptCell> cells;
    for (const Chars& part : parts) {
        Chars chars = trimmed(part);
        ReceiptCell cell;
        if (!chars.isEmpty()) {
            if (chars.first().is(u'^')) {
                cell.alignment = Qt::AlignHCenter;
            } else if (chars.first().is(u'>')) {
                cell.alignment = Qt::AlignRight;
            }
            // The marker is dropped and the rest trimmed again; '<' means left, which is already
            // the default. " ^ Total " gives a centred "Total", while "\^" stays text.
            if (chars.first().is(u'<') || chars.first().is(u'^') || chars.first().is(u'>')) {
                chars = trimmed(chars.mid(1));
            }
        }
        cell.pieces = pieces(chars, 0);
        cells.append(cell);
    }
    return cells;
}

// hasValue tells a bare "key" from "key=" with an empty value.
struct Argument {
    QString key;
    QString value;
    bool hasValue = false;
};

// Blank-separated words, each "key", "key=value" or key="value with blanks".
std::optional<QList<Argument>> arguments(QStringView text)
{
    QList<Argument> result;
    qsizetype i = 0;
    while (true) {
        while (i < text.size() && text[i].isSpace()) {
            ++i;
        }
        if (i >= text.size()) {
            return result;
        }
        Argument argument;
        // The key stops at a blank or '=', so "=x" gives an empty key with value x.
        while (i < text.size() && !text[i].isSpace() && text[i] != u'=') {
            argument.key.append(text[i++]);
        }
        if (i < text.size() && text[i] == u'=') {
            argument.hasValue = true;
            ++i;
            // A quoted value runs to the next quote with no escapes; an unmatched quote makes the
            // whole list nullopt. The next word starts right after the closing quote, even without
            // a blank.
            if (i < text.size() && text[i] == u'"') {
                const qsizetype close = text.indexOf(u'"', i + 1);
                if (close < 0) {
                    return std::nullopt;
                }
                argument.value = text.mid(i + 1, close - i - 1).toString();
                i = close + 1;
            } else {
                while (i < text.size() && !text[i].isSpace()) {
                    argument.value.append(text[i++]);
                }
            }
        }
        result.append(argument);
    }
}

// Also refuses results that are infinite or NaN, so no such value reaches a width or size.
std::optional<qreal> toNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

// text() puts the 1-based line number in front of the message.
class Failure {
public:
    Failure(int line, QString message) : m_line(line), m_message(std::move(message)) {}
    QString text() const { return QStringLiteral("第 %1 行: %2").arg(m_line).arg(m_message); }

private:
    int m_line;
    QString m_message;
};

// The directives change the state that the following lines are laid out in.
class Parser {
public:
    std::optional<Failure> line(int number, const QString& text);
    std::optional<Failure> finish() const;

    // Read by ReceiptTemplate::parse once every line and finish() have passed.
    ReceiptPageSetup page;
    QList<ReceiptElement> elements;

private:
    std::optional<Failure> directive(int number, const QString& name, const QList<Argument>& args);
    std::optional<Failure> pageDirective(int number, const QList<Argument>& args);
    std::optional<Failure> fontDirective(int number, const QList<Argument>& args);

    ReceiptFontSetup m_font;
    // Until @columns, each text line has one full-width column.
    QList<qreal> m_columns{1.0};
    bool m_pageSeen = false;
    // Line of the open @detail; 0 means none, which is free because lines are numbered from 1.
    int m_detailOpenedAt = 0;
};

std::optional<Failure> Parser::line(int number, const QString& text)
{
    const QString trimmedText = text.trimmed();
    // Blank lines and lines starting with '#' after trimming produce no element.
    if (trimmedText.isEmpty() || trimmedText.startsWith(u'#')) {
        return std::nullopt;
    }
    if (trimmedText.startsWith(QLatin1StringView("<?xml"))) {
        return Failure(number, QStringLiteral("这是其他报表程序的模板文件, 本程序不能使用"));
    }
    if (trimmedText.startsWith(u'@')) {
        qsizetype end = 1;
        while (end < trimmedText.size() && !trimmedText[end].isSpace()) {
            ++end;
        }
        // The word after '@' up to the first blank, lower-cased, so "@Page" is "@page"; the rest
        // of the line is the argument list.
        const QString name = trimmedText.mid(1, end - 1).toLower();
        const auto args = arguments(QStringView(trimmedText).mid(end));
        if (!args) {
            return Failure(number, QStringLiteral("引号没有成对"));
        }
        return directive(number, name, *args);
    }
    ReceiptElement element;
    element.type = ReceiptElement::Type::Text;
    element.line = number;
    // Cells trim their own blanks, so an escaped blank at the end survives.
    element.cells = textCells(text.endsWith(u'\r') ? QStringView(text).chopped(1) : text);
    element.columns = m_columns;
    element.font = m_font;
    // Fewer cells than columns is allowed; more is refused.
    if (element.cells.size() > m_columns.size()) {
        return Failure(number, QStringLiteral("分栏数 %1 多于 @columns 的 %2 栏")
                                   .arg(element.cells.size())
                                   .arg(m_columns.size()));
    }
    elements.append(element);
    return std::nullopt;
}

std::optional<Failure> Parser::directive(int number, const QString& name,
                                         const QList<Argument>& args)
{
    ReceiptElement element;
    element.line = number;
    const auto noArguments = [&]() -> std::optional<Failure> {
        if (!args.isEmpty()) {
            return Failure(number, QStringLiteral("@%1 不带参数").arg(name));
        }
        return std::nullopt;
    };
    if (name == u"page") {
        return pageDirective(number, args);
    }
    if (name == u"font") {
        return fontDirective(number, args);
    }
    // Each bare number is a ratio, normalised by the sum: "@columns 2 1 1" gives 0.5, 0.25, 0.25.
    // A bare @columns goes back to one column. Only later text lines see the change.
    if (name == u"columns") {
        QList<qreal> widths;
        qreal sum = 0;
        for (const Argument& arg : args) {
            // A "key=value" word is never a width.
            const auto width = arg.hasValue ? std::nullopt : toNumber(arg.key);
            // Bounded ratios: a huge one made the sum infinite and every
            // column zero wide, a tiny one vanished when divided by the sum.
            if (!width || *width < 0.001 || *width > 1000) {
                return Failure(number,
                               QStringLiteral("栏宽 %1 要在 0.001 到 1000 之间").arg(arg.key));
            }
            widths.append(*width);
            sum += *width;
        }
        m_columns = widths.isEmpty() ? QList<qreal>{1.0} : widths;
        if (!widths.isEmpty()) {
            for (qreal& width : m_columns) {
                width /= sum;
            }
        }
        return std::nullopt;
    }
    if (name == u"rule") {
        if (auto failure = noArguments()) {
            return failure;
        }
        element.type = ReceiptElement::Type::Rule;
    } else if (name == u"space") {
        // Exactly one bare number above 0 and up to 1000.
        const auto mm =
            args.size() == 1 && !args[0].hasValue ? toNumber(args[0].key) : std::nullopt;
        if (!mm || *mm <= 0 || *mm > 1000) {
            return Failure(number, QStringLiteral("@space 要一个毫米数, 如 @space 2"));
        }
        element.type = ReceiptElement::Type::Space;
        element.spaceMm = *mm;
    } else if (name == u"detail") {
        if (auto failure = noArguments()) {
            return failure;
        }
        // Bands do not nest; a second @detail before @end is refused.
        if (m_detailOpenedAt > 0) {
            return Failure(
                number,
                QStringLiteral("@detail 不能套在第 %1 行的 @detail 里").arg(m_detailOpenedAt));
        }
        m_detailOpenedAt = number;
        element.type = ReceiptElement::Type::DetailBegin;
    } else if (name == u"end") {
        if (auto failure = noArguments()) {
            return failure;
        }
        if (m_detailOpenedAt == 0) {
            return Failure(number, QStringLiteral("@end 前面没有 @detail"));
        }
        m_detailOpenedAt = 0;
        element.type = ReceiptElement::Type::DetailEnd;
    } else {
        return Failure(number, QStringLiteral("不认识的指令 @%1").arg(name));
    }
    elements.append(element);
    return std::nullopt;
}

std::optional<Failure> Parser::pageDirective(int number, const QList<Argument>& args)
{
    // @page may stand on any line but only once; keys it leaves out keep the ReceiptPageSetup
    // defaults.
    if (m_pageSeen) {
        return Failure(number, QStringLiteral("@page 只能写一次"));
    }
    m_pageSeen = true;
    for (const Argument& arg : args) {
        const QString key = arg.key.toLower();
        qreal* target = key == u"width"    ? &page.widthMm
                        : key == u"height" ? &page.heightMm
                        : key == u"left"   ? &page.leftMm
                        : key == u"top"    ? &page.topMm
                        : key == u"right"  ? &page.rightMm
                        : key == u"bottom" ? &page.bottomMm
                                           : nullptr;
        if (!target) {
            return Failure(number, QStringLiteral("@page 不认识 %1").arg(arg.key));
        }
        const auto mm = arg.hasValue ? toNumber(arg.value) : std::nullopt;
        // 0 passes here so that a margin can be zero; a zero width or height is caught below.
        if (!mm || *mm < 0 || *mm > 2000) {
            return Failure(number, QStringLiteral("@page 的 %1 要一个毫米数").arg(arg.key));
        }
        *target = *mm;
    }
    if (page.widthMm <= 0 || page.heightMm <= 0) {
        return Failure(number, QStringLiteral("纸宽和纸长要大于 0"));
    }
    // With the defaults, 2 + 3 leaves 71 of 76 mm across and 5 leaves 295 of 300 mm down.
    if (page.leftMm + page.rightMm >= page.widthMm || page.topMm + page.bottomMm >= page.heightMm) {
        return Failure(number, QStringLiteral("页边距占满了整张纸"));
    }
    return std::nullopt;
}

std::optional<Failure> Parser::fontDirective(int number, const QList<Argument>& args)
{
    // Settings do not add up across @font lines: "@font size=12" then "@font bold" gives bold at
    // the default size.
    ReceiptFontSetup font;  // a bare @font goes back to the receipt font
    for (const Argument& arg : args) {
        const QString key = arg.key.toLower();
        if (key == u"size" && arg.hasValue) {
            const auto size = toNumber(arg.value);
            // Any size above 0 up to 72 passes.
            if (!size || *size <= 0 || *size > 72) {
                return Failure(number, QStringLiteral("字号 %1 不在 1 到 72 之间").arg(arg.value));
            }
            font.pointSize = *size;
        } else if (key == u"family" && arg.hasValue) {
            font.family = arg.value.trimmed();
        } else if (key == u"bold" && !arg.hasValue) {
            font.bold = true;
        } else if (key == u"regular" && !arg.hasValue) {
            font.bold = false;
        } else {
            return Failure(number, QStringLiteral("@font 不认识 %1").arg(arg.key));
        }
    }
    m_font = font;
    return std::nullopt;
}

// Points at the line of the unclosed @detail, not at the end of the text.
std::optional<Failure> Parser::finish() const
{
    if (m_detailOpenedAt > 0) {
        return Failure(m_detailOpenedAt, QStringLiteral("@detail 缺少对应的 @end"));
    }
    return std::nullopt;
}

}  // namespace

std::optional<ReceiptTemplate> ReceiptTemplate::parse(const QString& text, QString* error)
{
    Parser parser;
    // Splits on '\n' only; a trailing '\r' from CRLF text is dropped per text line, and trimming
    // removes it on directive lines.
    const QStringList lines = text.split(u'\n');
    std::optional<Failure> failure;
    for (qsizetype i = 0; i < lines.size() && !failure; ++i) {
        failure = parser.line(int(i + 1), lines[i]);
    }
    if (!failure) {
        failure = parser.finish();
    }
    // The message is written only when error is non-null; no partial template is ever returned.
    if (failure) {
        if (error) {
            *error = failure->text();
        }
        return std::nullopt;
    }
    ReceiptTemplate result;
    result.m_page = parser.page;
    result.m_elements = parser.elements;
    return result;
}

std::optional<ReceiptTemplate> ReceiptTemplate::load(const QString& filePath, QString* error)
{
    const auto fail = [&](const QString& message) -> std::optional<ReceiptTemplate> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };
    QFile file(filePath);
    // Checked before opening, so a missing file and an unreadable one get different messages.
    if (!file.exists()) {
        return fail(QStringLiteral("找不到打印模板文件 %1").arg(filePath));
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return fail(
            QStringLiteral("无法读取打印模板文件 %1: %2").arg(filePath, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // Stateless: a sequence cut off at the end is an error, not held back.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    // A NUL byte makes it no text file either: the editor shows such a file
    // for reading only, so it must not print.
    if (decoder.hasError() || bytes.contains('\0')) {
        return fail(QStringLiteral("打印模板文件 %1 不是 UTF-8 文本").arg(filePath));
    }
    QString parseError;
    auto parsed = parse(text, &parseError);
    if (!parsed) {
        return fail(QStringLiteral("打印模板文件 %1 有误, %2").arg(filePath, parseError));
    }
    return parsed;
}
