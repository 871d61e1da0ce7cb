#pragma once

#include <QString>

// The throwaway PostgreSQL server of a test run (scripts/test-pg-server,
// started by CTest for the *_pg twins, which set CORVANTIS_TEST_PG to its
// folder). Each installation of a test gets a database of its own there.
namespace TestServer {

// True when this run is against the server.
bool active();
// A new, empty database; its connection string, or empty (with a warning)
// when it cannot be made.
QString newDatabase();
// Drops the database, closing whatever still holds it.
void dropDatabase(const QString& connInfo);
// The engine's name for skip messages and test names: "SQLite" or "PostgreSQL".
const char* engineName();

}  // namespace TestServer
