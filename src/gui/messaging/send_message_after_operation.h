#pragma once

#include "core/messaging/sms_sender.h"

class AppContext;
class QWidget;
class SmsSending;

// The text message after a finished (committed) operation: asks "是否发送短信?"
// first when the kind's mode is 0, then sends without waiting. When the
// gateway fails (or the log line cannot be written) the operator is told
// once the outcome arrives, even if the screen has closed by then; the
// operation itself stands either way. Returns the sending, which deletes
// itself after finished(), or null when no message goes out.
SmsSending* sendMessageAfterOperation(QWidget* parent, AppContext& context, SmsKind kind,
                                      const SmsValues& values);
