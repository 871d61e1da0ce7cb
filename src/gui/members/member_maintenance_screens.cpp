#include "gui/members/member_cancel.h"
#include "gui/members/member_number_change.h"
#include "gui/members/member_password_set.h"
#include "gui/members/member_renewal.h"
#include "gui/shell/screens.h"

namespace {

template <typename Screen>
ScreenEntry entry(const QString& caption, bool clearsMember)
{
    return {caption,
            [](QWidget* parent, AppContext& context) {
                Screen screen(context, parent);
                screen.exec();
            },
            clearsMember};
}

}  // namespace

// The menu entries of the member maintenance operations. Each may change or
// remove the member the front desk holds, so it forgets it afterwards.
QList<ScreenEntry> memberMaintenanceScreens()
{
    return {
        entry<MemberPasswordSet>(QStringLiteral("会员密码修改/清除"), true),
        entry<MemberCancel>(QStringLiteral("会员销卡"), true),
        entry<MemberRenewal>(QStringLiteral("会员有效期续期"), true),
        entry<MemberNumberChange>(QStringLiteral("会员换卡"), true),
    };
}
