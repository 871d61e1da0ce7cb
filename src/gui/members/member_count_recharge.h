/*
 * Declares the count recharge dialog, which owns a CountRechargeService for quotes and recharges
 * and a RechargeWayService for the list of ways. showEvent and done are overridden to start
 * reading on the first show and to store the auto-close box on each close.
 */
#pragma once

#include <QDialog>
#include <QList>

#include "core/members/count_recharge_service.h"
#include "core/members/recharge_way_service.h"

class AppContext;
class MemberLookupPanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
struct CountRechargeReceipt;
struct MemberRecord;
struct MemberRecord;

// "会员计次充值": sells a package of uses to a count-card member. The
// package decides the uses and the money; the screen only shows them.
class MemberCountRecharge : public QDialog {
    Q_OBJECT

public:
    explicit MemberCountRecharge(AppContext& context, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void fillWays();
    void showQuote(int index);
    void onMemberLoaded(const MemberRecord& member);
    void recharge();
    void printReceipt(const CountRechargeReceipt& receipt);
    qint64 chosenWay() const;

    AppContext& m_context;
    CountRechargeService m_service;
    RechargeWayService m_ways;
    // Way ids in the same order as the entries of m_wayBox, so a combo index picks its id.
    QList<qint64> m_wayIds;
    // Set on the first show so later shows do not clear the panel again.
    bool m_opened = false;

    MemberLookupPanel* m_lookup;
    QComboBox* m_wayBox;
    QLineEdit* m_timesEdit;
    QLineEdit* m_amountEdit;
    QLineEdit* m_pointsEdit;
    QPushButton* m_rechargeButton;
    QPushButton* m_closeButton;
    QCheckBox* m_autoCloseBox;
};
