/*
 * Runs a configured outside command after a delay and reports exactly once whether it exited
 * normally with code 0. start() sets the running flag and defers run() through a single-shot
 * timer; run() splits the command, resolves the program and starts the QProcess. Both the
 * process's finished signal and a start failure lead to end(), which clears the flag and emits
 * finished(). The flag is what makes a second start() a no-op and keeps a second report from being
 * sent.
 */
#include "core/members/screenshot_tool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include "core/shell/sysconfig.h"

QString ScreenshotTool::configuredCommand(const Sysconfig& config)
{
    // The default command is the fallback handed to readString; trimming keeps stray spaces in the
    // configured text out of the split.
    return config.readString(SysconfigKeys::BasicConfiguration::ScreenshotTool, defaultCommand())
        .trimmed();
}

ScreenshotTool::ScreenshotTool(QString command, QObject* parent)
    : QObject(parent), m_command(std::move(command)), m_process(this)
{
    connect(&m_process, &QProcess::finished, this,
            [this](int exitCode, QProcess::ExitStatus status) {
                // Only a normal exit with code 0 counts as captured; a crash, or exit code 1 after
                // the operator cancels, gives false.
                end(status == QProcess::NormalExit && exitCode == 0);
            });
    connect(&m_process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A program that started and then failed still ends with finished.
        if (error == QProcess::FailedToStart) {
            // QProcess emits no finished signal when the program never started, so this is the
            // only report in that case.
            end(false);
        }
    });
}

void ScreenshotTool::start(int delayMs)
{
    if (m_running) {
        return;
    }
    // Set before the timer, so a start() during the delay is already ignored.
    m_running = true;
    // Even an immediate failure is reported from the event loop, so the
    // caller's connections made after start() still see it.
    QTimer::singleShot(qMax(0, delayMs), this, &ScreenshotTool::run);
}

void ScreenshotTool::run()
{
    // splitCommand honours quotes; an empty or all-space command yields no words and ends as not
    // captured.
    QStringList arguments = QProcess::splitCommand(m_command);
    if (arguments.isEmpty()) {
        end(false);
        return;
    }
    // With the default command this gives program "gnome-screenshot" and arguments "--area" and
    // "--clipboard".
    const QString program = resolvedProgram(arguments.takeFirst());
    if (program.isEmpty()) {
        end(false);
        return;
    }
    // The tool's own window and output are its business.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(program, arguments);
}

void ScreenshotTool::end(bool captured)
{
    // Guards against a second report, so finished() reaches listeners at most once per start().
    if (!m_running) {
        return;
    }
    m_running = false;
    emit finished(captured);
}

QString ScreenshotTool::resolvedProgram(const QString& program)
{
    // A name with a slash is used as written, relative to the working directory, and must be an
    // executable file; otherwise the empty result makes run() fail.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(program);
        return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
    }
    const QFileInfo beside(QDir(QCoreApplication::applicationDirPath()), program);
    if (beside.isFile() && beside.isExecutable()) {
        return beside.absoluteFilePath();
    }
    // Empty when PATH has no such program, which run() treats as failure.
    return QStandardPaths::findExecutable(program);
}
