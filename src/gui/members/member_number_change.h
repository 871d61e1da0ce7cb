#pragma once

#include "gui/members/member_maintenance_dialog.h"

// "会员编号变更" (menu "会员换卡"): gives a member a new number, for one when
// a card is replaced; its records follow. Its boxes are plain timed ones.
class MemberNumberChange : public MemberMaintenanceDialog {
    Q_OBJECT

public:
    explicit MemberNumberChange(AppContext& context, QWidget* parent = nullptr);

protected:
    void memberLoaded(const MemberRecord& member) override;
    void clearInputs() override;
    void runAction() override;

private:
    void claimCard();
    void tell(const Refusal& refusal);

    QLineEdit* m_newNumber;
    QPushButton* m_claimCard;
};
