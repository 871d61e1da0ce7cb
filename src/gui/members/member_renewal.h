#pragma once

#include "gui/members/member_maintenance_dialog.h"

// "会员有效期续期": moves a member's valid-until date on by whole months.
class MemberRenewal : public MemberMaintenanceDialog {
    Q_OBJECT

public:
    explicit MemberRenewal(AppContext& context, QWidget* parent = nullptr);

protected:
    void memberLoaded(const MemberRecord& member) override;
    void clearInputs() override;
    void runAction() override;

private:
    QLineEdit* m_months;
};
