#pragma once

#include <QDialog>

#include "core/reports/rankings.h"

class AppContext;
class BarChart;
class DataGrid;
class QDateEdit;

// One of the three rankings over a date range: the grid of the ranking's
// scratch table beside a chart of its first twenty. The grid stays empty
// until the first query; closing the screen empties the scratch table.
class RankingScreen : public QDialog {
    Q_OBJECT

public:
    RankingScreen(RankingKind kind, AppContext& context, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    BarChart* chart() const { return m_chart; }

    // Bars on the chart.
    static constexpr int ChartBars = 20;

public slots:
    void done(int result) override;

private:
    void query();
    void showChart();

    AppContext& m_context;
    Ranking m_ranking;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    DataGrid* m_grid = nullptr;
    BarChart* m_chart = nullptr;
};
