/*
 * Declares the reward entry dialog. It owns its RewardRegisterService and the staff list behind
 * both combo boxes; add and showRefusalAt work through the widget pointers.
 */
#pragma once

#include <QDialog>

#include "core/staff/reward_register_service.h"

class AppContext;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;

// "员工奖罚": one reward or punishment for an employee in service.
class StaffRewardsAndPunishment : public QDialog {
    Q_OBJECT

public:
    explicit StaffRewardsAndPunishment(AppContext& context, QWidget* parent = nullptr);

private:
    void add();
    void showRefusalAt(const Refusal& refusal);

    RewardRegisterService m_service;
    // Kept in the same order as the number and name boxes; add indexes it with the name box's
    // current index.
    QList<StaffMember> m_staff;

    QComboBox* m_number;
    QComboBox* m_name;
    QComboBox* m_kind;
    QLineEdit* m_amount;
    QLineEdit* m_remark;
    QDateEdit* m_date;
    QPushButton* m_add;
    QPushButton* m_return;
};
