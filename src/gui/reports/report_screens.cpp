/*
 * Joins the ranking entries and the yearly table entries, with the rankings first.
 */
#include "gui/shell/screens.h"

QList<ScreenEntry> reportScreens()
{
    return rankingScreens() + yearlyTableScreens();
}
