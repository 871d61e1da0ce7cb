#include "gui/messaging/send_message_after_operation.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include "core/messaging/sms_sending.h"
#include "gui/widgets/message_box.h"

SmsSending* sendMessageAfterOperation(QWidget* parent, AppContext& context, SmsKind kind,
                                      const SmsValues& values)
{
    SmsSender sender(context);
    const SmsSender::Decision decision = sender.decide(kind, values.phone);
    if (decision == SmsSender::Decision::Skip ||
        (decision == SmsSender::Decision::Ask &&
         !MessageBox::question(parent, SmsSender::askCaption(), SmsSender::askText()))) {
        return nullptr;
    }
    // Not the screen's child: an auto-closing screen must not take the
    // message with it. The application's, so that one still out at exit is
    // cleaned up.
    SmsSending* sending = sender.send(kind, values, QCoreApplication::instance());
    if (sending == nullptr) {
        return nullptr;
    }
    QObject::connect(sending, &SmsSending::finished, sending,
                     [sending, screen = QPointer<QWidget>(parent)] {
                         const QString notice = sending->notice();
                         sending->deleteLater();
                         if (notice.isEmpty()) {
                             return;
                         }
                         // Over the screen while it is up, on its own once
                         // it has closed.
                         QWidget* over = screen && screen->isVisible() ? screen.data() : nullptr;
                         MessageBox::informationUntimed(over, notice);
                     });
    return sending;
}
