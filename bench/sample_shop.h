#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/sample/sample_data.h"
#include "core/store/database.h"

// A temporary installation whose database SampleData filled: the shops the
// benchmarks run on. The folder goes with the object.
class SampleShop {
public:
    // `name` tells the connection apart from other shops open at once.
    SampleShop(const QString& name, const SampleOptions& options);
    ~SampleShop();
    SampleShop(const SampleShop&) = delete;
    SampleShop& operator=(const SampleShop&) = delete;

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    QSqlDatabase db() const { return m_database->connection(); }
    const SampleData& sample() const { return m_sample; }
    const SampleOptions& options() const { return m_options; }
    const SampleCounts& counts() const { return m_counts; }
    // Milliseconds the generation took.
    qint64 buildMs() const { return m_buildMs; }

private:
    SampleOptions m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_database;
    SampleData m_sample;
    SampleCounts m_counts;
    qint64 m_buildMs = 0;
    bool m_valid = false;
    QString m_error;
};
