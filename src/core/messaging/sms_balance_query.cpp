/*
 * Holds one gateway request and, when it finishes, stores its reply parsed as SmsBalanceReply, or
 * its failure, then emits finished().
 */
#include "core/messaging/sms_balance_query.h"

#include "core/messaging/sms_request.h"

SmsBalanceQuery::SmsBalanceQuery(SmsRequest* request, QObject* parent) : QObject(parent)
{
    // Reparented so deleting the query deletes the request with it.
    request->setParent(this);
    connect(request, &SmsRequest::finished, this, [this, request] {
        const Result<QString> reply = request->result();
        if (reply) {
            m_result = SmsBalanceReply::parse(reply.value());
        } else {
            m_result = reply.refusal();
        }
        // Deferred because the request is still emitting the signal being handled.
        request->deleteLater();
        emit finished();
    });
}

Result<SmsBalanceReply> SmsBalanceQuery::result() const
{
    if (!m_result) {
        return Refusal::error(QStringLiteral("短信网关尚未回应"));
    }
    return *m_result;
}
