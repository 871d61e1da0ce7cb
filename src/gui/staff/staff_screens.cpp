#include "gui/shell/screens.h"

// The menu entries of the staff records and the time clock.
QList<ScreenEntry> staffScreens()
{
    return {};
}
