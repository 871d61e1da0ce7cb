#pragma once

#include <QObject>
#include <QPoint>

class QWidget;

// Lets the left mouse button drag a borderless window by any of the widgets
// it watches (the window itself, its picture, its panels).
class WindowDragger : public QObject {
    Q_OBJECT

public:
    explicit WindowDragger(QWidget* window);
    void watch(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_window;
    QPoint m_offset;
    bool m_dragging = false;
};
