#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

// Marks the running program for the current user of this machine. A lock
// file rather than a named object so that a crashed run never blocks the
// next start: a stale lock is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name = QStringLiteral("Halvenor"));
    // True when this process now holds the mark; false when another runs.
    bool acquire();

private:
    std::unique_ptr<QLockFile> m_lock;
};
