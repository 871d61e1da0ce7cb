#pragma once

#include <QDialog>

#include "core/points/gift_service.h"

class AppContext;
class DataGrid;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "礼品设置": the gifts points can be exchanged for, with their entry panel.
class PointProSet : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientHeight = 375;
    static constexpr int ClientHeightWithPanel = 481;

    explicit PointProSet(AppContext& context, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void showPanel();
    void hidePanel();
    void addGift();
    void removeGift();

    GiftService m_service;
    DataGrid* m_grid = nullptr;
    QGroupBox* m_panel = nullptr;
    QLineEdit* m_pid = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_quantity = nullptr;
    QLineEdit* m_points = nullptr;
    QLineEdit* m_explanation = nullptr;
    QPushButton* m_addButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
