/*
 * The messaging area adds no menu entries, so the list is empty.
 */
#include "gui/shell/screens.h"

QList<ScreenEntry> messagingScreens()
{
    return {};
}
