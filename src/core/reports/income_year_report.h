#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"

// "收支项目年报表": the income and expense of each month of a year, summed
// in SQL over the fen, kept in IncomeAndExpenseItemsYearReport until the
// next run.
class IncomeYearReport {
public:
    explicit IncomeYearReport(QSqlDatabase db);

    // Months ("1月份"), Income and Expense (fen).
    static GridColumns columns();
    // "总计(元):" and the sums of both columns.
    static GridFooterCells footer();
    // The caption of the grid's frame: " 2016年 ".
    static QString frameCaption(int year);

    // Empties the scratch table, writes the twelve months (zeros included)
    // in one transaction and returns them in month order. Nothing is
    // written when any step fails.
    Result<GridRows> run(int year);

    static QString failedMessage() { return QStringLiteral("对不起, 年报表生成失败!"); }

private:
    QSqlDatabase m_db;
};
