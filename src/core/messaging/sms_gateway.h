#pragma once

#include "core/messaging/sms_form.h"
#include "core/messaging/sms_request.h"

// The text-message gateway. The program uses HttpSmsGateway; tests and
// callers may hand their own to AppContext::setSmsGateway.
class SmsGateway {
public:
    virtual ~SmsGateway() = default;
    // Posts one form and returns at once; the request, a child of `parent`,
    // reports the reply or the failure later. Nothing waits here.
    virtual SmsRequest* post(const SmsFormFields& fields, QObject* parent) = 0;
};
