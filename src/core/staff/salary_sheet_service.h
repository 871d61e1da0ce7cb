#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"

class QSqlQuery;

// A month of the salary sheet: its window runs from the first to the last
// day inclusive, and its rows are dated on the 10th.
struct SalaryMonth {
    int year = 0;
    int month = 0;

    bool isValid() const;
    QDate first() const;
    QDate last() const;
    QDate dated() const;
    QString yearMonth() const;  // 2014年5月
};

// "月薪核算" and "历史报表": each employee in service with the month's salary,
// rewards and (negative) punishments, summed over the register rows of that
// very employee (number and name), and the saved sheets of past months. The
// sheet being computed is this till's own: tills sharing a server database
// do not see or empty each other's.
class SalarySheetService {
public:
    enum class Field { Year, Month };

    explicit SalarySheetService(QSqlDatabase db);

    // Fields StaffName, YearMonth, Salary, Reward, Punish, SAM, Dates; money
    // in fen. The history's SAM is the saved ActualPay.
    static GridColumns columns();
    static GridFooterCells footer();

    // Empties the sheet being computed, as opening the screen does.
    Result<> clear() const;
    // Computes the sheet afresh and gives its rows in table order. Refused
    // with "对不起, 当前无员工信息!" when nobody is in service.
    Result<GridRows> generate(const SalaryMonth& month) const;
    // The sheet as computed last.
    Result<GridRows> sheet() const;
    // Copies the sheet of that month into the saved sheets, all rows or none;
    // gives the number of rows saved (0 for an empty sheet, nothing said).
    Result<int> save(const QString& yearMonth) const;

    // The saved rows dated within the month.
    Result<GridRows> history(const SalaryMonth& month) const;
    // Deletes the saved rows dated within the month; gives how many.
    Result<int> removeHistory(const SalaryMonth& month) const;

    static QString savedMessage();
    static QString deleteQuestion();
    static QString deleteTitle();
    static QString deletedMessage();
    // " 2014年5月 ", the caption of the group around the sheet.
    static QString caption(const SalaryMonth& month);

private:
    Result<GridRows> select(const QString& sql, const QVariantList& values) const;
    // Empties this till's rows of the sheet being computed (each till
    // computes its own).
    bool clearTill(QSqlQuery& clear) const;

    QSqlDatabase m_db;
};
