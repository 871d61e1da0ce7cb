#pragma once

#include <QWidget>

class QLineEdit;

// The yearly screens' top row: "年份：" with a read-only year, "上一年" and
// "下一年" (each moves the year by one and asks for the query at once),
// "查  询(&Q)" (the dialog's default button) and "退  出(&E)". The year
// stays within the range given (by default any year).
class YearQueryBar : public QWidget {
    Q_OBJECT

public:
    explicit YearQueryBar(QWidget* parent = nullptr);

    int year() const;
    // Shows the year, moved back into the range first.
    void setYear(int year);
    // Keeps the year within first..last from now on.
    void setYearRange(int first, int last);

    // Moves the year by the given number of years (within the range) and
    // asks for the query; the year buttons call it with -1 and 1.
    void stepYear(int years);

signals:
    void queryRequested();
    void exitRequested();

private:
    QLineEdit* m_year = nullptr;
    int m_first;
    int m_last;
};
