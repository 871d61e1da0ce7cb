#pragma once

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <QtGlobal>
#include <string>
#include <utility>

#include "core/stock/product_catalog.h"

// Pieces every benchmark repeats: registering a case beside its bare twin,
// reporting the shop a case runs on, binding statements, the run itself.

// A case and its bare twin ("<name>_Bare") with the same arguments.
template <typename Case, typename Bare, typename Shape>
void twins(const std::string& name, Case&& run, Bare&& bare, Shape&& shape)
{
    shape(benchmark::RegisterBenchmark(name.c_str(), run));
    shape(benchmark::RegisterBenchmark((name + "_Bare").c_str(), bare));
}

// The shop a case runs on, its generation time beside the figures; null,
// with the case skipped, when it could not be generated.
template <typename Shop>
Shop* generatedShop(benchmark::State& state, Shop* shop)
{
    if (!shop) {
        state.SkipWithError("the shop could not be generated");
        return nullptr;
    }
    state.counters["build_ms"] = double(shop->buildMs());
    return shop;
}

// A size from the environment for a quick run, else `fallback`.
inline int sizeFromEnvironment(const char* variable, int fallback)
{
    bool ok = false;
    const int asked = qEnvironmentVariableIntValue(variable, &ok);
    return ok && asked > 0 ? asked : fallback;
}

// Binds `values` by position and runs the prepared statement.
inline bool execute(QSqlQuery& query, const QVariantList& values = {})
{
    for (int i = 0; i < values.size(); ++i) {
        query.bindValue(i, values.at(i));
    }
    return query.exec();
}

// One unprepared statement (BEGIN, COMMIT and the like).
inline bool statement(QSqlDatabase db, const QString& sql)
{
    QSqlQuery query(db);
    return query.exec(sql);
}

// The product picker's browse, once an iteration; the rows found go beside
// the figures.
inline void browseProducts(benchmark::State& state, QSqlDatabase db, const ProductFilter& filter)
{
    const ProductCatalog catalog(db);
    qsizetype found = 0;
    for (auto _ : state) {
        const Result<QList<Product>> products = catalog.browse(filter);
        if (!products) {
            state.SkipWithError("browse failed");
            break;
        }
        found = products->size();
        benchmark::DoNotOptimize(products);
    }
    state.counters["rows"] = double(found);
}

// `call()` once an iteration; the first outcome that is false (a refusal,
// a failed statement) stops the case with `error`.
template <typename Call>
void eachIteration(benchmark::State& state, const char* error, Call&& call)
{
    for (auto _ : state) {
        const auto outcome = call();
        if (!outcome) {
            state.SkipWithError(error);
            break;
        }
        benchmark::DoNotOptimize(outcome);
    }
}

// Runs the registered cases as the command line selects them.
inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A benchmark's whole main: the cases share `Shops` (made from `shopArguments`),
// which goes before the application.
template <typename Shops, typename... Arguments>
int runWithShops(int argc, char** argv, void (*registerAll)(Shops&), Arguments&&... shopArguments)
{
    QCoreApplication app(argc, argv);
    Shops shops(std::forward<Arguments>(shopArguments)...);
    registerAll(shops);
    return runBenchmarks(argc, argv);
}
