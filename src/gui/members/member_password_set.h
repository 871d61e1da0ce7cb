#pragma once

#include "gui/members/member_maintenance_dialog.h"

// "会员密码修改/清除": sets a member's password, or clears it when the new
// one is left empty. The old one is not asked for.
class MemberPasswordSet : public MemberMaintenanceDialog {
    Q_OBJECT

public:
    explicit MemberPasswordSet(AppContext& context, QWidget* parent = nullptr);

protected:
    void memberLoaded(const MemberRecord& member) override;
    void clearInputs() override;
    void runAction() override;

private:
    QLineEdit* m_password;
    QLineEdit* m_confirmation;
};
