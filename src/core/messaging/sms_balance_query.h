#pragma once

#include <QObject>
#include <optional>

#include "core/common/result.h"
#include "core/messaging/sms_balance_reply.h"

class SmsRequest;

// A getBalance request on its way, for the account screen: finished() once
// the gateway answered (the reply read as SmsBalanceReply) or failed.
// Owned by its parent; deleting it abandons the request.
class SmsBalanceQuery : public QObject {
    Q_OBJECT

public:
    SmsBalanceQuery(SmsRequest* request, QObject* parent);

    bool isFinished() const { return m_result.has_value(); }
    // Only meaningful once finished.
    Result<SmsBalanceReply> result() const;

signals:
    void finished();

private:
    std::optional<Result<SmsBalanceReply>> m_result;
};
