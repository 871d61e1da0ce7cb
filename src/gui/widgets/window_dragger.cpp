/*
 * Acts as an event filter on the window and on each widget passed to watch. A left press stores
 * the cursor's offset from the window's frame corner. Moves with the left button held then place
 * the window at the cursor minus that offset, and any release ends the drag.
 */
#include "gui/widgets/window_dragger.h"

#include <QMouseEvent>
#include <QWidget>

WindowDragger::WindowDragger(QWidget* window) : QObject(window), m_window(window)
{
    watch(window);
}

void WindowDragger::watch(QWidget* widget)
{
    widget->installEventFilter(this);
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragging = true;
                m_offset = mouse->globalPosition().toPoint() - m_window->frameGeometry().topLeft();
            }
            break;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (m_dragging && (mouse->buttons() & Qt::LeftButton)) {
                m_window->move(mouse->globalPosition().toPoint() - m_offset);
                // Only dragging moves are swallowed; presses and releases still reach the watched
                // widget.
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            m_dragging = false;
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);
}
