#pragma once

#include <QString>

// Operator and member passwords are stored enciphered in the same text form
// as older installations wrote them, so both directions must stay byte for
// byte compatible: trim, GBK bytes, AES-ECB over zero-filled 16-byte blocks,
// Base64 with CR LF every 76 characters, then every character as two
// upper-case hex digits.
//
// keySize selects the AES key length: 0 = 128, 1 = 192, anything else = 256
// bits. The key buffer is zero-filled and takes the first n bytes of the key
// text in UTF-16LE, n being the key's number of characters.

struct DecryptResult {
    bool ok = false;
    QString text;   // the clear text when ok
    QString error;  // a message for the operator when not ok
};

// Empty (or all-blank) clear text gives an empty cipher.
QString EncryptString(const QString& clear, const QString& key = QStringLiteral("Z.Q"),
                      int keySize = 2);
DecryptResult DecryptString(const QString& cipher, const QString& key = QStringLiteral("Z.Q"),
                            int keySize = 2);
