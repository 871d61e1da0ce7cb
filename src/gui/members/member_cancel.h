#pragma once

#include "gui/members/member_maintenance_dialog.h"

// "会员销卡": deletes a member whose stored balance and counts are 0.
class MemberCancel : public MemberMaintenanceDialog {
    Q_OBJECT

public:
    explicit MemberCancel(AppContext& context, QWidget* parent = nullptr);

protected:
    void memberLoaded(const MemberRecord& member) override;
    void memberNotFound() override;
    void clearInputs() override {}
    void runAction() override;
};
