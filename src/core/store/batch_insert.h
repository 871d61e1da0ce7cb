#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

// Rows into one table, many to a statement: a prepared INSERT of several
// rows at once (one round trip to a server instead of one per row). Used by
// the copies of a whole database, a restore and a move to a server.
class BatchInsert {
public:
    BatchInsert(QSqlDatabase db, QString table, QStringList columns);

    // Sends a statement whenever enough rows are waiting.
    bool add(const QVariantList& row);
    // Sends the rows still waiting.
    bool finish();
    qint64 written() const { return m_written; }
    QString errorString() const { return m_error; }

private:
    bool send(QSqlQuery& query, int rows);
    QString statement(int rows) const;

    QSqlDatabase m_db;
    QString m_table;
    QStringList m_columns;
    int m_perStatement = 1;
    QSqlQuery m_full;
    bool m_prepared = false;
    QVariantList m_waiting;
    qint64 m_written = 0;
    QString m_error;
};
