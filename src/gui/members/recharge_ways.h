#pragma once

#include <QDialog>

#include "core/members/recharge_way_service.h"

class AppContext;
class DataGrid;
class QLineEdit;
class QPushButton;
class QWidget;

// "会员计次充值方式": the count recharge packages and their entry panel.
class MemberTimeRechargeWay : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientHeight = 263;
    static constexpr int ClientHeightWithPanel = 339;

    explicit MemberTimeRechargeWay(AppContext& context, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void showPanel();
    void hidePanel();
    void addWay();
    void removeWay();

    RechargeWayService m_service;
    DataGrid* m_grid = nullptr;
    QWidget* m_panel = nullptr;
    QLineEdit* m_amountEdit = nullptr;
    QLineEdit* m_timesEdit = nullptr;
    QLineEdit* m_descriptionEdit = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
