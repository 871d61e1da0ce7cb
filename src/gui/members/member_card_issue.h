/*
 * Declares the member card issuing dialog. It owns its own CardIssueService and gathers its
 * personal and card widgets into a CardIssueInput through input(). It also holds a ScreenshotTool,
 * a QTimer for card reads and the photo as raw bytes in m_photo, beside the PortraitBox that shows
 * it. done and eventFilter are overridden from QDialog and QObject.
 */
#pragma once

#include <QDialog>

#include "core/members/card_issue_service.h"

class AppContext;
class PortraitBox;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTimer;
class ScreenshotTool;

// "会员发卡": a new member with its card, history row, card fee and photo.
// The screen collects the input; CardIssueService checks and writes it.
class AddMember : public QDialog {
    Q_OBJECT

public:
    explicit AddMember(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildPersonal();
    QWidget* buildCard();
    void fillLevels();
    void readCard();
    void pressF2();
    void cardFeeEdited(const QString& text);
    void loadPhoto();
    void portraitClicked();
    void screenshotFinished(bool captured);
    void issue();
    void reset();
    CardIssueInput input() const;
    // Maps a field named by CardIssueService to the widget on this screen that holds it.
    QWidget* fieldWidget(CardIssueService::Field field) const;

    AppContext& m_context;
    CardIssueService m_service;
    ScreenshotTool* m_screenshot;
    QTimer* m_readTimer;
    QByteArray m_photo;

    QLineEdit* m_name;
    QComboBox* m_sex;
    QLineEdit* m_phone;
    QLineEdit* m_email;
    QDateEdit* m_birthday;
    QLineEdit* m_idNumber;
    QLineEdit* m_address;
    QLineEdit* m_remark;
    PortraitBox* m_portrait;
    QPushButton* m_loadPhoto;
    QPushButton* m_clearPhoto;
    QLineEdit* m_memberNo;
    QPushButton* m_read;
    QComboBox* m_level;
    QComboBox* m_discount;
    QLineEdit* m_password;
    QComboBox* m_cardType;
    QLineEdit* m_cardFee;
    QDateEdit* m_activation;
    QDateEdit* m_validUntil;
    QCheckBox* m_autoClose;
    QPushButton* m_add;
    QPushButton* m_cancel;
    QPushButton* m_reset;
};
