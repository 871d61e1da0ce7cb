// Decimal texts as the store, the settings and the operator hand them over.
// Each text is checked against a plain reading of the grammar; a pair of
// texts (split at the first blank) also goes through the arithmetic, whose
// results must undo each other exactly.

#include <QRegularExpression>
#include <cstring>
#include <stdexcept>

#include "core/common/decimal.h"
#include "fuzz_support.h"

namespace {

// The exact text a valid decimal text stands for, by string work alone;
// nullopt when it is no decimal text or does not fit 38 digits and 36
// decimals.
std::optional<QString> expectedExact(const QString& text)
{
    static const QRegularExpression shape(QStringLiteral("\\A([+-]?)([0-9]*)(?:\\.([0-9]*))?\\z"));
    const QRegularExpressionMatch match = shape.match(text);
    if (!match.hasMatch() || match.capturedLength(2) + match.capturedLength(3) == 0) {
        return std::nullopt;
    }
    QString whole = match.captured(2);
    QString fraction = match.captured(3);
    while (whole.startsWith(u'0')) {
        whole.remove(0, 1);
    }
    while (fraction.endsWith(u'0')) {
        fraction.chop(1);
    }
    QString digits = whole + fraction;
    while (digits.startsWith(u'0')) {
        digits.remove(0, 1);
    }
    if (fraction.size() > Decimal::MaxScale || digits.size() > 38) {
        return std::nullopt;
    }
    if (digits.isEmpty()) {
        return QStringLiteral("0");
    }
    QString exact = match.captured(1) == u"-" ? QStringLiteral("-") : QString();
    exact += whole.isEmpty() ? QStringLiteral("0") : whole;
    if (!fraction.isEmpty()) {
        exact += u'.' + fraction;
    }
    return exact;
}

int significantDigits(const Decimal& value)
{
    QString digits = value.toExactString();
    digits.remove(u'-').remove(u'.');
    // Zeros at either end only place the point.
    while (digits.startsWith(u'0')) {
        digits.remove(0, 1);
    }
    while (digits.endsWith(u'0')) {
        digits.chop(1);
    }
    return int(digits.size());
}

Decimal unitAt(int places)
{
    // 10^-places for places in [0, 36].
    return *Decimal::parse(places == 0 ? QStringLiteral("1")
                                       : QStringLiteral("0.") + QString(places - 1, u'0') +
                                             QStringLiteral("1"));
}

void checkOne(const QString& text)
{
    const std::optional<Decimal> parsed = Decimal::parse(text);
    const std::optional<QString> expected = expectedExact(text);
    FUZZ_CHECK_EQUAL(parsed.has_value(), expected.has_value());
    if (!parsed) {
        return;
    }
    const Decimal value = *parsed;
    FUZZ_CHECK_EQUAL(value.toExactString(), *expected);
    FUZZ_CHECK(Decimal::parse(value.toExactString()) == value);

    // The shown text is a decimal text of at most 15 significant digits,
    // the value rounded half-even at its 15th digit.
    const QString shown = value.toString();
    const std::optional<Decimal> back = Decimal::parse(shown);
    if (!back) {
        // Only the largest values round up to 10^38, one past the range.
        FUZZ_CHECK_EQUAL(QString(shown).remove(u'-'), QStringLiteral("1") + QString(38, u'0'));
        return;
    }
    FUZZ_CHECK_EQUAL(back->toExactString(), shown);
    FUZZ_CHECK(significantDigits(*back) <= 15);
    // The count from the first digit to the last one of the mantissa.
    QString mantissa = value.toExactString().remove(u'-').remove(u'.');
    while (mantissa.size() > 1 && mantissa.startsWith(u'0')) {
        mantissa.remove(0, 1);
    }
    const int digits = int(mantissa.size());
    const Decimal expectedShown =
        digits <= 15 ? value : value.rounded(value.scale() - (digits - 15));
    FUZZ_CHECK_EQUAL(shown, expectedShown.toExactString());

    // Rounding: idempotent, and never further than half a unit away.
    for (int places = 0; places <= 8; places += 2) {
        Decimal rounded;
        try {
            rounded = value.rounded(places);
        } catch (const std::overflow_error&) {
            continue;
        }
        FUZZ_CHECK(rounded.scale() <= places);
        FUZZ_CHECK(rounded.rounded(places) == rounded);
        const auto off = Decimal::checkedSub(value, rounded);
        FUZZ_CHECK(off.has_value());
        const Decimal distance = off->isNegative() ? -*off : *off;
        const Decimal half = Decimal::divided(unitAt(places), Decimal::fromInt(2), 37);
        FUZZ_CHECK(distance <= half);
    }

    // A double that holds the shown value gives it back.
    const std::optional<Decimal> viaDouble = Decimal::fromDouble(value.toDouble());
    if (viaDouble && digits <= 15 && value.scale() <= 15) {
        const QString original = value.toString();
        FUZZ_CHECK_EQUAL(viaDouble->toString(), original);
    }
}

void checkPair(const Decimal& a, const Decimal& b)
{
    const auto order = a <=> b;
    FUZZ_CHECK((a == b) == (order == 0));
    FUZZ_CHECK((b <=> a) == (0 <=> order));

    if (const auto sum = Decimal::checkedAdd(a, b)) {
        FUZZ_CHECK(Decimal::checkedAdd(b, a) == sum);
        FUZZ_CHECK(Decimal::checkedSub(*sum, b) == a);
    }
    if (const auto difference = Decimal::checkedSub(a, b)) {
        FUZZ_CHECK(difference->isZero() == (order == 0));
        FUZZ_CHECK(difference->isNegative() == (order < 0));
        FUZZ_CHECK(Decimal::checkedAdd(*difference, b) == a);
    }
    if (const auto product = Decimal::checkedMul(a, b)) {
        FUZZ_CHECK(Decimal::checkedMul(b, a) == product);
        if (!b.isZero()) {
            // a holds at most 36 decimals, so the quotient is exact there.
            FUZZ_CHECK(Decimal::divided(*product, b, Decimal::MaxScale) == a);
        }
    }
    if (!b.isZero()) {
        try {
            const Decimal quotient = Decimal::divided(a, b, 4);
            FUZZ_CHECK(quotient.scale() <= 4);
        } catch (const std::overflow_error&) {
        }
    }
    try {
        const qint64 whole = Decimal::intDiv(a, b);
        FUZZ_CHECK_EQUAL(whole, a.truncatedToInt() / b.truncatedToInt());
    } catch (const std::overflow_error&) {
    } catch (const std::domain_error&) {
        FUZZ_CHECK(b.truncatedToInt() == 0);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == sizeof(double) + 1 && data[0] == 'D') {
        double number = 0;
        std::memcpy(&number, data + 1, sizeof number);
        if (const auto value = Decimal::fromDouble(number)) {
            FUZZ_CHECK(significantDigits(*value) <= 15);
            FUZZ_CHECK(Decimal::fromDouble(value->toDouble()) == value);
        }
        return 0;
    }
    const QString text = FuzzSupport::text(data, size);
    checkOne(text);
    const qsizetype blank = text.indexOf(u' ');
    if (blank >= 0) {
        const QString first = text.first(blank);
        const QString second = text.sliced(blank + 1);
        checkOne(first);
        checkOne(second);
        const auto a = Decimal::parse(first);
        const auto b = Decimal::parse(second);
        if (a && b) {
            checkPair(*a, *b);
        }
    }
    return 0;
}
