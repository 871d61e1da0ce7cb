#include "gui/messaging/send_message_after_operation.h"

#include "gui/widgets/message_box.h"

SmsOutcome sendMessageAfterOperation(QWidget* parent, AppContext& context, SmsKind kind,
                                     const SmsValues& values)
{
    const SmsOutcome outcome = SmsSender(context).send(kind, values, [parent] {
        return MessageBox::question(parent, QStringLiteral("短信"),
                                    QStringLiteral("是否发送短信?"));
    });
    if (outcome.status == SmsOutcome::Status::Failed) {
        MessageBox::informationUntimed(
            parent, QStringLiteral("本次操作已完成，但短信未能发送。%1").arg(outcome.error));
    } else if (!outcome.error.isEmpty()) {
        MessageBox::informationUntimed(parent,
                                       QStringLiteral("短信已发送，但%1").arg(outcome.error));
    }
    return outcome;
}
