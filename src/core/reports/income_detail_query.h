#pragma once

#include <QDate>
#include <QSqlDatabase>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_rows.h"

// "收支项目明细表": the income and expense records of a period.
class IncomeDetailQuery {
public:
    explicit IncomeDetailQuery(QSqlDatabase db);

    // ItemName, IEType, DoingThing, Moneys (fen), AddDate, Operator.
    static GridColumns columns();

    // Records dated from `from` to `to`, both included, oldest first.
    Result<GridRows> rows(QDate from, QDate to) const;

private:
    QSqlDatabase m_db;
};
