#include <QWidget>

#include "gui/shell/screens.h"
#include "gui/store/database_manager.h"

// "数据库管理". A restore ends the program as its normal exit does: the
// main window closes (its exit backup then copies the restored file).
QList<ScreenEntry> databaseScreens()
{
    return {
        {QStringLiteral("数据库管理"),
         [](QWidget* parent, AppContext& context) {
             bool restored = false;
             {
                 DatabaseManager screen(context, parent);
                 screen.exec();
                 restored = screen.restored();
             }
             if (restored && parent != nullptr) {
                 parent->window()->close();
             }
         },
         true},
    };
}
