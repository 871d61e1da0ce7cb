#pragma once

#include <QDate>

class QDateEdit;
class QWidget;

// The "from … to" pair of the date-range query rows.
struct DateRangeEdits {
    QDateEdit* from;
    QDateEdit* to;
};

// Makes "fromDateEdit" and "toDateEdit": calendar pop-ups showing
// yyyy/MM/dd, set from three months before today to today. The caller
// lays them out with its own label.
DateRangeEdits makeDateRangeEdits(QWidget* parent, QDate today);
