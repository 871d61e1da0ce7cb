#pragma once

#include <QDialog>

#include "core/members/deposit_service.h"

class AppContext;
class MemberLookupPanel;
class QCheckBox;
class QLineEdit;
class QPushButton;
struct MemberRecord;

// "会员存款": money onto a member's stored-value balance, with the bonus of
// the deposit methods and the points shown while the money is typed.
class MemberDeposit : public QDialog {
    Q_OBJECT

public:
    explicit MemberDeposit(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memberLoaded(const MemberRecord& member);
    void resetAmounts();
    void showPreview(const QString& text);
    void runDeposit();
    void showRefusalAt(const Refusal& refusal);

    AppContext& m_context;
    DepositService m_service;
    bool m_opened = false;

    MemberLookupPanel* m_panel;
    QLineEdit* m_received;
    QLineEdit* m_credited;
    QLineEdit* m_points;
    QPushButton* m_deposit;
    QPushButton* m_return;
    QCheckBox* m_autoClose;
};
