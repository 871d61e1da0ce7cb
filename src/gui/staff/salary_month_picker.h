#pragma once

#include <QWidget>

#include "core/staff/salary_sheet_service.h"

class QComboBox;
class QLineEdit;
class QPushButton;

// "月份：" year (read-only, stepped by "上一年"/"下一年") and month "1".."12"
// followed by "月", starting at the current year and month.
class SalaryMonthPicker : public QWidget {
    Q_OBJECT

public:
    SalaryMonthPicker(QDate today, QWidget* parent = nullptr);

    SalaryMonth month() const;
    void setMonth(const SalaryMonth& month);

private:
    void stepYear(int by);

    QLineEdit* m_year;
    QComboBox* m_month;
    QPushButton* m_previous;
    QPushButton* m_next;
};
