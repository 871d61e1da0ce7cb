/*
 * Builds a one-line year-and-month selector: a read-only year field changed only by the previous
 * and next-year buttons, and a combo of months 1 to 12. month() reads the year text as a number
 * and adds one to the combo index. setMonth writes the two values back the other way, and the
 * constructor starts the selector at the given date's year and month.
 */
#include "gui/staff/salary_month_picker.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

SalaryMonthPicker::SalaryMonthPicker(QDate today, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("monthPicker"));
    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("yearLineEdit"));
    m_year->setReadOnly(true);
    // Four characters match the 1000 to 9999 range that stepYear keeps.
    m_year->setMaxLength(4);
    m_previous = new QPushButton(QStringLiteral("上一年"), this);
    m_previous->setObjectName(QStringLiteral("previousYearPushButton"));
    m_next = new QPushButton(QStringLiteral("下一年"), this);
    m_next->setObjectName(QStringLiteral("nextYearPushButton"));
    for (QPushButton* button : {m_previous, m_next}) {
        button->setAutoDefault(false);
    }
    m_month = new QComboBox(this);
    m_month->setObjectName(QStringLiteral("monthComboBox"));
    for (int month = 1; month <= 12; ++month) {
        m_month->addItem(QString::number(month));
    }

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("月份："), this));
    row->addWidget(m_year);
    row->addWidget(m_previous);
    row->addWidget(m_next);
    row->addWidget(m_month);
    row->addWidget(new QLabel(QStringLiteral("月"), this));
    row->addStretch();

    // Each button steps the year by one in its direction.
    connect(m_previous, &QPushButton::clicked, this, [this] { stepYear(-1); });
    connect(m_next, &QPushButton::clicked, this, [this] { stepYear(1); });
    setMonth({today.year(), today.month()});
}

SalaryMonth SalaryMonthPicker::month() const
{
    // Index 0 holds month 1, so index 11 gives month 12.
    return {m_year->text().toInt(), m_month->currentIndex() + 1};
}

void SalaryMonthPicker::setMonth(const SalaryMonth& month)
{
    m_year->setText(QString::number(month.year));
    m_month->setCurrentIndex(month.month - 1);
}

void SalaryMonthPicker::stepYear(int by)
{
    const int year = m_year->text().toInt() + by;
    // A step that would leave four digits is ignored; for example 9999 + 1 keeps 9999 and 1000 - 1
    // keeps 1000.
    if (year >= 1000 && year <= 9999) {
        m_year->setText(QString::number(year));
    }
}
