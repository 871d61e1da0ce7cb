#pragma once

#include <QObject>
#include <QProcess>
#include <QString>

class Sysconfig;

// The outside screenshot program of the issue screen: it lets the operator
// take a picture of the screen and leaves it on the clipboard, ending with
// exit code 0 when it did. The command is [BasicConfiguration]
// ScreenshotTool; the screen hides its windows, starts the tool, and pastes
// the clipboard when finished(true) arrives. Any failure (no command, no
// such program, a crash, another exit code) is finished(false), which the
// screen ignores.
class ScreenshotTool : public QObject {
    Q_OBJECT

public:
    // How long the screen's windows get to disappear before the tool runs.
    static constexpr int HideDelayMs = 700;

    // The desktop's screenshot tool, an area chosen by the operator, to the
    // clipboard.
    static QString defaultCommand()
    {
        return QStringLiteral("gnome-screenshot --area --clipboard");
    }
    static QString configuredCommand(const Sysconfig& config);

    explicit ScreenshotTool(QString command, QObject* parent = nullptr);

    // Runs the command after delayMs; finished() follows exactly once. A
    // second start while one runs is ignored.
    void start(int delayMs = 0);
    bool isRunning() const { return m_running; }
    QString command() const { return m_command; }

signals:
    void finished(bool captured);

private:
    void run();
    void end(bool captured);
    // A bare program name is looked up beside our own program first, then
    // on PATH, as the till's own tools are installed with it.
    static QString resolvedProgram(const QString& program);

    QString m_command;
    QProcess m_process;
    bool m_running = false;
};
