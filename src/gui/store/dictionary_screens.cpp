#include "gui/shell/screens.h"
#include "gui/store/data_dictionary.h"

// The menu entry of the data dictionary.
QList<ScreenEntry> dictionaryScreens()
{
    return {
        {QStringLiteral("数据字典管理"),
         [](QWidget* parent, AppContext& context) {
             DataDictionary screen(context, parent);
             screen.exec();
         }},
    };
}
