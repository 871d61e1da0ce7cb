#pragma once

#include <QDialog>

#include "core/points/points_redemption_service.h"

class AppContext;
class MemberLookupPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
struct MemberRecord;

// "会员积分返现" and "会员积分返次": a member's points spent in whole steps
// of the rate read when the screen opened, for money on the balance or for
// uses of a count card. The value shown follows the points as they are typed.
class PointsRedemption : public QDialog {
    Q_OBJECT

public:
    using Kind = PointsRedemptionService::Kind;

    PointsRedemption(AppContext& context, Kind kind, QWidget* parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void memberLoaded(const MemberRecord& member);
    void showPreview();
    void runRedemption();
    void showRefusalAt(const Refusal& refusal);
    // Closing with the auto-close box ticked, otherwise a clear.
    void finish();

    AppContext& m_context;
    PointsRedemptionService m_service;
    bool m_opened = false;

    MemberLookupPanel* m_panel;
    QLabel* m_note;
    QLineEdit* m_spent;
    QLineEdit* m_value;
    QPushButton* m_redeem;
    QPushButton* m_return;
    QCheckBox* m_autoClose;
};
