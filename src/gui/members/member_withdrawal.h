/*
 * Declares the withdrawal dialog, which ties a member lookup panel, an amount box and an optional
 * password row to a WithdrawalService. done() is overridden to store the auto-close choice,
 * showEvent to start card reading once, and eventFilter to screen the keys typed into the amount
 * box.
 */
#pragma once

#include <QDialog>

#include "core/members/withdrawal_service.h"

class AppContext;
class MemberLookupPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct MemberRecord;

// "会员提现": money paid out of a member's balance, behind the member's
// password when there is one.
class MemberWithdrawal : public QDialog {
    Q_OBJECT

public:
    explicit MemberWithdrawal(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memberLoaded(const MemberRecord& member);
    void memberCleared();
    void setPasswordShown(bool shown);
    void runWithdrawal();
    void showRefusalAt(const Refusal& refusal);
    void finish();

    AppContext& m_context;
    WithdrawalService m_service;
    // Set on the first show so that auto reading starts only once.
    bool m_opened = false;

    MemberLookupPanel* m_panel;
    QLineEdit* m_amount;
    QLabel* m_passwordLabel;
    QLineEdit* m_password;
    QPushButton* m_withdraw;
    QPushButton* m_return;
    QCheckBox* m_autoClose;
};
