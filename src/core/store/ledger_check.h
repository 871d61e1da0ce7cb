#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/common/result.h"

// One thing the records disagree on: a member's balance or counts against
// the records that moved them, or a document against its own lines and
// totals. Amounts are yuan texts, counts and quantities whole numbers.
struct LedgerFinding {
    QString subject;  // "member", "sale", "count use", "stock in", …
    QString key;      // the member number or the document's serial
    QString what;     // the figure that disagrees ("balance", "lines", …)
    QString stored;
    QString computed;
};

struct LedgerReport {
    QList<LedgerFinding> faults;
    // Members whose records are not all there (a cleared period took some):
    // their balance and counts cannot be checked, which is no fault.
    QStringList incomplete;
    qint64 membersChecked = 0;
    qint64 salesChecked = 0;
    qint64 documentsChecked = 0;
    // Sales settled from a total typed at the till, with no basket.
    qint64 salesWithoutLines = 0;
    // Sales whose lines are left after their sale row went (clearing one
    // member deletes the member's sales but not their lines).
    qint64 linesWithoutSale = 0;

    bool clean() const { return faults.isEmpty(); }
};

// Proves that no stored figure disagrees with its history. Every check is a
// few statements over whole tables (grouped sums, joined), never one
// statement per member, so a large shop checks in seconds. Reads only.
class LedgerCheck {
public:
    explicit LedgerCheck(QSqlDatabase db);

    Result<LedgerReport> run() const;

private:
    Result<> checkSales(LedgerReport& report) const;
    Result<> checkCountUses(LedgerReport& report) const;
    Result<> checkMembers(LedgerReport& report) const;
    Result<> checkStock(LedgerReport& report) const;

    QSqlDatabase m_db;
};
