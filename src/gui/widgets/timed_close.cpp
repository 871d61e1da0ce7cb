/*
 * Closes the next window that becomes active after arming once a given time has passed. It can
 * show the remaining seconds in that window's title, or press Return in it instead of closing it.
 * SetDlgAutoClose records the top-level windows that exist at that moment and starts a 100 ms
 * timer. poll then takes as its target the first active modal or active window that is not in that
 * list, counts down, and acts. All state sits in one process-wide Countdown, so arming again
 * cancels any countdown still running.
 */
#include "gui/widgets/timed_close.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace {

struct Countdown {
    QList<QPointer<QWidget>> windowsBefore;  // top-level windows when armed
    QPointer<QWidget> target;
    QPointer<QTimer> timer;
    QElapsedTimer clock;
    int milliseconds = 0;
    bool showCountdown = true;
    bool pressEnter = false;
    QString savedTitle;
    int shownSeconds = 0;
};

Countdown& state()
{
    static Countdown countdown;
    return countdown;
}

void poll();

bool wasThereBefore(const QWidget* window)
{
    for (const QPointer<QWidget>& before : state().windowsBefore) {
        if (before == window) {
            return true;
        }
    }
    return false;
}

QWidget* newActiveWindow()
{
    // The active modal widget is tried first, so a modal box wins over the ordinary active window.
    for (QWidget* candidate : {QApplication::activeModalWidget(), QApplication::activeWindow()}) {
        if (candidate != nullptr && candidate->isVisible() && candidate->isEnabled() &&
            !wasThereBefore(candidate)) {
            return candidate;
        }
    }
    return nullptr;
}

void poll()
{
    Countdown& s = state();
    if (s.target.isNull()) {
        QWidget* target = newActiveWindow();
        if (target == nullptr) {
            // The first tick that finds no new active window cancels the countdown, so the window
            // must already be active by then.
            TimedClose::ResetDlgAutoClose();
            return;
        }
        s.target = target;
        // The clock restarts once the target is found, so the time counts from the window rather
        // than from arming.
        s.clock.restart();
        s.savedTitle = target->windowTitle();
        s.shownSeconds = 0;
    } else if (!s.target->isVisible() || !s.target->isEnabled()) {
        // A hidden or disabled target cancels the countdown and gets its title back.
        TimedClose::ResetDlgAutoClose();
        return;
    }
    // One millisecond is taken off. For example, 5000 ms with 4900 elapsed leaves 99.
    const qint64 remaining = s.milliseconds - s.clock.elapsed() - 1;
    if (remaining <= 0) {
        // Copied before the reset, which clears both the target and the flag.
        QPointer<QWidget> target = s.target;
        const bool pressEnter = s.pressEnter;
        TimedClose::ResetDlgAutoClose();
        if (target.isNull()) {
            return;
        }
        if (pressEnter) {
            // Return is sent as a press and a release, so the window reacts to the key as it would
            // to the operator.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(target, &press);
            QApplication::sendEvent(target, &release);
        } else {
            target->close();
        }
        return;
    }
    if (s.showCountdown) {
        // Adding a second before dividing rounds up: 4000 or 4001 ms left shows 5, and 999 shows
        // 1.
        const int seconds = int((remaining + 1000) / 1000);
        // The title changes only when the second changes, not on every tick.
        if (seconds != s.shownSeconds) {
            s.target->setWindowTitle(QStringLiteral("(%1)  %2").arg(seconds).arg(s.savedTitle));
            s.shownSeconds = seconds;
        }
    }
}

}  // namespace

namespace TimedClose {

void SetDlgAutoClose(int milliseconds, bool showCountdown, bool pressEnter)
{
    ResetDlgAutoClose();
    Countdown& s = state();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        s.windowsBefore.append(window);
    }
    // The timer is parented to the application object, so it outlives the target window; reset
    // removes it with deleteLater.
    auto* timer = new QTimer(qApp);
    timer->setInterval(100);
    QObject::connect(timer, &QTimer::timeout, qApp, &poll);
    timer->start();
    s.timer = timer;
    s.clock.start();
    s.milliseconds = milliseconds;
    s.showCountdown = showCountdown;
    s.pressEnter = pressEnter;
}

void ResetDlgAutoClose()
{
    Countdown& s = state();
    if (!s.target.isNull()) {
        // The title is restored before the target is forgotten, so a reset mid-countdown leaves no
        // number in it.
        s.target->setWindowTitle(s.savedTitle);
    }
    if (!s.timer.isNull()) {
        s.timer->stop();
        s.timer->deleteLater();
    }
    s.timer.clear();
    s.windowsBefore.clear();
    s.target.clear();
    s.milliseconds = 0;
}

bool isArmed()
{
    return !state().timer.isNull();
}

}  // namespace TimedClose
