/*
 * Declares the member level dialog; its new-mode flag decides whether saving adds a level or
 * updates the selected one.
 */
#pragma once

#include <QDialog>

#include "core/members/member_level_service.h"

class AppContext;
class DataGrid;
class QLineEdit;
class QPushButton;

// "会员等级设置": the member levels and the discount their members carry.
class MemberLevelSetting : public QDialog {
    Q_OBJECT

public:
    explicit MemberLevelSetting(AppContext& context, QWidget* parent = nullptr);

    // Read-only view of the new-mode flag.
    bool isNewMode() const { return m_newMode; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void reload();
    void showCurrentLevel();
    void startNew();
    void cancel();
    void save();
    void removeLevel();
    void dropDiscountAboveOne();
    void focusField(MemberLevelService::Field field);

    MemberLevelService m_service;
    // Set by startNew and cleared by cancel. It chooses add over save and stops grid selection
    // from refilling the form.
    bool m_newMode = false;
    DataGrid* m_grid = nullptr;
    QLineEdit* m_codeEdit = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_discountEdit = nullptr;
    QPushButton* m_deleteButton = nullptr;
};
