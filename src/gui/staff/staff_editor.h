#pragma once

#include <QDialog>

class AppContext;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "员工信息": the entry form of one employee, adding (no document number
// given) or editing the row with that document number.
class StaffEditor : public QDialog {
    Q_OBJECT

public:
    StaffEditor(AppContext& context, QString uid, QWidget* parent = nullptr);

private:
    void load();
    void save();
    QWidget* fieldWidget(int field) const;

    AppContext& m_context;
    QString m_uid;  // empty: add mode
    QLineEdit* m_number;
    QLineEdit* m_name;
    QComboBox* m_department;
    QComboBox* m_duty;
    QComboBox* m_sex;
    QDateEdit* m_birth;
    QLineEdit* m_uidEdit;
    QLineEdit* m_phone;
    QLineEdit* m_address;
    QLineEdit* m_salary;
    QDateEdit* m_induction;
    QLineEdit* m_notes;
    QPushButton* m_save;
};
