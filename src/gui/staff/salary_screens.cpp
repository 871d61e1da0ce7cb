#include "gui/shell/screens.h"

// The menu entries of the rewards, punishments and monthly salary.
QList<ScreenEntry> salaryScreens()
{
    return {};
}
