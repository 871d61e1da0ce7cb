/*
 * Builds the menu entries for the member deposit and withdrawal screens. Each entry's function
 * opens its dialog modally over the given parent and returns once the dialog closes.
 */
#include "gui/members/member_deposit.h"
#include "gui/members/member_withdrawal.h"
#include "gui/shell/screens.h"

// The menu entries of the deposits and withdrawals.
QList<ScreenEntry> memberMoneyScreens()
{
    return {
        {QStringLiteral("会员存款"),
         [](QWidget* parent, AppContext& context) {
             MemberDeposit screen(context, parent);
             screen.exec();
         },
         true},
        {QStringLiteral("会员提现"),
         [](QWidget* parent, AppContext& context) {
             MemberWithdrawal screen(context, parent);
             screen.exec();
         },
         true},
    };
}
