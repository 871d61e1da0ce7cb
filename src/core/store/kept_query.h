#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// A statement prepared on first use and kept for the life of its owner (a
// till's lookups, a document's stock moves). A server connection opened
// anew after it was lost has forgotten every statement prepared on it, so
// the statement is prepared again on the first use after that.
class KeptQuery {
public:
    KeptQuery() = default;

    // The statement ready for binding, or null with the reason in error.
    // The text must be the same at every call for one KeptQuery.
    QSqlQuery* on(const QSqlDatabase& db, const QString& sql, QString* error);

    // Statements of a lost connection, kept aside by on() while an operation
    // runs: freeing one asks the server to forget it, which fails on the new
    // connection and would fail the operation with it. Freed once no
    // transaction is open (Transaction, Database::close).
    static void freeStale(const QSqlDatabase& db);

private:
    QSqlQuery m_query;
    int m_session = -1;
};
