/*
 * Declares the points settings dialog: one widget for each PointsSettings field, the conversions
 * between them, and done, overridden so the auto-close box is stored on every close.
 */
#pragma once

#include <QDialog>

#include "core/points/points_settings_service.h"

class AppContext;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "积分设置": the points switches, where points are earned and the three
// rates, kept in [Points] of Sysconfig.ini.
class MemberPoints : public QDialog {
    Q_OBJECT

public:
    explicit MemberPoints(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

private:
    void showSettings(const PointsSettings& settings);
    PointsSettings typedSettings() const;
    void showRecordWord();
    void save();
    // Finds the edit that gets focus when a save refusal names a field.
    QLineEdit* valueEdit(PointsSettingsService::Field field) const;

    AppContext& m_context;

    QCheckBox* m_start;
    QCheckBox* m_cashOn;
    QCheckBox* m_giftOn;
    QCheckBox* m_usesOn;
    QRadioButton* m_onDeposit;
    QRadioButton* m_onPurchase;
    QLabel* m_recordWord;
    QLineEdit* m_recordYuan;
    QLineEdit* m_recordPoint;
    QLineEdit* m_cashedYuan;
    QLineEdit* m_cashedPoint;
    QLineEdit* m_timeYuan;
    QLineEdit* m_timePoint;
    QPushButton* m_save;
    QPushButton* m_return;
    QCheckBox* m_autoClose;
};
