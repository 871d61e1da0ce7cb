#pragma once

#include <QTemporaryDir>
#include <memory>

#include "core/shell/app_context.h"

// A fresh installation folder in a temporary directory with an open
// database, a fixed clock and, in GUI tests, message boxes recorded instead
// of shown.
class TempInstallation {
public:
    explicit TempInstallation(QDateTime now = QDateTime(QDate(2014, 5, 12), QTime(9, 30, 0)));
    ~TempInstallation();

    bool isValid() const { return m_valid; }
    QString root() const { return m_dir.path(); }
    AppContext& context() { return *m_context; }
    FixedClock& clock() { return *m_clock; }
    QSqlDatabase db() { return m_context->database().connection(); }

    // Writes Sysconfig.ini keys for a test; fails the test on error.
    void setConfig(SysconfigKeys::Key key, const QString& value);
    // The first value of a one-row query, for assertions.
    QVariant scalar(const QString& sql, const QVariantList& values = {});

private:
    // GUI tests record message boxes instead of showing them, from none at
    // each new installation; core tests show none. Each support part
    // defines it.
    static void startMessages();

    QTemporaryDir m_dir;
    std::shared_ptr<FixedClock> m_clock;
    std::unique_ptr<AppContext> m_context;
    QString m_serverDatabase;  // against the test server: its database
    bool m_valid = false;
};
