#pragma once

#include <QDialog>

#include "core/staff/reward_register_query.h"
#include "core/staff/reward_register_service.h"

class AppContext;
class DataGrid;
class QComboBox;
class QDateEdit;
class QPushButton;

// "奖罚明细": the register rows of a period, for one employee or all, and
// the selected row deleted.
class RewardsAndPunishmentList : public QDialog {
    Q_OBJECT

public:
    explicit RewardsAndPunishmentList(AppContext& context, QWidget* parent = nullptr);

private:
    void query();
    void remove();

    RewardRegisterQuery m_query;
    RewardRegisterService m_service;

    QDateEdit* m_from;
    QDateEdit* m_to;
    QComboBox* m_name;
    QPushButton* m_search;
    QPushButton* m_delete;
    QPushButton* m_return;
    DataGrid* m_grid;
};
