/*
 * Declares the count recharge way dialog, an EntryListDialog filled by RechargeWayService,
 * together with the three edits of its entry panel.
 */
#pragma once

#include "core/members/recharge_way_service.h"
#include "gui/widgets/entry_list_dialog.h"

class AppContext;
class QLineEdit;

// "会员计次充值方式": the count recharge packages and their entry panel.
class MemberTimeRechargeWay : public EntryListDialog {
    Q_OBJECT

public:
    // Client heights passed to finishLayout: the first applies without the entry panel, the second
    // with the panel shown.
    static constexpr int ClientHeight = 263;
    static constexpr int ClientHeightWithPanel = 339;

    explicit MemberTimeRechargeWay(AppContext& context, QWidget* parent = nullptr);

private:
    void reload() override;
    void startEntry() override;
    void addEntry() override;
    void removeEntry() override;

    RechargeWayService m_service;
    QLineEdit* m_amountEdit = nullptr;
    QLineEdit* m_timesEdit = nullptr;
    QLineEdit* m_descriptionEdit = nullptr;
};
