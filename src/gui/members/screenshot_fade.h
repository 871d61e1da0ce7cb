#pragma once

class QWidget;

// Fades a photo dialog and the main window out while the screenshot tool
// runs, and back in (active again) after it. Faded rather than hidden:
// hiding a dialog would end its modal loop.
void fadeForScreenshot(QWidget& dialog);
void unfadeAfterScreenshot(QWidget& dialog);
