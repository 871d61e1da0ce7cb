#include "support/temp_installation.h"

// Core tests link no widgets, so there is no message box to record.
void TempInstallation::startMessages() {}
