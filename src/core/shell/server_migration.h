#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "core/common/result.h"

class Installation;

// A shop's SQLite database copied whole into an empty PostgreSQL database
// in one transaction (rows in their order with their IDs, the installation
// tag included, so issued cards keep working), checked table by table (row
// count and the sum of every number column), and only then the
// installation's [Database] keys switched over to the server. Refused with
// nothing changed when the installation already uses a server, has no
// database, or the server cannot be reached or is not empty.
namespace ServerMigration {

// Each table copied with its row count, in name order.
using CopiedTables = QList<QPair<QString, qint64>>;

Result<CopiedTables> migrate(const Installation& installation, const QString& connInfo);

}  // namespace ServerMigration
