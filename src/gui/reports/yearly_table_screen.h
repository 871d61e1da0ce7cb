#pragma once

#include <QDialog>

#include "core/reports/yearly_tables.h"

class AppContext;
class BarChart;
class DataGrid;
class QGroupBox;
class YearQueryBar;

// "营业年消费明细表" and "营业年计次消费明细表": a year's months side by side
// as a list and as bars. The grid stays empty until the first query;
// closing the screen empties its scratch table.
class YearlyTableScreen : public QDialog {
    Q_OBJECT

public:
    YearlyTableScreen(AppContext& context, YearlyTables::Kind kind, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    BarChart* chart() const { return m_chart; }

    void done(int result) override;

private:
    void query();
    void showChart(const GridRows& rows);

    AppContext& m_context;
    YearlyTables::Kind m_kind;
    YearQueryBar* m_bar = nullptr;
    QGroupBox* m_frame = nullptr;
    DataGrid* m_grid = nullptr;
    BarChart* m_chart = nullptr;
};
