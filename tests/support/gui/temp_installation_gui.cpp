/*
 * Starts recording message boxes and empties any already recorded.
 */
#include "gui/widgets/message_box.h"
#include "support/temp_installation.h"

void TempInstallation::startMessages()
{
    MessageBox::setRecording(true);
    MessageBox::clearShown();
}
