/*
 * Builds the program's seven schema steps in version order, each with its script read from the
 * resources. Only step 1 carries a row-adding function, which inserts the seed rows.
 */
#include "core/store/migration_step.h"

#include <QFile>

#include "core/store/installation.h"
#include "core/store/seed_rows.h"

namespace {

QString loadScript(int version)
{
    Installation::initResources();
    QFile file(QStringLiteral(":/schema/schema_v%1.sql").arg(version));
    // A missing resource gives an empty script rather than an error.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

}  // namespace

QList<MigrationStep> MigrationStep::builtIn()
{
    return {{1, loadScript(1), &insertSeedRows}, {2, loadScript(2), nullptr},
            {3, loadScript(3), nullptr},         {4, loadScript(4), nullptr},
            {5, loadScript(5), nullptr},         {6, loadScript(6), nullptr},
            {7, loadScript(7), nullptr}};
}
