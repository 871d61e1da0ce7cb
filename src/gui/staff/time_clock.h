#pragma once

#include <QDialog>
#include <QList>

#include "core/staff/time_clock_service.h"

class AppContext;
class DataGrid;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

// "员工考勤": the time clock. The clock field shows the Clock's time from
// the start and every second after; a clocking takes its own moment from
// the Clock after the operator says Yes.
class TimeClock : public QDialog {
    Q_OBJECT

public:
    explicit TimeClock(AppContext& context, QWidget* parent = nullptr);

private:
    void tick();
    void shiftChosen(int index);
    void numberEntered();
    void clockNow();
    void clearPerson();
    void reloadOpenRows();

    AppContext& m_context;
    TimeClockService m_service;
    QList<ShiftRule> m_shifts;
    QLabel* m_clock;
    QComboBox* m_shift;
    QLabel* m_hours;
    QLineEdit* m_number;
    QLineEdit* m_name;
    QLineEdit* m_department;
    QLineEdit* m_duty;
    DataGrid* m_grid;
    QTimer* m_timer;
};
