#include "core/shell/password_cipher.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int BlockSize = 16;
constexpr int LineLength = 76;

// Blanks and control characters, as the old program's trimming understood them.
QString trimLow(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= 0x20)
        ++first;
    while (last > first && text[last - 1].unicode() <= 0x20)
        --last;
    return text.mid(first, last - first);
}

QByteArray keyBytes(const QString& key, int keySize)
{
    const qsizetype size = keySize == 0 ? 16 : keySize == 1 ? 24 : 32;
    QByteArray bytes(size, '\0');
    // The first n bytes of the UTF-16LE text, n being the number of characters:
    // "Z.Q" gives 5A 00 2E.
    const qsizetype n = std::min(key.size(), size);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t unit = key[i / 2].unicode();
        bytes[i] = char(i % 2 == 0 ? unit & 0xFF : unit >> 8);
    }
    return bytes;
}

const EVP_CIPHER* cipherFor(int keySize)
{
    if (keySize == 0)
        return EVP_aes_128_ecb();
    if (keySize == 1)
        return EVP_aes_192_ecb();
    return EVP_aes_256_ecb();
}

// AES-ECB over whole blocks; the caller has already zero-filled the data.
std::optional<QByteArray> runAes(const QByteArray& data, const QString& key, int keySize,
                                 bool encrypt)
{
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const QByteArray keyData = keyBytes(key, keySize);
    const auto* keyPtr = reinterpret_cast<const unsigned char*>(keyData.constData());
    if (EVP_CipherInit_ex(ctx.get(), cipherFor(keySize), nullptr, keyPtr, nullptr,
                          encrypt ? 1 : 0) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);

    QByteArray out(data.size() + BlockSize, '\0');
    auto* outPtr = reinterpret_cast<unsigned char*>(out.data());
    int written = 0;
    int finalWritten = 0;
    if (EVP_CipherUpdate(ctx.get(), outPtr, &written,
                         reinterpret_cast<const unsigned char*>(data.constData()),
                         int(data.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), outPtr + written, &finalWritten) != 1)
        return std::nullopt;
    out.truncate(written + finalWritten);
    return out;
}

// A line break after every full 76 characters, but only when more text
// follows: a text of exactly 76 (or 152, ...) characters gets no trailing
// CR LF. Decryption skips line breaks, so either form reads back.
QByteArray wrapLines(const QByteArray& base64)
{
    QByteArray wrapped;
    wrapped.reserve(base64.size() + base64.size() / LineLength * 2);
    for (qsizetype i = 0; i < base64.size(); i += LineLength) {
        if (i > 0)
            wrapped.append("\r\n");
        wrapped.append(base64.mid(i, LineLength));
    }
    return wrapped;
}

int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

Refusal failure(const QString& error)
{
    return Refusal::error(error);
}

// The first character (a whole surrogate pair counts as one) GBK has no
// bytes for, or an empty text when every one has.
QString firstUnencodable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2
                                                                                             : 1;
        const QString character = text.mid(i, length);
        QStringEncoder toGbk("GBK");
        // encode() is lazy: the bytes must be taken for the error to show.
        const QByteArray bytes = toGbk.encode(character);
        if (toGbk.hasError())
            return character;
        i += length - 1;
    }
    return {};
}

}  // namespace

bool gbkAvailable()
{
    QStringEncoder toGbk("GBK");
    QStringDecoder fromGbk("GBK");
    if (!toGbk.isValid() || !fromGbk.isValid())
        return false;
    // 会员 in GBK: a converter that exists but writes something else is no use.
    const QByteArray bytes = toGbk.encode(QStringView(u"会员"));
    return !toGbk.hasError() && bytes == QByteArrayView("\xBB\xE1\xD4\xB1") &&
           QString(fromGbk.decode(bytes)) == QStringLiteral("会员");
}

Result<QString> EncryptString(const QString& clear, const QString& key, int keySize)
{
    // Enciphering a lost input as "no password" would store an empty
    // password nobody chose.
    if (clear.isNull())
        return failure(QStringLiteral("密码缺失，无法加密"));
    QStringEncoder toGbk("GBK");
    if (!toGbk.isValid())
        return failure(QStringLiteral("缺少GBK字符编码，无法加密密码"));
    const QString trimmed = trimLow(clear);
    QByteArray bytes = toGbk.encode(trimmed);
    // The encoder writes "?" for such a character: two passwords differing
    // only there would match each other.
    if (toGbk.hasError())
        return Refusal::refused(
            QStringLiteral("密码不能含有字符“%1”，请换用其他字符").arg(firstUnencodable(trimmed)));
    if (bytes.isEmpty())
        return QStringLiteral("");
    if (const qsizetype rest = bytes.size() % BlockSize; rest != 0)
        bytes.append(BlockSize - rest, '\0');
    const auto sealed = runAes(bytes, key, keySize, true);
    if (!sealed)
        return failure(QStringLiteral("密码加密失败"));
    return QString::fromLatin1(wrapLines(sealed->toBase64()).toHex().toUpper());
}

Result<QString> DecryptString(const QString& cipher, const QString& key, int keySize)
{
    if (cipher.size() % 2 != 0)
        return failure(QStringLiteral("密文不是成对的十六进制数字"));
    QByteArray base64;
    base64.reserve(cipher.size() / 2);
    for (qsizetype i = 0; i < cipher.size(); i += 2) {
        const int high = hexValue(cipher[i]);
        const int low = hexValue(cipher[i + 1]);
        if (high < 0 || low < 0)
            return failure(QStringLiteral("密文不是成对的十六进制数字"));
        const char c = char(high * 16 + low);
        if (c == '\r' || c == '\n' || c == ' ' || c == '\t')
            continue;
        base64.append(c);
    }
    const auto decoding =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoding)
        return failure(QStringLiteral("密文不是有效的 Base64 文本"));
    const QByteArray& sealed = decoding.decoded;
    if (sealed.size() % BlockSize != 0)
        return failure(QStringLiteral("密文流与加密时的流,大小不对"));
    if (sealed.isEmpty())
        return QStringLiteral("");
    const auto opened = runAes(sealed, key, keySize, false);
    if (!opened)
        return failure(QStringLiteral("密文无法解密"));
    QStringDecoder fromGbk("GBK");
    if (!fromGbk.isValid())
        return failure(QStringLiteral("缺少GBK字符编码，无法解密密码"));
    const QString text = fromGbk.decode(*opened);
    // Bytes that are no GBK text come from another key or a damaged cipher.
    if (fromGbk.hasError())
        return failure(QStringLiteral("密文无法解密"));
    // Trimming also drops the zero fill of the last block.
    return trimLow(text);
}
