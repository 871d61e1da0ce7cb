#include "gui/shell/screens.h"

// The menu entries of the member maintenance operations.
QList<ScreenEntry> memberMaintenanceScreens()
{
    return {};
}
