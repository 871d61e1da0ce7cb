#pragma once

// pcscd for the tests: the real daemon with the vpcd virtual reader driver,
// in a mount namespace of its own (its /run is a folder of the test, so a
// pcscd of the system is never touched) and a network namespace of its own
// (vpcd's ports never reach a network). The test's PC/SC client finds it
// through PCSCLITE_CSOCK_NAME, which must be set before the first PC/SC call.

#include <sys/prctl.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>

// A reader test that cannot run here skips, except where
// CORVANTIS_REQUIRE_PCSCD=1 (CI): there it fails, so a lost pcscd, driver or
// namespace never turns into a quiet green run.
#define PCSCD_UNAVAILABLE(reason)                              \
    do {                                                       \
        const QByteArray pcscdReason = (reason).toLocal8Bit(); \
        if (PcscdSandbox::required()) {                        \
            QFAIL(pcscdReason.constData());                    \
        }                                                      \
        QSKIP(pcscdReason.constData());                        \
    } while (false)

class PcscdSandbox {
public:
    // vpcd's first reader, "Virtual PCD 00 00"; the second one listens on
    // the next port.
    static constexpr quint16 FirstPort = 0x8C7B;

    PcscdSandbox() { QDir(m_dir.path()).mkpath(QStringLiteral("run")); }
    ~PcscdSandbox() { stop(); }

    QString socketPath() const { return m_dir.filePath(QStringLiteral("run/pcscd/pcscd.comm")); }
    qint64 pid() const { return m_process.processId(); }
    bool isRunning() const { return m_process.state() == QProcess::Running; }
    QString log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll().right(4000))
                                              : QString();
    }

    static bool required() { return qEnvironmentVariableIntValue("CORVANTIS_REQUIRE_PCSCD") == 1; }

    // Why the daemon cannot run here at all; empty when it can.
    static QString whyNotAvailable()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pcscd"),
                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                .isEmpty()) {
            return QStringLiteral("pcscd is not installed (scripts/install-deps.sh installs it)");
        }
        if (driverPath().isEmpty()) {
            return QStringLiteral(
                "the vpcd reader driver is not installed (package vsmartcard-vpcd)");
        }
        if (QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty()) {
            return QStringLiteral("unshare (util-linux) is missing");
        }
        return {};
    }

    // Starts pcscd with the two vpcd readers, or with no reader at all, and
    // waits until it serves clients. False with the reason in error.
    bool start(bool withReaders, QString* error)
    {
        stop();
        const QString conf =
            m_dir.filePath(withReaders ? QStringLiteral("readers") : QStringLiteral("no-readers"));
        QDir().mkpath(conf);
        if (withReaders) {
            QFile file(conf + QStringLiteral("/vpcd"));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                *error = file.errorString();
                return false;
            }
            file.write(
                "FRIENDLYNAME \"Virtual PCD\"\n"
                "DEVICENAME   /dev/null:0x8C7B\n"
                "LIBPATH      " +
                driverPath().toLocal8Bit() +
                "\n"
                "CHANNELID    0x8C7B\n");
        }
        // A socket or pid file left by a killed daemon would stop the next one.
        QDir(m_dir.filePath(QStringLiteral("run/pcscd"))).removeRecursively();
        QFile::remove(logPath());

        m_process.setProgram(QStringLiteral("unshare"));
        m_process.setArguments(
            {QStringLiteral("--mount"), QStringLiteral("--net"), QStringLiteral("--"),
             QStringLiteral("/bin/sh"), QStringLiteral("-c"),
             QStringLiteral("mount --bind \"$1\" /run && exec pcscd --foreground --debug --apdu "
                            "-c \"$2\""),
             QStringLiteral("sh"), m_dir.filePath(QStringLiteral("run")), conf});
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setStandardOutputFile(logPath());
        // The daemon goes with the test, even when the test crashes.
        m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_process.start();
        if (!m_process.waitForStarted(5000)) {
            *error = QStringLiteral("cannot run unshare: ") + m_process.errorString();
            return false;
        }
        const QDeadlineTimer deadline(15000);
        while (!log().contains(QStringLiteral("daemon ready")) || !QFile::exists(socketPath())) {
            if (m_process.state() != QProcess::Running || deadline.hasExpired()) {
                *error = QStringLiteral("pcscd did not start:\n") + log();
                stop();
                return false;
            }
            QThread::msleep(50);
        }
        return true;
    }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning) {
            return;
        }
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

private:
    QString logPath() const { return m_dir.filePath(QStringLiteral("pcscd.log")); }

    // The driver as the package registers it.
    static QString driverPath()
    {
        QFile conf(QStringLiteral("/etc/reader.conf.d/vpcd"));
        if (conf.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : conf.readAll().split('\n')) {
                const QByteArray trimmed = line.trimmed();
                if (trimmed.startsWith("LIBPATH")) {
                    const QString path = QString::fromLocal8Bit(trimmed.mid(7).trimmed());
                    if (QFile::exists(path)) {
                        return path;
                    }
                }
            }
        }
        const QString usual = QStringLiteral("/usr/lib/pcsc/drivers/serial/libifdvpcd.so");
        return QFile::exists(usual) ? usual : QString();
    }

    QTemporaryDir m_dir;
    QProcess m_process;
};
