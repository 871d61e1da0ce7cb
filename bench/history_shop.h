#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "core/sample/sample_data.h"
#include "core/sample/sample_history.h"
#include "core/store/database.h"
#include "core/store/installation.h"

// A shop with years of history (SampleData's members and products, then
// SampleHistory's records). Generating a million members and millions of
// records takes minutes, so the finished file is kept in a cache folder
// (CORVANTIS_BENCH_CACHE, else <temp>/corvantis-bench-cache) under a name
// made of everything that shapes it, the schema version included. A run
// either works on the cached file itself (cases that only read, or write
// only scratch tables) or on a fresh copy of it (cases that delete).
struct HistoryShopPlan {
    int members = 0;
    int products = 0;
    // The first period's records; each further layer repeats them for the
    // next period (seed + layer), written on a copy of the shop without it,
    // so a shop of two years is the shop of one year and one more.
    HistoryOptions history;
    int layers = 1;

    // The shop one layer short of this one.
    HistoryShopPlan lower() const
    {
        HistoryShopPlan plan = *this;
        --plan.layers;
        return plan;
    }
    // The records of layer `layer` (0 is the first period).
    HistoryOptions layer(int layer) const
    {
        HistoryOptions options = history;
        options.firstDay = history.firstDay.addYears(history.years * layer);
        options.seed = history.seed + quint32(layer);
        return options;
    }

    QString key() const
    {
        const HistoryOptions& h = history;
        const QString text = QStringLiteral(
                                 "m%1 p%2 f%3 y%4 s%5 l%6 d%7 r%8 c%9 seed%10 schema%11 history%12 "
                                 "layers%13")
                                 .arg(members)
                                 .arg(products)
                                 .arg(h.firstDay.toString(Qt::ISODate))
                                 .arg(h.years)
                                 .arg(h.sales)
                                 .arg(h.saleLines)
                                 .arg(h.deposits)
                                 .arg(h.countRecharges)
                                 .arg(h.countConsumptions)
                                 .arg(h.seed)
                                 .arg(Database::CurrentSchemaVersion)
                                 .arg(SampleHistory::Version)
                                 .arg(layers);
        return QStringLiteral("history-m%1-y%2-").arg(members).arg(layers * h.years) +
               QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1)
                                       .toHex()
                                       .left(12));
    }
};

// The business the benchmarks stand on, the same every year: per year
// `salesPerYear` sales of two and a half lines on average, deposits half as
// many (one in ten a withdrawal), count recharges and count uses a quarter
// as many each, from 2024/01/01 on, one year a layer. Equal arguments share
// a cached file, and a shop of more years is built on the one of fewer.
inline HistoryShopPlan yearsOfBusiness(int members, int products, int years, qint64 salesPerYear)
{
    HistoryShopPlan plan;
    plan.members = members;
    plan.products = products;
    plan.history.firstDay = QDate(2024, 1, 1);
    plan.history.years = 1;
    plan.history.sales = salesPerYear;
    plan.history.saleLines = salesPerYear * 5 / 2;
    plan.history.deposits = salesPerYear / 2;
    plan.history.countRecharges = salesPerYear / 4;
    plan.history.countConsumptions = salesPerYear / 4;
    plan.layers = years;
    return plan;
}

class HistoryShop {
public:
    enum class Use { InPlace, Copy };

    HistoryShop(const QString& name, const HistoryShopPlan& plan, Use use)
        : m_plan(plan), m_database(std::make_unique<Database>(QStringLiteral("bench-") + name))
    {
        const QString cached = cacheFile(plan);
        if (!QFileInfo::exists(cached) && !generate(plan, cached)) {
            return;
        }
        QString file = cached;
        if (use == Use::Copy) {
            m_copy = std::make_unique<QTemporaryDir>(cacheFolder() + QStringLiteral("/run-XXXXXX"));
            m_installation = std::make_unique<Installation>(m_copy->path());
            if (!m_copy->isValid() || !m_installation->complete()) {
                m_error = QStringLiteral("installation folder");
                return;
            }
            file = m_installation->databasePath();
            QElapsedTimer timer;
            timer.start();
            QFile::remove(file);
            if (!QFile::copy(cached, file)) {
                m_error = QStringLiteral("copying %1").arg(cached);
                return;
            }
            m_copyMs = timer.elapsed();
        } else {
            m_installation = std::make_unique<Installation>(QFileInfo(cached).absolutePath());
        }
        if (!m_database->open(file)) {
            m_error = m_database->errorString();
            return;
        }
        m_valid = true;
    }

