#pragma once

#include <QString>

#include "core/common/result.h"

// Operator and member passwords are stored enciphered in the same text form
// as older installations wrote them, so both directions must stay byte for
// byte compatible: trim, GBK bytes, AES-ECB over zero-filled 16-byte blocks,
// Base64 with CR LF every 76 characters, then every character as two
// upper-case hex digits.
//
// keySize selects the AES key length: 0 = 128, 1 = 192, anything else = 256
// bits. The key buffer is zero-filled and takes the first n bytes of the key
// text in UTF-16LE, n being the key's number of characters.

// Whether this Qt can convert to and from GBK (it needs ICU). Without it no
// password reads or writes as the stored ones do, so the program must not
// start.
bool gbkAvailable();

// The cipher of the trimmed clear text; empty (never null, so it is not
// bound as NULL) for an empty or all-blank text. Refused when the text holds
// a character GBK cannot encode; an error for a null text (a caller that
// lost its input) or when GBK or AES is unavailable.
Result<QString> EncryptString(const QString& clear, const QString& key = QStringLiteral("Z.Q"),
                              int keySize = 2);
// The trimmed clear text; an error, with a message for the operator, when the
// cipher is malformed or does not decipher to GBK text.
Result<QString> DecryptString(const QString& cipher, const QString& key = QStringLiteral("Z.Q"),
                              int keySize = 2);
