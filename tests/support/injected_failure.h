#pragma once

#include <QSqlDatabase>
#include <QString>

// A failure the store raises on a change, the same on both engines: a
// trigger named `name` that aborts `event` ("INSERT", "UPDATE",
// "UPDATE OF Points1", "DELETE") on `table`, only for rows where `condition`
// holds when one is given (on NEW or OLD, e.g. "NEW.ProCode = 'P2'").
// False, with a warning, when the trigger cannot be made or removed.
bool injectFailure(QSqlDatabase db, const QString& name, const QString& event, const QString& table,
                   const QString& condition = {});
bool removeFailure(QSqlDatabase db, const QString& name, const QString& table);
