/*
 * Declares the points adjustment dialog. It holds its PointsAdjustmentService by value and uses
 * m_opened to start the panel's automatic reading once. Its buttons and auto-close box come from
 * the shared action bar.
 */
#pragma once

#include <QDialog>

#include "core/points/points_adjustment_service.h"

class AppContext;
class MemberLookupPanel;
class QCheckBox;
class QLineEdit;
class QPushButton;
struct MemberRecord;

// "会员积分修改/清零": sets the loaded member's points.
class PointSet : public QDialog {
    Q_OBJECT

public:
    explicit PointSet(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void memberLoaded(const MemberRecord& member);
    void runAdjustment();
    void finish();

    AppContext& m_context;
    PointsAdjustmentService m_service;
    bool m_opened = false;

    MemberLookupPanel* m_panel;
    QLineEdit* m_points;
    QPushButton* m_adjust;
    QPushButton* m_return;
    QCheckBox* m_autoClose;
};
