#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "core/common/result.h"

class Clock;
class SmsRequest;

// What came of a message the gateway answered.
struct SmsDelivery {
    QString text;   // the message as posted
    QString reply;  // the gateway's reply, as received
    // The reply could not be written to the day's log; the message went.
    QString logError;
};

// One message on its way to a member. When the gateway answers, its reply
// goes into the day's log and finished() follows; a request that fails
// finishes with an error and writes no log line. Owned by its parent (or by
// the caller when it has none); deleting it abandons the message.
class SmsSending : public QObject {
    Q_OBJECT

public:
    // Takes over the request. The clock must outlive this object.
    SmsSending(SmsRequest* request, QString text, QString logFolder, const Clock& clock,
               QObject* parent);

    // The message as posted.
    QString text() const { return m_text; }
    bool isFinished() const { return m_result.has_value(); }
    // Only meaningful once finished.
    Result<SmsDelivery> result() const;
    // What the operator is told once finished: why the message did not go,
    // or that its log line is missing; empty when all went well.
    QString notice() const;

signals:
    void finished();

private:
    void onReply(const Result<QString>& reply);

    QString m_text;
    QString m_logFolder;
    const Clock& m_clock;
    std::optional<Result<SmsDelivery>> m_result;
};
