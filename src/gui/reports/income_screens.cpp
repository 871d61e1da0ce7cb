#include "gui/shell/screens.h"

// The menu entries of the income and expense register.
QList<ScreenEntry> incomeScreens()
{
    return {};
}