    ~HistoryShop() { m_database->close(); }
    HistoryShop(const HistoryShop&) = delete;
    HistoryShop& operator=(const HistoryShop&) = delete;

    bool isValid() const { return m_valid; }
    QString errorString() const { return m_error; }
    QSqlDatabase db() const { return m_database->connection(); }
    Database& database() { return *m_database; }
    // The copy's installation (Use::Copy); the cache folder otherwise.
    const Installation& installation() const { return *m_installation; }
    const HistoryShopPlan& plan() const { return m_plan; }
    // Milliseconds the generation took in this run (0 when it was cached),
    // and the copy.
    qint64 buildMs() const { return m_buildMs; }
    qint64 copyMs() const { return m_copyMs; }

    static QString cacheFolder()
    {
        const QString chosen = qEnvironmentVariable("CORVANTIS_BENCH_CACHE");
        return chosen.isEmpty() ? QDir::tempPath() + QStringLiteral("/corvantis-bench-cache")
                                : chosen;
    }
    static QString cacheFile(const HistoryShopPlan& plan)
    {
        return cacheFolder() + QLatin1Char('/') + plan.key() + QStringLiteral(".db");
    }

private:
    // Made in a folder of its own and moved into place only when complete,
    // so a run stopped half-way leaves no cached file behind. A shop of
    // several layers starts from a copy of the one a layer short.
    bool generate(const HistoryShopPlan& plan, const QString& cached)
    {
        QDir().mkpath(cacheFolder());
        QString base;
        if (plan.layers > 1) {
            base = cacheFile(plan.lower());
            if (!QFileInfo::exists(base) && !generate(plan.lower(), base)) {
                return false;
            }
        }
        QTemporaryDir staging(cacheFolder() + QStringLiteral("/build-XXXXXX"));
        Installation installation(staging.path());
        if (!staging.isValid() || !installation.complete()) {
            m_error = QStringLiteral("staging folder");
            return false;
        }
        QElapsedTimer timer;
        timer.start();
        if (!base.isEmpty() && !QFile::copy(base, installation.databasePath())) {
            m_error = QStringLiteral("copying %1").arg(base);
            return false;
        }
        {
            Database database(QStringLiteral("bench-build-") + plan.key());
            if (!database.open(installation.databasePath(), Database::CreateIfMissing)) {
                m_error = database.errorString();
                return false;
            }
            QSqlQuery(database.connection()).exec(QStringLiteral("PRAGMA cache_size = -524288"));
            {
                if (base.isEmpty()) {
                    SampleOptions options;
                    options.sizes = {plan.members, plan.products, 0};
                    const SampleData shop(database.connection(), options);
                    if (const Result<SampleCounts> made = shop.generate(); !made) {
                        m_error = made.refusal().message;
                        return false;
                    }
                }
                const SampleHistory history(database.connection(), plan.layer(plan.layers - 1));
                if (const Result<HistoryCounts> made = history.generate(); !made) {
                    m_error = made.refusal().message;
                    return false;
                }
                QSqlQuery after(database.connection());
                after.exec(QStringLiteral("ANALYZE"));
                after.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
            }
            database.close();
        }
        m_buildMs += timer.elapsed();
        if (!QFile::rename(installation.databasePath(), cached)) {
            m_error = QStringLiteral("moving the generated file to %1").arg(cached);
            return false;
        }
        return true;
    }

    HistoryShopPlan m_plan;
    std::unique_ptr<QTemporaryDir> m_copy;
    std::unique_ptr<Installation> m_installation;
    std::unique_ptr<Database> m_database;
    qint64 m_buildMs = 0;
    qint64 m_copyMs = 0;
    bool m_valid = false;
    QString m_error;
};
