/*
 * Creates a temporary installation, opens its database and fills it with SampleData; a failed step
 * leaves isValid false and errorString naming it.
 */
#include "sample_shop.h"

#include <QElapsedTimer>

#include "core/store/installation.h"

SampleShop::SampleShop(const QString& name, const SampleOptions& options)
    : m_options(options),
      m_database(std::make_unique<Database>(QStringLiteral("bench-") + name)),
      m_sample(QSqlDatabase(), options)
{
    Installation installation(m_dir.path());
    if (!m_dir.isValid() || !installation.complete()) {
        m_error = QStringLiteral("installation folder");
        return;
    }
    if (!m_database->open(installation.databasePath(), Database::CreateIfMissing)) {
        m_error = m_database->errorString();
        return;
    }
    m_sample = SampleData(db(), options);
    QElapsedTimer timer;
    timer.start();
    const Result<SampleCounts> counts = m_sample.generate();
    // Only generation is timed, not the folder or the opening of the database.
    m_buildMs = timer.elapsed();
    if (!counts) {
        m_error = counts.refusal().message;
        return;
    }
    m_counts = *counts;
    m_valid = true;
}

SampleShop::~SampleShop()
{
    // The generator's handle goes first, or closing would find it in use.
    m_sample = SampleData(QSqlDatabase(), m_options);
    m_database->close();
}
