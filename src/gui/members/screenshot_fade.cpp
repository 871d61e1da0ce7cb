/*
 * Sets the same opacity on a dialog and on its parent's top-level window. Zero fades both out; one
 * restores them and reactivates the dialog.
 */
#include "gui/members/screenshot_fade.h"

#include <QWidget>

namespace {

void setOpacity(QWidget& dialog, qreal opacity)
{
    dialog.setWindowOpacity(opacity);
    QWidget* parent = dialog.parentWidget();
    if (QWidget* main = parent != nullptr ? parent->window() : nullptr) {
        main->setWindowOpacity(opacity);
    }
}

}  // namespace

void fadeForScreenshot(QWidget& dialog)
{
    setOpacity(dialog, 0.0);
}

void unfadeAfterScreenshot(QWidget& dialog)
{
    setOpacity(dialog, 1.0);
    dialog.activateWindow();
}
