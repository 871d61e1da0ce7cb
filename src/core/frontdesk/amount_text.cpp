/*
 * Parses amounts typed at the front desk into Decimals or whole numbers, checking each shape with
 * a regular expression before Decimal::parse or toLongLong. read() accepts partial input such as
 * "5." or ".5", complete() accepts only a full number, readOrZero() treats blank text as zero, and
 * readWhole() accepts digits only.
 */
#include "core/frontdesk/amount_text.h"

#include <QRegularExpression>

namespace AmountText {

std::optional<Decimal> read(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^([+-]?)([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch match = shape.match(text.trimmed());
    // Rejects text with neither whole digits nor fraction digits, such as "", "+" or ".".
    if (!match.hasMatch() || (match.capturedLength(2) == 0 && match.capturedLength(3) == 0)) {
        return std::nullopt;
    }
    QString number = match.captured(1);
    // Rebuilds a full number: ".5" becomes "0.5", and "-5." becomes "-5" because the empty
    // fraction is dropped.
    number += match.capturedLength(2) == 0 ? QStringLiteral("0") : match.captured(2);
    if (match.capturedLength(3) > 0) {
        number += u'.' + match.captured(3);
    }
    return Decimal::parse(number);
}

std::optional<Decimal> complete(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+(\\.[0-9]+)?$"));
    const QString trimmed = text.trimmed();
    // Both sides of the point need digits here, so "5." and ".5" are rejected.
    if (!shape.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    return Decimal::parse(trimmed);
}

std::optional<Decimal> readOrZero(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        return Decimal();
    }
    return read(text);
}

std::optional<qint64> readWhole(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?[0-9]+$"));
    const QString trimmed = text.trimmed();
    if (!shape.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    // Digits beyond the qint64 range fail the conversion and give nullopt.
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

}  // namespace AmountText
