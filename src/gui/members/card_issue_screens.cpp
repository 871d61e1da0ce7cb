#include "gui/members/member_card_issue.h"
#include "gui/shell/screens.h"

// The menu entries of the card issue.
QList<ScreenEntry> cardIssueScreens()
{
    return {
        {QStringLiteral("会员发卡"),
         [](QWidget* parent, AppContext& context) {
             AddMember screen(context, parent);
             screen.exec();
         }},
    };
}
