/*
 * Gives an empty screen list, so no screens come from here.
 */
#include "gui/shell/screens.h"

QList<ScreenEntry> cardScreens()
{
    return {};
}
