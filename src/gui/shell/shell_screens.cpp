/*
 * Registers three configuration dialogs under their menu captions. Each open function builds its
 * dialog on the stack with the given parent and context and runs it modally with exec, so it
 * returns only after the dialog closes. Both flags stay false, so no member is cleared and no
 * operator change is handled.
 */
#include "gui/shell/screens.h"
#include "gui/shell/system_configuration.h"
#include "gui/shell/unit_name.h"
#include "gui/shell/user_configuration.h"

QList<ScreenEntry> shellScreens()
{
    return {
        {QStringLiteral("系统参数配置"),
         [](QWidget* parent, AppContext& context) {
             SystemConfiguration screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("用户参数配置"),
         [](QWidget* parent, AppContext& context) {
             UserConfiguration screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("本单位信息"),
         [](QWidget* parent, AppContext& context) {
             UnitName screen(context, parent);
             screen.exec();
         }},
    };
}
