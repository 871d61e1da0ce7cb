#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "core/common/result.h"
#include "core/store/kept_query.h"

// Serials name an operation by its second (yyyyMMddHHmmss). Two operations
// in the same second must not share one, so the serial is taken inside the
// operation's transaction: the first second from `moment` on whose
// prefix + serial no row of `table`.SerialNO carries yet. The 14-digit form
// and the time order stay, so the shift totals and the queries still work.
// The store holds ConsumerRecord's and ConsumerTimeRecord's serials unique
// besides: an insert that still meets a taken one fails, and the operation
// with it, writing nothing. `table` is one of the program's own tables,
// never user input.
Result<QString> takeFreeSerial(QSqlDatabase db, const QString& table, const QString& prefix,
                               const QDateTime& moment);

// The same, keeping its statement for an operation that takes serials all
// day (the till's settlement).
class SerialAllocator {
public:
    SerialAllocator(QSqlDatabase db, QString table, QString prefix);
    SerialAllocator(const SerialAllocator&) = delete;
    SerialAllocator& operator=(const SerialAllocator&) = delete;

    Result<QString> take(const QDateTime& moment) const;

private:
    QSqlDatabase m_db;
    QString m_table;
    QString m_prefix;
    mutable KeptQuery m_taken;
};
