#include "core/common/decimal.h"

#include "core/common/wide_unsigned.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

namespace {

__extension__ typedef __int128 Int128;
using UInt128 = WideUnsigned::UInt128;

constexpr int MaxDigits = 38;
constexpr int ShownDigits = 15;
// |a / b| < 10^38 / 10^-36 = 10^74, so rounding it to 10^75 or coarser
// always gives zero.
constexpr int CoarsestPlaces = -(MaxDigits + Decimal::MaxScale + 1);
// A quotient's denominator is below 10^74, so a quotient that is not a
// number of at most 36 decimals lies more than 10^-110 from every such
// number: rounded to 110 or more decimals it never becomes one. Any finer
// rounding therefore ends as rounding to 110 does.
constexpr int FinestPlaces = 2 * Decimal::MaxScale + MaxDigits;

constexpr std::array<Int128, MaxDigits + 1> makePowers()
{
    std::array<Int128, MaxDigits + 1> powers{};
    Int128 p = 1;
    for (int i = 0; i <= MaxDigits; ++i) {
        powers[i] = p;
        if (i < MaxDigits)
            p *= 10;
    }
    return powers;
}

constexpr auto Powers = makePowers();
// Mantissas stay below 10^38 so that negation and digit counting are always safe.
constexpr Int128 MantissaLimit = Powers[MaxDigits];

Int128 absolute(Int128 v)
{
    return v < 0 ? -v : v;
}

int digitCount(Int128 v)
{
    v = absolute(v);
    int n = 1;
    while (n <= MaxDigits && v >= Powers[n])
        ++n;
    return n;
}

// m / d with an exact half going to the even quotient; d > 0.
Int128 divRoundHalfEven(Int128 m, Int128 d)
{
    Int128 q = m / d;
    const Int128 rest = absolute(m % d);
    const Int128 sign = m < 0 ? -1 : 1;
    // Compared as rest against d - rest so that 2 * rest can't overflow.
    if (rest > d - rest || (rest == d - rest && (q % 2) != 0))
        q += sign;
    return q;
}

std::optional<Int128> scaleUp(Int128 m, int places)
{
    if (m == 0)
        return Int128{0};
    if (places > MaxDigits)
        return std::nullopt;
    Int128 result = 0;
    if (__builtin_mul_overflow(m, Powers[places], &result))
        return std::nullopt;
    return result;
}

QString digitsOf(Int128 v)
{
    // v >= 0
    char buffer[MaxDigits + 2];
    int pos = sizeof(buffer);
    do {
        buffer[--pos] = char('0' + int(v % 10));
        v /= 10;
    } while (v != 0);
    return QString::fromLatin1(buffer + pos, qsizetype(sizeof(buffer)) - pos);
}

QString format(Int128 m, int scale)
{
    QString digits = digitsOf(absolute(m));
    if (scale > 0) {
        if (digits.size() <= scale)
            digits.prepend(QString(scale + 1 - digits.size(), u'0'));
        digits.insert(digits.size() - scale, u'.');
    }
    if (m < 0)
        digits.prepend(u'-');
    return digits;
}

WideUnsigned magnitudeOf(Int128 v)
{
    // |v| < 10^38, so the negation cannot overflow.
    return WideUnsigned(UInt128(absolute(v)));
}

// ±magnitude / 10^scale as a mantissa below 10^38 once trailing zeros are
// dropped (scale is lowered to match), or nullopt when none is left that
// small.
std::optional<Int128> narrowed(WideUnsigned magnitude, bool negative, int& scale)
{
    while (scale > 0 && !magnitude.isZero()) {
        WideUnsigned shorter = magnitude;
        if (shorter.divideBy(10) != 0)
            break;
        magnitude = shorter;
        --scale;
    }
    const auto small = magnitude.narrowed();
    if (!small || *small >= UInt128(MantissaLimit))
        return std::nullopt;
    const Int128 mantissa = Int128(*small);
    return negative ? -mantissa : mantissa;
}

[[noreturn]] void overflow()
{
    throw std::overflow_error("Decimal overflow");
}

template <typename T>
T orOverflow(std::optional<T> value)
{
    if (!value)
        overflow();
    return *value;
}

}  // namespace

std::optional<Decimal> Decimal::make(Int128 mantissa, int scale)
{
    while (scale > 0 && mantissa % 10 == 0) {
        mantissa /= 10;
        --scale;
    }
    if (scale < 0) {
        const auto up = scaleUp(mantissa, -scale);
        if (!up)
            return std::nullopt;
        mantissa = *up;
        scale = 0;
    }
    if (mantissa == 0)
        scale = 0;
    if (scale > MaxScale || absolute(mantissa) >= MantissaLimit)
        return std::nullopt;
    Decimal d;
    d.m_mantissa = mantissa;
    d.m_scale = scale;
    return d;
}

