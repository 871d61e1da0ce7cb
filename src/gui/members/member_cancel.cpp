/*
 * Runs the member cancel screen on the shared maintenance dialog. Whether or not the lookup finds
 * a member, focus moves to the action button. The action checks the number with the service, asks
 * for confirmation, cancels, reports the outcome and then finishes, even when the cancel itself
 * fails.
 */
#include "gui/members/member_cancel.h"

#include <QPushButton>

#include "gui/widgets/member_lookup_panel.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

MemberCancel::MemberCancel(AppContext& context, QWidget* parent)
    : MemberMaintenanceDialog(context,
                              {QStringLiteral("会员销卡"), QStringLiteral("memberCancelDialog"),
                               QStringLiteral("会员销卡 (&X)"), QStringLiteral("cancelPushButton"),
                               SysconfigKeys::FormAutoClose::MePinCard},
                              parent)
{
    finishLayout(nullptr);
}

void MemberCancel::memberLoaded(const MemberRecord& member)
{
    Q_UNUSED(member);
    m_action->setFocus();
}

void MemberCancel::memberNotFound()
{
    m_action->setFocus();
}

void MemberCancel::runAction()
{
    const QString number = memberNumber();
    // The check runs before the question, so a refused number never reaches the confirmation; a
    // refusal that carries a focus puts the cursor back on the number field.
    const Result<> checked = m_service.checkCancel(number);
    if (!checked) {
        showRefusal(this, checked.refusal());
        if (checked.refusal().hasFocus()) {
            focusNumber();
        }
        return;
    }
    if (!MessageBox::question(this, MemberMaintenanceService::CancelCaption,
                              MemberMaintenanceService::cancelQuestion(number))) {
        return;
    }
    const Result<QString> done = m_service.cancel(number);
    if (done) {
        MessageBox::information(this, *done);
    } else {
        showRefusal(this, done.refusal());
    }
    // A failed cancel closes or clears too.
    finish();
}
