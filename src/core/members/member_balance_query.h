#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_row_source.h"

// "会员余额/余次查询": the balance and remaining counts of one member, or of
// every member when no number is given, with exact totals in the footer.
class MemberBalanceQuery {
public:
    explicit MemberBalanceQuery(QSqlDatabase db);

    static GridColumns columns();
    static GridFooterCells footer();

    // Blanks dropped, a-z as capitals; empty lists every member.
    static QString normalizedNumber(const QString& typed);

    // The members of the query in stored order, read on as the grid
    // scrolls; the footer's count and sums from SQL aggregates (fen added
    // as integers, so 0.1 + 0.2 is 0.3).
    std::unique_ptr<GridRowSource> source(const QString& typedNumber) const;

private:
    QSqlDatabase m_db;
};
