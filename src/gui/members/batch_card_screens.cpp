#include "gui/members/member_batch_card.h"
#include "gui/shell/screens.h"

// The menu entry of the batch issue and cancel.
QList<ScreenEntry> batchCardScreens()
{
    return {
        {QStringLiteral("会员批量发卡/销卡"),
         [](QWidget* parent, AppContext& context) {
             BatchADMember screen(context, parent);
             screen.exec();
         }},
    };
}