std::optional<Decimal> Decimal::parse(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    Int128 mantissa = 0;
    int scale = 0;
    int digits = 0;
    // Zeros after the point wait here until a non-zero digit needs them, so
    // "1.000…0" with many zeros does not overflow on the way.
    int pendingZeros = 0;
    bool seenPoint = false;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'.') {
            if (seenPoint)
                return std::nullopt;
            seenPoint = true;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        ++digits;
        const int digit = c - u'0';
        if (seenPoint && digit == 0) {
            ++pendingZeros;
            continue;
        }
        const int shift = pendingZeros + 1;
        if (seenPoint)
            scale += shift;
        pendingZeros = 0;
        if (mantissa != 0 || !seenPoint) {
            const auto up = scaleUp(mantissa, seenPoint ? shift : 1);
            if (!up)
                return std::nullopt;
            mantissa = *up;
        }
        if (__builtin_add_overflow(mantissa, Int128{digit}, &mantissa))
            return std::nullopt;
        if (mantissa >= MantissaLimit)
            return std::nullopt;
    }
    if (digits == 0)
        return std::nullopt;
    return make(negative ? -mantissa : mantissa, scale);
}

Decimal Decimal::parseOr(QStringView text, Decimal fallback)
{
    return parse(text).value_or(fallback);
}

Decimal Decimal::fromInt(qint64 value)
{
    Decimal d;
    d.m_mantissa = value;
    return d;
}

std::optional<Decimal> Decimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        return std::nullopt;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value,
                                      std::chars_format::general, ShownDigits);
    if (result.ec != std::errc())
        return std::nullopt;
    const std::string_view text(buffer, result.ptr - buffer);
    const auto e = text.find('e');
    const auto mantissa =
        parse(QString::fromLatin1(text.data(), qsizetype(std::min(e, text.size()))));
    if (!mantissa)
        return std::nullopt;
    int exponent = 0;
    if (e != std::string_view::npos) {
        const char* first = text.data() + e + 1;
        if (*first == '+')
            ++first;
        if (std::from_chars(first, text.data() + text.size(), exponent).ec != std::errc())
            return std::nullopt;
    }
    return make(mantissa->m_mantissa, mantissa->m_scale - exponent);
}

QString Decimal::toString() const
{
    Int128 m = m_mantissa;
    int scale = m_scale;
    const int digits = digitCount(m);
    if (digits > ShownDigits) {
        const int drop = digits - ShownDigits;
        m = divRoundHalfEven(m, Powers[drop]);
        scale -= drop;
        while (scale > 0 && m % 10 == 0) {
            m /= 10;
            --scale;
        }
        if (scale < 0) {
            // At most 16 digits shifted back by at most 23 places: fits.
            m *= Powers[-scale];
            scale = 0;
        }
    }
    return format(m, scale);
}

QString Decimal::toExactString() const
{
    return format(m_mantissa, m_scale);
}

double Decimal::toDouble() const
{
    return toExactString().toDouble();
}

Decimal Decimal::rounded(int places) const
{
    if (places >= m_scale)
        return *this;
    // |value| < 10^38 rounds to zero at 10^39 or coarser; testing places
    // first keeps m_scale - places from overflowing.
    if (places < -MaxDigits)
        return {};
    const int drop = m_scale - places;
    // |mantissa| < 10^38 is below half of 10^39, so dropping more rounds to zero.
    if (drop > MaxDigits)
        return {};
    return orOverflow(make(divRoundHalfEven(m_mantissa, Powers[drop]), places));
}

qint64 Decimal::truncatedToInt() const
{
    const Int128 whole = m_mantissa / Powers[m_scale];
    if (whole > std::numeric_limits<qint64>::max() || whole < std::numeric_limits<qint64>::min())
        overflow();
    return qint64(whole);
}

qint64 Decimal::intDiv(const Decimal& a, const Decimal& b)
{
    const qint64 dividend = a.truncatedToInt();
    const qint64 divisor = b.truncatedToInt();
    if (divisor == 0)
        throw std::domain_error("Decimal::intDiv by zero");
    if (dividend == std::numeric_limits<qint64>::min() && divisor == -1)
        overflow();
    return dividend / divisor;
}

