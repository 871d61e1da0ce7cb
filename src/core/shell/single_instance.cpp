/*
 * Holds a per-user lock file in the temp folder, so a second start of the program finds it taken.
 */
#include "core/shell/single_instance.h"

#include <QDir>

SingleInstance::SingleInstance(const QString& name)
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty()) {
        user = qEnvironmentVariable("USERNAME");
    }
    m_lock = std::make_unique<QLockFile>(QDir::tempPath() + QLatin1Char('/') + name +
                                         QLatin1Char('-') + user + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    return m_lock->tryLock(0);
}
