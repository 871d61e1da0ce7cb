#pragma once

#include "core/messaging/sms_sender.h"

class AppContext;
class QWidget;

// The text message after a finished (committed) operation: asks "是否发送短信?"
// first when the kind's mode is 0, and tells the operator when the gateway
// could not be reached. The operation itself stands either way.
SmsOutcome sendMessageAfterOperation(QWidget* parent, AppContext& context, SmsKind kind,
                                     const SmsValues& values);
