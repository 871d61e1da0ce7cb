#include "gui/shell/screens.h"

QList<ScreenEntry> shellScreens()
{
    return {};
}
