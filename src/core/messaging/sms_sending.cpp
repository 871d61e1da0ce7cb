/*
 * Waits for one gateway request and records what came of it. The constructor adopts the request
 * and connects its finished signal to onReply. onReply logs the reply, stores the outcome and
 * emits finished. notice turns that outcome into text for the operator.
 */
#include "core/messaging/sms_sending.h"

#include "core/common/clock.h"
#include "core/messaging/sms_log.h"
#include "core/messaging/sms_request.h"

SmsSending::SmsSending(SmsRequest* request, QString text, QString logFolder, const Clock& clock,
                       QObject* parent)
    : QObject(parent), m_text(std::move(text)), m_logFolder(std::move(logFolder)), m_clock(clock)
{
    // Deleting the sending now deletes the request too.
    request->setParent(this);
    connect(request, &SmsRequest::finished, this, [this, request] {
        onReply(request->result());
        // deleteLater, because the request is still emitting finished at this point.
        request->deleteLater();
    });
}

Result<SmsDelivery> SmsSending::result() const
{
    if (!m_result) {
        return Refusal::error(QStringLiteral("短信尚未发出"));
    }
    return *m_result;
}

QString SmsSending::notice() const
{
    if (!m_result) {
        return {};
    }
    if (!*m_result) {
        return QStringLiteral("本次操作已完成，但短信未能发送。%1")
            .arg(m_result->refusal().message);
    }
    if (!m_result->value().logError.isEmpty()) {
        return QStringLiteral("短信已发送，但%1").arg(m_result->value().logError);
    }
    return {};
}

void SmsSending::onReply(const Result<QString>& reply)
{
    if (!reply) {
        m_result = reply.refusal();
        emit finished();
        return;
    }
    SmsDelivery delivery{m_text, reply.value(), {}};
    SmsLog log(m_logFolder);
    // The moment the reply arrived, not the moment the message left.
    if (!log.append(m_clock.now(), reply.value())) {
        // A log failure keeps the delivery a success, with logError set.
        delivery.logError = log.errorString();
    }
    m_result = std::move(delivery);
    emit finished();
}
