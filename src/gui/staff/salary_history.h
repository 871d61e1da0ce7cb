#pragma once

#include <QDialog>
#include <optional>

#include "core/staff/salary_sheet_service.h"

class AppContext;
class DataGrid;
class QPushButton;
class SalaryMonthPicker;

// "历史报表": the saved salary sheets of a month; deleting removes the month
// shown, whatever the selectors say by then.
class MonthlySalary : public QDialog {
    Q_OBJECT

public:
    explicit MonthlySalary(AppContext& context, QWidget* parent = nullptr);

private:
    void query();
    void showMonth(const SalaryMonth& month);
    void remove();

    SalarySheetService m_service;
    std::optional<SalaryMonth> m_shown;

    SalaryMonthPicker* m_month;
    QPushButton* m_query;
    QPushButton* m_delete;
    QPushButton* m_exit;
    DataGrid* m_grid;
};
