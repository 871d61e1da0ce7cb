#include "support/temp_installation.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

TempInstallation::TempInstallation(QDateTime now)
    : m_clock(std::make_shared<FixedClock>(std::move(now)))
{
    startMessages();
    Installation installation(m_dir.path());
    if (!m_dir.isValid() || !installation.complete()) {
        return;
    }
    m_context = std::make_unique<AppContext>(installation, m_clock);
    m_valid = m_context->database().open(installation.databasePath(), Database::CreateIfMissing);
    if (!m_valid) {
        qWarning() << "database:" << m_context->database().errorString();
        return;
    }
    // A shop past its first login: the operation guide, shipped to show
    // after login, stays away unless a test asks for it.
    Sysconfig config = m_context->sysconfig();
    m_valid = config.writeBool(SysconfigKeys::FormAutoClose::operationguide, true);
}

TempInstallation::~TempInstallation() = default;

void TempInstallation::setConfig(SysconfigKeys::Key key, const QString& value)
{
    Sysconfig config = m_context->sysconfig();
    QVERIFY(config.writeString(key, value));
}

QVariant TempInstallation::scalar(const QString& sql, const QVariantList& values)
{
    QSqlQuery query(db());
    if (!query.prepare(sql)) {
        qWarning() << query.lastError().text();
        return {};
    }
    for (const QVariant& v : values) {
        query.addBindValue(v);
    }
    if (!query.exec() || !query.next()) {
        qWarning() << query.lastError().text();
        return {};
    }
    return query.value(0);
}
