#pragma once

#include <QDialog>

class AppContext;
class DataGrid;
class QGroupBox;
class YearQueryBar;

// "收支项目年报表": income and expense by month of one year. The grid stays
// empty until the first query.
class IncomeAndExpenseItemsSet : public QDialog {
    Q_OBJECT

public:
    explicit IncomeAndExpenseItemsSet(AppContext& context, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

private:
    void query();

    AppContext& m_context;
    YearQueryBar* m_bar = nullptr;
    QGroupBox* m_frame = nullptr;
    DataGrid* m_grid = nullptr;
};
