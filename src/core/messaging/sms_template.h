#pragma once

#include <QString>

// The values a message template's placeholders stand for.
struct SmsTemplateValues {
    QString memberNo;    // '@'
    QString memberName;  // '-'
    QString amount;      // '&'
    QString balance;     // '#'
};

// Trims the template, then replaces every '@', then every '-', then every
// '&', then every '#', each pass over the result of the one before: a '&' in
// a member's name becomes the amount, as shops' templates have always had it.
QString expandSmsTemplate(const QString& templateText, const SmsTemplateValues& values);
