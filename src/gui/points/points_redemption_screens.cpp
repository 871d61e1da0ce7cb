#include "gui/shell/screens.h"

// The menu entries of the points redemptions: cash, uses and gifts.
QList<ScreenEntry> pointsRedemptionScreens()
{
    return {};
}
