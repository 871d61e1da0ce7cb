#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

// An exact decimal number for money, points and quantities.
//
// The value is mantissa / 10^scale with a 128-bit mantissa, kept normalised
// (no trailing zeros after the point), so 1.50 and 1.5 are the same value and
// the same bits. Magnitudes below 10^38 and up to 36 decimals are held
// exactly; a result that would not fit throws std::overflow_error instead of
// wrapping. Intermediate steps are worked wide enough that only the result
// decides: 180 + -90.000…001 or 0.5 × 4·10^37 fit. The checked*() variants
// report the same condition as nullopt.
class Decimal {
public:
    static constexpr int MaxScale = 36;

    constexpr Decimal() = default;

    // Strict: [+|-] digits [. digits], at least one digit, no blanks, no
    // exponent, no separators. Callers trim.
    static std::optional<Decimal> parse(QStringView text);
    static Decimal parseOr(QStringView text, Decimal fallback);
    static Decimal fromInt(qint64 value);
    // The double as its shortest text at 15 significant digits, the way the
    // old program printed floats. nullopt for NaN, infinities and overflow.
    static std::optional<Decimal> fromDouble(double value);

    // Shortest text: no trailing zeros, no trailing '.', never "-0", no
    // separators, no exponent. Values with more than 15 significant digits are
    // rounded half-even to 15 first.
    QString toString() const;
    // Every digit, no rounding to 15 significant digits.
    QString toExactString() const;
    double toDouble() const;

    bool isZero() const { return m_mantissa == 0; }
    bool isNegative() const { return m_mantissa < 0; }
    // Number of decimals of the normalised value (0 for integers).
    int scale() const { return m_scale; }

    // Half-even: an exact half goes to the even neighbour. Negative places
    // round to tens, hundreds, ...; any int is accepted (places far below
    // -38 give zero).
    Decimal rounded(int places) const;
    // Drops the decimals (toward zero); throws std::overflow_error outside qint64.
    qint64 truncatedToInt() const;

    // Integer division as the till uses it for points and rates: both operands
    // are first cut to their integer parts (toward zero), then divided with
    // the quotient truncated toward zero, like `div` on integers:
    // intDiv(7.9, 2.2) == 7 div 2 == 3, intDiv(-7, 2) == -3.
    // Throws std::domain_error when the divisor's integer part is zero.
    static qint64 intDiv(const Decimal& a, const Decimal& b);
    // a / b rounded half-even to `places` decimals (any int; trailing zeros
    // dropped, so divided(1000, 8, 36) == 125). Throws std::domain_error
    // when b is zero, std::overflow_error when the rounded quotient needs
    // more than 36 decimals or 38 digits.
    static Decimal divided(const Decimal& a, const Decimal& b, int places);

    static std::optional<Decimal> checkedAdd(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> checkedSub(const Decimal& a, const Decimal& b);
    static std::optional<Decimal> checkedMul(const Decimal& a, const Decimal& b);

    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal operator-() const;
    Decimal& operator+=(const Decimal& other) { return *this = *this + other; }
    Decimal& operator-=(const Decimal& other) { return *this = *this - other; }
    Decimal& operator*=(const Decimal& other) { return *this = *this * other; }

    friend bool operator==(const Decimal& a, const Decimal& b) = default;
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    __extension__ typedef __int128 Int128;

    static std::optional<Decimal> make(Int128 mantissa, int scale);

    Int128 m_mantissa = 0;
    int m_scale = 0;
};
