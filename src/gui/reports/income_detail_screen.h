#pragma once

#include <QDialog>

class AppContext;
class DataGrid;
class QDateEdit;

// "收支项目明细表": the records of a period; queried at once on opening.
class IncomeAndExpenseItemsList : public QDialog {
    Q_OBJECT

public:
    explicit IncomeAndExpenseItemsList(AppContext& context, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

private:
    void query();

    AppContext& m_context;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    DataGrid* m_grid = nullptr;
};
