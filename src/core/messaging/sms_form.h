#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// A gateway request: name/value pairs in the order the gateway expects them.
using SmsFormFields = QList<std::pair<QString, QString>>;

// The gateway's form encoding of one name or value, from its UTF-8 bytes:
// A-Z, a-z, 0-9 and "*-._" stay, a space becomes '+', every other byte is
// "%XX" in upper case. Not QUrl's encoding: that one keeps '~'.
QByteArray smsFormEncode(const QString& text);

// name=value pairs joined by '&', each side encoded as above.
QByteArray smsFormBody(const SmsFormFields& fields);
