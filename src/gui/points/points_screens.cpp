#include "gui/shell/screens.h"

// The menu entries of the points rules, gifts and redemptions.
QList<ScreenEntry> pointsScreens()
{
    return {};
}
