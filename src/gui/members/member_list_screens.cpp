#include "gui/shell/screens.h"

// The menu entries of the member list, the balance query and the information change.
QList<ScreenEntry> memberListScreens()
{
    return {};
}
