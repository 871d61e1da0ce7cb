/*
 * Holds one gateway outcome: finish keeps only the first result and signals it, and finishLater
 * defers finish to the event loop.
 */
#include "core/messaging/sms_request.h"

#include <QTimer>

SmsRequest::SmsRequest(QObject* parent) : QObject(parent) {}

Result<QString> SmsRequest::result() const
{
    if (!m_result) {
        return Refusal::error(QStringLiteral("短信网关尚未回应"));
    }
    return *m_result;
}

void SmsRequest::finish(Result<QString> result)
{
    if (m_result) {
        return;
    }
    m_result = std::move(result);
    emit finished();
}

void SmsRequest::finishLater(Result<QString> result)
{
    // With this as the context, the timer is dropped if the request is deleted first.
    QTimer::singleShot(0, this,
                       [this, result = std::move(result)]() mutable { finish(std::move(result)); });
}
