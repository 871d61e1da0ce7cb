#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"

// The two month-by-month tables of a business year: money ("营业年消费明细表",
// kept in SalesYearList) and counts ("营业年计次消费明细表", kept in
// TimeSalesYearList). Every sum is an integer sum in SQL (fen or counts);
// a month without rows is 0.
class YearlyTables {
public:
    enum class Kind { Money, Counts };

    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 9999;

    YearlyTables(QSqlDatabase db, Kind kind);

    // The menu caption and the scratch table of a kind.
    static QString caption(Kind kind);
    static QString scratchTable(Kind kind);
    // Months ("1月份") and the sums, fen for money (shown "#.#0": 12.50, .50).
    static GridColumns columns(Kind kind);
    // "总计(元):" or "总计:" under the months, the sums of the other columns.
    static GridFooterCells footer(Kind kind);
    // The caption of the grid's frame: " 2014年 ".
    static QString frameCaption(int year);
    // A year moved back into FirstYear..LastYear.
    static int keptYear(int year);

    // The twelve rows of the year, written nowhere (a screen may be showing
    // the scratch table).
    Result<GridRows> compute(int year) const;
    // Empties the scratch table and writes the twelve rows in one
    // transaction; returns them in month order. A failure rolls the whole
    // fill back and then empties the table, as the screen's grid is then.
    Result<GridRows> fill(int year);
    // Empties the scratch table (the screen closing).
    Result<> empty();

    static QString yearMessage() { return QStringLiteral("年份输入错误!"); }
    static QString failedMessage() { return QStringLiteral("对不起, 明细表生成失败!"); }

private:
    QSqlDatabase m_db;
    Kind m_kind;
};
