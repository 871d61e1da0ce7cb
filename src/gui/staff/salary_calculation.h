#pragma once

#include <QDialog>

#include "core/staff/salary_sheet_service.h"

class AppContext;
class DataGrid;
class QGroupBox;
class QPushButton;
class SalaryMonthPicker;

// "月薪核算": the salary sheet of a month computed from the register, saved
// as history.
class MonthlySalaryCalculation : public QDialog {
    Q_OBJECT

public:
    explicit MonthlySalaryCalculation(AppContext& context, QWidget* parent = nullptr);

private:
    void generate();
    void save();
    void openHistory();

    AppContext& m_context;
    SalarySheetService m_service;

    SalaryMonthPicker* m_month;
    QPushButton* m_generate;
    QPushButton* m_save;
    QPushButton* m_history;
    QPushButton* m_exit;
    QGroupBox* m_group;
    DataGrid* m_grid;
};
