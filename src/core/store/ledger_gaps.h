#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"

// Members whose records are no longer all there. Clearing a period deletes
// the records of its days but leaves each member's balance and counts as
// they stand, so from then on they no longer equal the sum of the records.
// The clearing notes those members in HistoryGap (inside its own
// transaction, before it deletes), and the ledger check reports them as
// history incomplete rather than as faults.
namespace LedgerGaps {

// Every member with a money, count or points record dated from `from` up to
// (not including) `toExclusive`, both 'yyyy/MM/dd', or whose number change
// of those days is about to be deleted; a number that changed since is
// noted under the number it carries now.
Result<> notePeriod(QSqlDatabase db, const QString& from, const QString& toExclusive,
                    const QDateTime& at);

// The notes of one member number (its records all deleted), or of every
// member when `memberNo` is empty.
Result<> forget(QSqlDatabase db, const QString& memberNo);

}  // namespace LedgerGaps
