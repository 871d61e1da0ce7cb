#pragma once

#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_row_source.h"
#include "core/export/grid_rows.h"

class ConsumptionStatements;

// What a query screen asks for.
struct ListQuery {
    // The member number (sales: contained anywhere, "-" finds walk-in
    // sales; count consumptions: exact), the shift serial (exact) or the
    // sale's SerialNO (its lines). Blanks are dropped and a-z made capitals
    // before use; empty means any.
    QString key;
    // QueryDate from and to, both included; an invalid date leaves that end
    // open (the sales screen on opening). from after to lists nothing.
    QDate from;
    QDate to;
};

// The footer values over every row a query lists, summed in SQL, so a
// screen that shows only the first page still shows the totals of all.
struct ListSummary {
    qint64 rowCount = 0;
    QHash<QString, Decimal> sums;  // per summed field, yuan for money

    // The footer line under `columns` (as GridFooter::texts would give it
    // over all the rows).
    QStringList footerTexts(const GridColumns& columns, const GridFooterCells& cells) const;
};

// One list whole: what the CLI and an export print.
struct Listing {
    GridColumns columns;
    GridRows rows;
    QStringList footer;  // one text per column
};

// The read-only lists of the front desk: money sales (without the money
// rows of walk-in count consumption, "计次消费") newest first, the lines of
// one sale, the count consumptions newest first, and the shift rows in
// serial order. Rows come in pages (offset, limit) so a screen shows the
// first ones at once and fetches the rest as it scrolls.
class ConsumptionQueries {
public:
    enum class List { Sales, SaleLines, CountConsumptions, Shifts };

    // What a screen fetches at a time.
    static constexpr int PageSize = 200;

    explicit ConsumptionQueries(QSqlDatabase db);

    // The grid's columns (titles, fields, formats), its footer cells and how
    // many first columns stay in place (3 for the sales).
    static GridColumns columns(List list);
    static GridFooterCells footer(List list);
    static int frozenColumns(List list);

    // Blanks dropped, a-z as capitals.
    static QString normalizedKey(const QString& typed);

    // Rows offset .. offset + limit - 1 in the list's order; limit below 0:
    // all from offset on. Money cells are the stored fen; the lines' SAM
    // (Qs × UnitPrice) too. The sales rows carry their ID as a last field.
    Result<GridRows> rows(List list, const ListQuery& query, int offset = 0, int limit = -1) const;
    Result<ListSummary> summary(List list, const ListQuery& query) const;
    // rows() and summary() together, every row.
    Result<Listing> listing(List list, const ListQuery& query) const;

    // The lines of one sale (ConsumerRecordList by SerialNO).
    Result<GridRows> saleLines(const QString& saleSerial) const;

    // The list for a grid that reads on as it scrolls (DataGrid::
    // setRowSource): blocks in the list's order, the footer's totals from
    // summary(). The sales read on after the last row given (by date and
    // ID), so a block deep in years of sales costs what the first does.
    std::unique_ptr<GridRowSource> source(List list, const ListQuery& query) const;

private:
    QSqlDatabase m_db;
    // Prepared on first use and shared by copies and sources: a screen asks
    // for the lines of every sale selected and for block after block.
    std::shared_ptr<ConsumptionStatements> m_statements;
};
