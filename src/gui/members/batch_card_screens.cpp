#include "gui/shell/screens.h"

// The menu entry of the batch issue and cancel.
QList<ScreenEntry> batchCardScreens()
{
    return {};
}
