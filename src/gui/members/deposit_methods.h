/*
 * Declares the deposit bonus dialog on top of EntryListDialog, overriding its four hooks. The two
 * client heights are handed to finishLayout, the larger one for when the entry panel is open.
 */
#pragma once

#include "core/members/deposit_method_service.h"
#include "gui/widgets/entry_list_dialog.h"

class AppContext;
class QLineEdit;

// "会员存款方式": the deposit bonus table and its entry panel.
class DepositMethods : public EntryListDialog {
    Q_OBJECT

public:
    static constexpr int ClientHeight = 263;
    static constexpr int ClientHeightWithPanel = 320;

    explicit DepositMethods(AppContext& context, QWidget* parent = nullptr);

private:
    void reload() override;
    void startEntry() override;
    void addEntry() override;
    void removeEntry() override;

    DepositMethodService m_service;
    QLineEdit* m_amountEdit = nullptr;
    QLineEdit* m_bonusEdit = nullptr;
};
