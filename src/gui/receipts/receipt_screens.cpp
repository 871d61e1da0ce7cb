/*
 * Supplies an empty menu list: receipts add no screens here.
 */
#include "gui/shell/screens.h"

QList<ScreenEntry> receiptScreens()
{
    return {};
}
