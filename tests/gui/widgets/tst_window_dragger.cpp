/*
 * Tests that WindowDragger moves a frameless window when a watched child widget is dragged with
 * the left button, and leaves it in place for the right button. Press, move and release are sent
 * straight to the child as synthetic mouse events with explicit global positions, so no real
 * pointer is involved.
 */
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include "gui/widgets/window_dragger.h"

class TestWindowDragger : public QObject {
    Q_OBJECT

private:
    // Builds the event's local position from the global one and delivers it synchronously. The
    // dragger's reaction has therefore already happened when this returns.
    static void send(QWidget* target, QEvent::Type type, QPoint global, Qt::MouseButton button,
                     Qt::MouseButtons buttons)
    {
        const QPointF local = target->mapFromGlobal(QPointF(global));
        QMouseEvent event(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

private slots:
    void leftButtonDragsTheWindowByAWatchedChild_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("expected");
        // Left: the window starts at (100, 100) and the drag is (40, 30), so it ends at (140,
        // 130). Right: the window stays at (100, 100).
        QTest::newRow("left button") << Qt::LeftButton << QPoint(140, 130);
        QTest::newRow("right button") << Qt::RightButton << QPoint(100, 100);
    }

    void leftButtonDragsTheWindowByAWatchedChild()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, expected);
        // Frameless, so the window's frame top-left is where move() placed it, and the compare is
        // exact.
        QWidget window(nullptr, Qt::FramelessWindowHint);
        auto* picture = new QLabel(QStringLiteral("picture"), &window);
        (new QVBoxLayout(&window))->addWidget(picture);
        (new WindowDragger(&window))->watch(picture);
        window.move(100, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Start a few pixels inside the label, so every event goes to the watched child.
        const QPoint start = picture->mapToGlobal(QPoint(5, 5));
        send(picture, QEvent::MouseButtonPress, start, button, button);
        // A move reports no changed button, but keeps the held button in the buttons mask.
        send(picture, QEvent::MouseMove, start + QPoint(40, 30), Qt::NoButton, button);
        send(picture, QEvent::MouseButtonRelease, start + QPoint(40, 30), button, Qt::NoButton);
        QCOMPARE(window.frameGeometry().topLeft(), expected);
    }
};

QTEST_MAIN(TestWindowDragger)
#include "tst_window_dragger.moc"
