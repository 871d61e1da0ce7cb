#pragma once

#include <QString>

#include "core/messaging/sms_form.h"

// What came back from one request to the gateway.
struct SmsGatewayReply {
    bool ok = false;
    QString text;   // the reply body, when ok
    QString error;  // why there is no reply, when not ok
};

// The text-message gateway. The program uses HttpSmsGateway; tests and
// callers may hand their own to AppContext::setSmsGateway.
class SmsGateway {
public:
    virtual ~SmsGateway() = default;
    // Posts one form and waits for the reply.
    virtual SmsGatewayReply post(const SmsFormFields& fields) = 0;
};
