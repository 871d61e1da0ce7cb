#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include "core/common/result.h"
#include "core/store/kept_query.h"

// A move of one INTEGER column of one row (a balance in fen, points, counts,
// stock) relative to what is stored, with its guard in the statement:
//   UPDATE CustomerInfo SET Balance = Balance - ? WHERE CardsName1 = ? AND Balance >= ?
// The affected-row count tells a refusal from success, so a figure read
// earlier is never written back over a newer one. Run it inside the
// operation's Transaction.
class ColumnMove {
public:
    // Names of the program's own tables and columns, never user input.
    ColumnMove(QSqlDatabase db, QString table, QString column, QString keyColumn);

    // column + amount (either sign), unguarded. NotFound when no row has key.
    Result<> add(const QVariant& key, qint64 amount) const;
    // column - amount, only while the column holds at least amount (>= 0):
    // otherwise `shortfall` and nothing written. NotFound when no row has key.
    Result<> take(const QVariant& key, qint64 amount, Refusal shortfall) const;

private:
    Result<> affected(const QVariant& key, int rows, Refusal shortfall) const;

    QSqlDatabase m_db;
    QString m_table;
    QString m_column;
    QString m_keyColumn;
    // Prepared on first use and kept: a document's audit moves hundreds of
    // rows through one object.
    mutable KeptQuery m_add;
    mutable KeptQuery m_take;
};
