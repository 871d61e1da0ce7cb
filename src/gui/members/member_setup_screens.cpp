/*
 * Builds the menu entries for the member level, deposit method and count recharge way screens.
 * Each entry opens its dialog modally and returns when the dialog closes. Unlike the deposit and
 * withdrawal entries, these entries pass no third value.
 */
#include "gui/members/deposit_methods.h"
#include "gui/members/member_levels.h"
#include "gui/members/recharge_ways.h"
#include "gui/shell/screens.h"

// The menu entries of the member levels, deposit methods and recharge ways.
QList<ScreenEntry> memberSetupScreens()
{
    return {
        {QStringLiteral("会员等级设置"),
         [](QWidget* parent, AppContext& context) {
             MemberLevelSetting screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("会员存款方式"),
         [](QWidget* parent, AppContext& context) {
             DepositMethods screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("计次充值方式"),
         [](QWidget* parent, AppContext& context) {
             MemberTimeRechargeWay screen(context, parent);
             screen.exec();
         }},
    };
}
