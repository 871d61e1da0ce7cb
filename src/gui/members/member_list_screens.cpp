/*
 * Builds the menu entries for the member list, balance query and information change screens. Each
 * entry opens its dialog with exec and returns only after it closes.
 */
#include "gui/members/member_balance_query.h"
#include "gui/members/member_info_change.h"
#include "gui/members/member_management.h"
#include "gui/shell/screens.h"

// The menu entries of the member list, the balance query and the information change.
QList<ScreenEntry> memberListScreens()
{
    return {
        {QStringLiteral("会员管理"),
         [](QWidget* parent, AppContext& context) {
             // The dialog is a local object, destroyed when exec returns.
             MemberManagement screen(context, parent);
             screen.exec();
         },
         true},
        {QStringLiteral("会员余额/余次查询"),
         [](QWidget* parent, AppContext& context) {
             MemberBalanceQueryScreen screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("会员信息变更"),
         [](QWidget* parent, AppContext& context) {
             MemberInfoChangeScreen screen(context, parent);
             screen.exec();
         },
         true},
    };
}
