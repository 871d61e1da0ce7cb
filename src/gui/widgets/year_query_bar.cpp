/*
 * Builds the year row. The year lives only as the field's text and is clamped to m_first..m_last
 * on every read and write, so setYearRange just writes back the clamped current year. The previous
 * and next buttons step by one and emit queryRequested. The query and exit buttons forward their
 * clicks as signals.
 */
#include "gui/widgets/year_query_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <limits>

#include "gui/widgets/named.h"

YearQueryBar::YearQueryBar(QWidget* parent)
    : QWidget(parent),
      m_first(std::numeric_limits<int>::min()),
      m_last(std::numeric_limits<int>::max())
{
    m_year = named(new QLineEdit(this), "yearLineEdit");
    m_year->setReadOnly(true);
    m_year->setMaximumWidth(80);
    auto* previous = named(new QPushButton(QStringLiteral("上一年"), this), "previousPushButton");
    auto* next = named(new QPushButton(QStringLiteral("下一年"), this), "nextPushButton");
    auto* query = named(new QPushButton(QStringLiteral("查  询(&Q)"), this), "queryPushButton");
    auto* quit = named(new QPushButton(QStringLiteral("退  出(&E)"), this), "exitPushButton");
    // With autoDefault off, these buttons do not take over Enter when focused, so Enter stays with
    // the query button.
    for (QPushButton* button : {previous, next, quit}) {
        button->setAutoDefault(false);
    }
    // Default within the dialog that holds the bar: Enter queries.
    query->setDefault(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("年份："), this));
    layout->addWidget(m_year);
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addStretch();
    layout->addWidget(query);
    layout->addWidget(quit);

    connect(query, &QPushButton::clicked, this, &YearQueryBar::queryRequested);
    connect(quit, &QPushButton::clicked, this, &YearQueryBar::exitRequested);
    connect(previous, &QPushButton::clicked, this, [this] { stepYear(-1); });
    connect(next, &QPushButton::clicked, this, [this] { stepYear(1); });
}

int YearQueryBar::year() const
{
    // An empty or non-numeric field reads as 0, which is then clamped into the range.
    return std::clamp(m_year->text().toInt(), m_first, m_last);
}

void YearQueryBar::setYear(int year)
{
    m_year->setText(QString::number(std::clamp(year, m_first, m_last)));
}

void YearQueryBar::setYearRange(int first, int last)
{
    m_first = first;
    // A last below first is raised to first, so the range is never empty: (2020, 2018) allows only
    // 2020.
    m_last = std::max(first, last);
    setYear(year());
}

void YearQueryBar::stepYear(int years)
{
    // In 64 bits, so a step at the end of an open range cannot overflow.
    const qint64 moved = qint64(year()) + years;
    setYear(int(std::clamp<qint64>(moved, m_first, m_last)));
    emit queryRequested();
}
