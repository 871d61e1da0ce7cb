#pragma once

#include <QDialog>

#include "core/members/deposit_method_service.h"

class AppContext;
class DataGrid;
class QLineEdit;
class QPushButton;
class QWidget;

// "会员存款方式": the deposit bonus table and its entry panel.
class DepositMethods : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientHeight = 263;
    static constexpr int ClientHeightWithPanel = 320;

    explicit DepositMethods(AppContext& context, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void showPanel();
    void hidePanel();
    void addMethod();
    void removeMethod();

    DepositMethodService m_service;
    DataGrid* m_grid = nullptr;
    QWidget* m_panel = nullptr;
    QLineEdit* m_amountEdit = nullptr;
    QLineEdit* m_bonusEdit = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
