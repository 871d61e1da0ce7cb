/*
 * Declares the add-shift dialog: the context used to build the service, and the four editors that
 * add reads into a ShiftForm.
 */
#pragma once

#include <QDialog>

class AppContext;
class QComboBox;
class QLineEdit;
class QTimeEdit;

// "考勤规则": adds one shift.
class AttendanceRule : public QDialog {
    Q_OBJECT

public:
    explicit AttendanceRule(AppContext& context, QWidget* parent = nullptr);

private:
    void add();

    AppContext& m_context;
    QComboBox* m_name;
    QTimeEdit* m_start;
    QTimeEdit* m_end;
    QLineEdit* m_penalty;
};
