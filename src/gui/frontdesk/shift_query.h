#pragma once

#include <QDialog>

class AppContext;
class ConsumptionQueryBar;
class DataGrid;

// "班次查询": the shift rows handed over in a date range, or the one of a
// serial.
class ShiftQuery : public QDialog {
    Q_OBJECT

public:
    explicit ShiftQuery(AppContext& context, QWidget* parent = nullptr);

private:
    void list();

    AppContext& m_context;
    ConsumptionQueryBar* m_bar;
    DataGrid* m_grid;
};
