#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include "core/common/decimal.h"

class QChart;
class QChartView;

// One row of bars: a name for the legend and one value per category.
struct BarSeriesData {
    QString name;
    QList<Decimal> values;
};

// A bar chart beside a list: categories along the bottom (months, member
// numbers, products), one coloured bar per series in each. The values are
// the list's exact amounts; only the drawing turns them into lengths.
class BarChart : public QWidget {
    Q_OBJECT

public:
    explicit BarChart(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    void setBars(const QStringList& categories, const QList<BarSeriesData>& series);
    void clear();

    // What is drawn, for tests.
    QStringList categories() const { return m_categories; }
    int seriesCount() const;
    QStringList seriesNames() const;
    QChart* chart() const;

private:
    QChartView* m_view;
    QStringList m_categories;
};
