#pragma once

#include <benchmark/benchmark.h>

#include <QSqlDatabase>
#include <QString>
#include <cstdio>
#include <memory>

#include "sample_shop.h"

// An empty shop that a benchmark fills with its own rows on first use and
// keeps for the run (a register too large to build before the case list).
class FilledShop {
public:
    explicit FilledShop(QString name) : m_name(std::move(name)) {}
    virtual ~FilledShop()
    {
        // The handle goes before the shop closes its connection.
        m_db = QSqlDatabase();
    }
    FilledShop(const FilledShop&) = delete;
    FilledShop& operator=(const FilledShop&) = delete;

    // The filled database; null when it could not be made (said on stderr).
    QSqlDatabase* get()
    {
        if (!m_shop) {
            m_shop = std::make_unique<SampleShop>(m_name, SampleOptions{});
            if (!m_shop->isValid()) {
                std::fprintf(stderr, "register: %s\n", qPrintable(m_shop->errorString()));
                return nullptr;
            }
            m_db = m_shop->db();
            m_valid = fill(m_db);
        }
        return m_valid ? &m_db : nullptr;
    }

    // For a case: null, with the case skipped, when there is no register.
    QSqlDatabase* get(benchmark::State& state)
    {
        QSqlDatabase* db = get();
        if (!db) {
            state.SkipWithError("no register");
        }
        return db;
    }

protected:
    // Writes the rows in one transaction; false when one failed.
    virtual bool fill(QSqlDatabase& db) = 0;

private:
    QString m_name;
    std::unique_ptr<SampleShop> m_shop;
    QSqlDatabase m_db;
    bool m_valid = false;
};