Decimal Decimal::divided(const Decimal& a, const Decimal& b, int places)
{
    if (b.isZero())
        throw std::domain_error("Decimal division by zero");
    if (places < CoarsestPlaces)
        return {};
    places = std::min(places, FinestPlaces);
    // a / b * 10^places = ma * 10^(sb + places - sa) / mb
    const int shift = b.m_scale + places - a.m_scale;
    Int128 numerator = a.m_mantissa;
    Int128 denominator = b.m_mantissa;
    const auto scaled = shift >= 0 ? scaleUp(numerator, shift) : scaleUp(denominator, -shift);
    if (scaled) {
        (shift >= 0 ? numerator : denominator) = *scaled;
        if (denominator < 0) {
            numerator = -numerator;
            denominator = -denominator;
        }
        return orOverflow(make(divRoundHalfEven(numerator, denominator), places));
    }

    // The scaled operand outgrows 128 bits; the rounded quotient may not.
    WideUnsigned wideNumerator = magnitudeOf(a.m_mantissa);
    WideUnsigned wideDenominator = magnitudeOf(b.m_mantissa);
    // The clamped places keep both below 10^186, well inside the wide type.
    if (!(shift >= 0 ? wideNumerator : wideDenominator).multiplyByPowerOfTen(std::abs(shift)))
        overflow();
    auto [quotient, rest] = WideUnsigned::divide(wideNumerator, wideDenominator);
    WideUnsigned otherRest = wideDenominator;
    otherRest.subtract(rest);
    const auto half = rest <=> otherRest;
    if (half > 0 || (half == 0 && quotient.isOdd()))
        quotient.add(WideUnsigned(UInt128(1)));
    int scale = places;
    const auto mantissa = narrowed(quotient, a.isNegative() != b.isNegative(), scale);
    if (!mantissa)
        overflow();
    return orOverflow(make(*mantissa, scale));
}

std::optional<Decimal> Decimal::checkedAdd(const Decimal& a, const Decimal& b)
{
    const int scale = std::max(a.m_scale, b.m_scale);
    const auto ma = scaleUp(a.m_mantissa, scale - a.m_scale);
    const auto mb = scaleUp(b.m_mantissa, scale - b.m_scale);
    Int128 sum = 0;
    if (ma && mb && !__builtin_add_overflow(*ma, *mb, &sum))
        return make(sum, scale);

    // 180 + -90.000…001 (36 decimals) aligns 180 past 128 bits, yet the sum fits.
    WideUnsigned x = magnitudeOf(a.m_mantissa);
    WideUnsigned y = magnitudeOf(b.m_mantissa);
    // At most 36 places on mantissas below 10^38: no overflow here.
    x.multiplyByPowerOfTen(scale - a.m_scale);
    y.multiplyByPowerOfTen(scale - b.m_scale);
    bool negative = a.isNegative();
    if (a.isNegative() == b.isNegative()) {
        x.add(y);
    } else if (x >= y) {
        x.subtract(y);
    } else {
        y.subtract(x);
        x = y;
        negative = b.isNegative();
    }
    int resultScale = scale;
    const auto mantissa = narrowed(x, negative, resultScale);
    if (!mantissa)
        return std::nullopt;
    return make(*mantissa, resultScale);
}

std::optional<Decimal> Decimal::checkedSub(const Decimal& a, const Decimal& b)
{
    return checkedAdd(a, -b);
}

std::optional<Decimal> Decimal::checkedMul(const Decimal& a, const Decimal& b)
{
    Int128 product = 0;
    if (!__builtin_mul_overflow(a.m_mantissa, b.m_mantissa, &product))
        return make(product, a.m_scale + b.m_scale);

    // 0.5 × 4·10^37: the mantissas' product outgrows 128 bits, the value does not.
    int scale = a.m_scale + b.m_scale;
    const auto mantissa = narrowed(
        WideUnsigned::product(UInt128(absolute(a.m_mantissa)), UInt128(absolute(b.m_mantissa))),
        a.isNegative() != b.isNegative(), scale);
    if (!mantissa)
        return std::nullopt;
    return make(*mantissa, scale);
}

Decimal operator+(const Decimal& a, const Decimal& b)
{
    return orOverflow(Decimal::checkedAdd(a, b));
}

Decimal operator-(const Decimal& a, const Decimal& b)
{
    return orOverflow(Decimal::checkedSub(a, b));
}

Decimal operator*(const Decimal& a, const Decimal& b)
{
    return orOverflow(Decimal::checkedMul(a, b));
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    d.m_mantissa = -d.m_mantissa;
    return d;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b)
{
    // Whole parts first, then the fractions at a common scale: no step can overflow.
    const Int128 wa = a.m_mantissa / Powers[a.m_scale];
    const Int128 wb = b.m_mantissa / Powers[b.m_scale];
    if (wa != wb)
        return wa < wb ? std::strong_ordering::less : std::strong_ordering::greater;
    const int scale = std::max(a.m_scale, b.m_scale);
    const Int128 fa = (a.m_mantissa % Powers[a.m_scale]) * Powers[scale - a.m_scale];
    const Int128 fb = (b.m_mantissa % Powers[b.m_scale]) * Powers[scale - b.m_scale];
    if (fa == fb)
        return std::strong_ordering::equal;
    return fa < fb ? std::strong_ordering::less : std::strong_ordering::greater;
}
