/*
 * Maps a Refusal's message and time-out onto the matching MessageBox call. An empty message shows
 * nothing.
 */
#include "gui/widgets/refusal_message.h"

#include "core/common/result.h"
#include "gui/widgets/message_box.h"

void showRefusal(QWidget* parent, const Refusal& refusal)
{
    if (refusal.message.isEmpty()) {
        return;
    }
    if (refusal.timeoutMs == Refusal::Untimed) {
        MessageBox::informationUntimed(parent, refusal.message);
    } else if (refusal.timeoutMs == 0) {
        // A zero time-out falls back to MessageBox's default of 5000 ms.
        MessageBox::information(parent, refusal.message);
    } else {
        MessageBox::information(parent, refusal.message, refusal.timeoutMs);
    }
}
