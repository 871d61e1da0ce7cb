#pragma once

#include <QtGlobal>
#include <algorithm>
#include <array>
#include <compare>
#include <optional>
#include <utility>

// An unsigned integer of 640 bits, least significant word first, for the
// steps of Decimal whose exact intermediate outgrows 128 bits although the
// result may fit: aligning operands, full products and scaled dividends. The
// largest value Decimal puts in it is a dividend below 10^38 * 10^146 < 2^612.
class WideUnsigned {
public:
    __extension__ typedef unsigned __int128 UInt128;

    static constexpr int Words = 10;

    WideUnsigned() = default;
    explicit WideUnsigned(UInt128 value)
    {
        m_words[0] = quint64(value);
        m_words[1] = quint64(value >> 64);
    }

    static WideUnsigned product(UInt128 a, UInt128 b)
    {
        const quint64 x[2] = {quint64(a), quint64(a >> 64)};
        const quint64 y[2] = {quint64(b), quint64(b >> 64)};
        WideUnsigned result;
        for (int i = 0; i < 2; ++i) {
            quint64 carry = 0;
            for (int j = 0; j < 2; ++j) {
                const UInt128 t = UInt128(x[i]) * y[j] + result.m_words[i + j] + carry;
                result.m_words[i + j] = quint64(t);
                carry = quint64(t >> 64);
            }
            result.m_words[i + 2] = carry;
        }
        return result;
    }

    bool isZero() const
    {
        return std::all_of(m_words.begin(), m_words.end(), [](quint64 w) { return w == 0; });
    }
    bool isOdd() const { return (m_words[0] & 1) != 0; }

    // False when the product needs more than the words held.
    bool multiplyBy(quint64 factor)
    {
        quint64 carry = 0;
        for (quint64& word : m_words) {
            const UInt128 t = UInt128(word) * factor + carry;
            word = quint64(t);
            carry = quint64(t >> 64);
        }
        return carry == 0;
    }

    bool multiplyByPowerOfTen(int exponent)
    {
        // 10^19 is the largest power of ten in one word.
        for (; exponent > 0; exponent -= 19) {
            quint64 factor = 1;
            for (int i = 0; i < std::min(exponent, 19); ++i)
                factor *= 10;
            if (!multiplyBy(factor))
                return false;
        }
        return true;
    }

    // Divides in place and returns the remainder.
    quint64 divideBy(quint64 divisor)
    {
        quint64 rest = 0;
        for (int i = Words - 1; i >= 0; --i) {
            const UInt128 t = (UInt128(rest) << 64) | m_words[i];
            m_words[i] = quint64(t / divisor);
            rest = quint64(t % divisor);
        }
        return rest;
    }

    // False on a carry out of the top word.
    bool add(const WideUnsigned& other)
    {
        quint64 carry = 0;
        for (int i = 0; i < Words; ++i) {
            const UInt128 t = UInt128(m_words[i]) + other.m_words[i] + carry;
            m_words[i] = quint64(t);
            carry = quint64(t >> 64);
        }
        return carry == 0;
    }

    // *this >= other.
    void subtract(const WideUnsigned& other)
    {
        quint64 borrow = 0;
        for (int i = 0; i < Words; ++i) {
            const quint64 w = m_words[i];
            const quint64 o = other.m_words[i];
            m_words[i] = w - o - borrow;
            borrow = (w < o || (w == o && borrow != 0)) ? 1 : 0;
        }
    }

    std::optional<UInt128> narrowed() const
    {
        if (std::any_of(m_words.begin() + 2, m_words.end(), [](quint64 w) { return w != 0; }))
            return std::nullopt;
        return (UInt128(m_words[1]) << 64) | m_words[0];
    }

    friend std::strong_ordering operator<=>(const WideUnsigned& a, const WideUnsigned& b)
    {
        for (int i = Words - 1; i >= 0; --i) {
            if (a.m_words[i] != b.m_words[i])
                return a.m_words[i] <=> b.m_words[i];
        }
        return std::strong_ordering::equal;
    }
    friend bool operator==(const WideUnsigned& a, const WideUnsigned& b) = default;

    // Bit by bit: only the rare results that outgrow 128 bits come here.
    // The divisor is nonzero and below 2^639, so the running rest never
    // loses its top bit.
    static std::pair<WideUnsigned, WideUnsigned> divide(const WideUnsigned& dividend,
                                                        const WideUnsigned& divisor)
    {
        WideUnsigned quotient;
        WideUnsigned rest;
        for (int bit = Words * 64 - 1; bit >= 0; --bit) {
            rest.shiftLeftOne();
            rest.m_words[0] |= (dividend.m_words[bit / 64] >> (bit % 64)) & 1;
            if (rest >= divisor) {
                rest.subtract(divisor);
                quotient.m_words[bit / 64] |= quint64(1) << (bit % 64);
            }
        }
        return {quotient, rest};
    }

private:
    void shiftLeftOne()
    {
        for (int i = Words - 1; i > 0; --i)
            m_words[i] = (m_words[i] << 1) | (m_words[i - 1] >> 63);
        m_words[0] <<= 1;
    }

    std::array<quint64, Words> m_words{};
};
