#pragma once

#include <QDialog>

class AppContext;
class DataGrid;
class QComboBox;
class QDateEdit;

// "考勤明细": the day rows of a date range, of everyone or of one name.
class AttendanceList : public QDialog {
    Q_OBJECT

public:
    explicit AttendanceList(AppContext& context, QWidget* parent = nullptr);

private:
    void query();

    AppContext& m_context;
    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_name;
    DataGrid* m_grid;
};
