/*
 * Supplies a single screen entry whose callback builds the system user dialog and runs it modally.
 */
#include "gui/shell/screens.h"
#include "gui/shell/system_user.h"

QList<ScreenEntry> systemUserScreens()
{
    return {
        {QStringLiteral("系统用户管理"),
         [](QWidget* parent, AppContext& context) {
             SystemUser screen(context, parent);
             screen.exec();
         }},
    };
}
