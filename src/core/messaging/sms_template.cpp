/*
 * Fills a template's placeholders: "@ paid &" with member number "A1" and amount "5" gives "A1
 * paid 5".
 */
#include "core/messaging/sms_template.h"

QString expandSmsTemplate(const QString& templateText, const SmsTemplateValues& values)
{
    QString text = templateText.trimmed();
    text.replace(QLatin1Char('@'), values.memberNo);
    text.replace(QLatin1Char('-'), values.memberName);
    text.replace(QLatin1Char('&'), values.amount);
    text.replace(QLatin1Char('#'), values.balance);
    return text;
}
