#pragma once

#include <QDialog>

class AppContext;
class DataGrid;

// "考勤设置": the shifts, with adding through "考勤规则" and deleting all but
// the last.
class AttendanceSettings : public QDialog {
    Q_OBJECT

public:
    explicit AttendanceSettings(AppContext& context, QWidget* parent = nullptr);

private:
    void reload();
    void removeSelected();

    AppContext& m_context;
    DataGrid* m_grid;
};
