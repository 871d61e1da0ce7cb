/*
 * Wraps a QChartView in a margin-free widget and rebuilds its chart on every setBars call. The
 * chart holds one QBarSeries with one QBarSet per series, a category axis along the bottom and a
 * value axis on the left. The value range is derived from the data. The test accessors read back
 * what setBars left in the chart.
 */
#include "gui/widgets/bar_chart.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

BarChart::BarChart(QWidget* parent) : QWidget(parent), m_view(new QChartView(this))
{
    setObjectName(QStringLiteral("barChart"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->chart()->legend()->setAlignment(Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

void BarChart::setTitle(const QString& title)
{
    m_view->chart()->setTitle(title);
}

// Series removed by removeAllSeries are deleted by the chart, but removed axes come back to the
// caller, so each is deleted here to avoid piling up axes over repeated setBars calls.
void BarChart::clear()
{
    QChart* chart = m_view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    m_categories.clear();
}

// Starts from clear(), so each call replaces the whole chart rather than adding to it.
void BarChart::setBars(const QStringList& categories, const QList<BarSeriesData>& series)
{
    clear();
    m_categories = categories;
    auto* bars = new QBarSeries;
    for (const BarSeriesData& data : series) {
        auto* set = new QBarSet(data.name);
        for (const Decimal& value : data.values) {
            // Lengths only: the amounts themselves stay in the list.
            *set << value.toDouble();
        }
        bars->append(set);
    }
    QChart* chart = m_view->chart();
    chart->addSeries(bars);
    auto* axisX = new QBarCategoryAxis;
    axisX->append(categories);
    chart->addAxis(axisX, Qt::AlignBottom);
    bars->attachAxis(axisX);
    // The value range is set from the data: a year without activity gives
    // only zeros, and nice numbers over an empty range come out as NaN.
    double low = 0;
    double high = 0;
    for (const BarSeriesData& data : series) {
        for (const Decimal& value : data.values) {
            low = std::min(low, value.toDouble());
            high = std::max(high, value.toDouble());
        }
    }
    if (high <= low) {
        high = low + 1;
    }
    auto* axisY = new QValueAxis;
    axisY->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(axisY, Qt::AlignLeft);
    bars->attachAxis(axisY);
    axisY->setRange(low, high);
    axisY->applyNiceNumbers();
    // A single series needs no legend, since the title already names it.
    chart->legend()->setVisible(series.size() > 1);
}

int BarChart::seriesCount() const
{
    // setBars adds exactly one QBarSeries, so the first series is the bar series when any exists.
    const QList<QAbstractSeries*> all = m_view->chart()->series();
    if (all.isEmpty()) {
        return 0;
    }
    return static_cast<int>(static_cast<QBarSeries*>(all.first())->count());
}

QStringList BarChart::seriesNames() const
{
    QStringList names;
    const QList<QAbstractSeries*> all = m_view->chart()->series();
    if (!all.isEmpty()) {
        for (const QBarSet* set : static_cast<QBarSeries*>(all.first())->barSets()) {
            names << set->label();
        }
    }
    return names;
}

QChart* BarChart::chart() const
{
    return m_view->chart();
}
