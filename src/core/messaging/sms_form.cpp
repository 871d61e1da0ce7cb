/*
 * Builds the gateway's form body: each pair, in list order, becomes name=value with both sides
 * passed through smsFormEncode, and pairs are joined by '&'.
 */
#include "core/messaging/sms_form.h"

namespace {

bool keptAsIs(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

}  // namespace

QByteArray smsFormEncode(const QString& text)
{
    static constexpr char Hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QByteArray encoded;
    // At most three characters per byte.
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (keptAsIs(c)) {
            encoded.append(c);
        } else if (c == ' ') {
            encoded.append('+');
        } else {
            // Unsigned so bytes above 0x7F index Hex correctly: byte 0xC3 of 'é' gives 'C' and
            // '3'.
            const auto byte = static_cast<unsigned char>(c);
            encoded.append('%');
            encoded.append(Hex[byte >> 4]);
            encoded.append(Hex[byte & 0x0F]);
        }
    }
    return encoded;
}

QByteArray smsFormBody(const SmsFormFields& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        // The '&' goes only between pairs; no pairs gives an empty body.
        if (!body.isEmpty()) {
            body.append('&');
        }
        body.append(smsFormEncode(name));
        body.append('=');
        body.append(smsFormEncode(value));
    }
    return body;
}
