#pragma once

#include <QSqlDatabase>
#include <QString>

// The two database engines the program runs on: an SQLite file (one till,
// nothing to set up) and a PostgreSQL server (several tills). Services keep
// one statement text for both; what must differ is said here.
enum class SqlEngine { Sqlite, Postgres };

namespace SqlDialect {

SqlEngine engineOf(const QSqlDatabase& db);
inline bool isPostgres(const QSqlDatabase& db)
{
    return engineOf(db) == SqlEngine::Postgres;
}

// A schema statement written for SQLite as PostgreSQL must read it: INTEGER
// becomes BIGINT, BLOB BYTEA, the auto-numbered ID an identity column, STRICT
// goes, and every table gets an identity column named rowid, so that the
// statements that keep table order ("ORDER BY rowid") read the same on both.
QString schemaStatement(const QString& statement, SqlEngine engine);

// Begins a read-only transaction whose reads all see the database as it was
// at one moment, while the tills go on writing (end it with ROLLBACK).
QString snapshotStatement(SqlEngine engine);

}  // namespace SqlDialect
