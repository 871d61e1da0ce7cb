#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringBuilder>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// What every fuzzer shares: a check that stops the run with the input kept,
// the fuzzer's bytes as text, and a scratch folder for parsers that read files.

// A broken property is a finding like a crash: libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                     \
    do {                                                                                          \
        if (!(condition)) {                                                                       \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                         \
        }                                                                                         \
    } while (false)

// As FUZZ_CHECK, with the texts involved on stderr.
#define FUZZ_CHECK_EQUAL(actual, expected)                                                         \
    do {                                                                                           \
        const auto fuzzActual = FuzzSupport::held(actual);                                         \
        const auto fuzzExpected = FuzzSupport::held(expected);                                     \
        if (!(fuzzActual == fuzzExpected)) {                                                       \
            std::fprintf(stderr, "%s:%d: %s != %s\n  actual:   %s\n  expected: %s\n", __FILE__,    \
                         __LINE__, #actual, #expected, qPrintable(FuzzSupport::shown(fuzzActual)), \
                         qPrintable(FuzzSupport::shown(fuzzExpected)));                            \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

namespace FuzzSupport {

inline QByteArray bytes(const uint8_t* data, size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The bytes as UTF-8 text. Operators type into Qt fields, which hand over
// UTF-16; a first byte of 0xFF takes the rest as raw UTF-16 instead, so
// that lone surrogates and the like reach the parser too.
inline QString text(const uint8_t* data, size_t size)
{
    if (size > 0 && data[0] == 0xFF) {
        QString raw;
        for (size_t i = 1; i + 1 < size; i += 2) {
            raw.append(QChar(char16_t(data[i] | (data[i + 1] << 8))));
        }
        return raw;
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
}

// A value kept past its full expression: a string builder becomes the string.
template <typename T>
T held(const T& value)
{
    return value;
}
template <typename A, typename B>
QString held(const QStringBuilder<A, B>& value)
{
    return value;
}

inline QString shown(const QString& value)
{
    return value;
}
inline QString shown(const QByteArray& value)
{
    return QString::fromLatin1(value.toHex(' '));
}
inline QString shown(QDate value)
{
    return value.toString(Qt::ISODate);
}
inline QString shown(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
template <typename T>
QString shown(const T& value)
{
    return QString::number(value);
}

// One scratch folder per run, removed at exit.
inline QString scratchFolder()
{
    static QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        std::abort();
    }
    return folder.path();
}

}  // namespace FuzzSupport
