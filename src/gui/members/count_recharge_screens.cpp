#include "gui/members/member_count_recharge.h"
#include "gui/shell/screens.h"

// The menu entries of the count recharge.
QList<ScreenEntry> countRechargeScreens()
{
    return {
        {QStringLiteral("计次充值"),
         [](QWidget* parent, AppContext& context) {
             MemberCountRecharge screen(context, parent);
             screen.exec();
         },
         true},
    };
}
