#pragma once

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QList>

#include "core/members/member_info_change_service.h"

class AppContext;
class MemberLookupPanel;
class PortraitBox;
class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QMenu;
class QPushButton;
class ScreenshotTool;

// "会员信息变更": a member's personal data, level, card type and portrait,
// saved together with the history row. Number, money, counts, points and
// the dates have their own screens; the dates go back as they were loaded.
class MemberInfoChangeScreen : public QDialog {
    Q_OBJECT

public:
    explicit MemberInfoChangeScreen(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

    MemberLookupPanel* panel() const { return m_panel; }
    QMenu* portraitMenu() const { return m_portraitMenu; }

public slots:
    void save();
    void clearAll();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void memberLoaded(const MemberRecord& member);
    void levelChosen(int index);
    void loadPicture();
    void takeScreenshot();
    void screenshotFinished(bool captured);
    void clearPicture();
    void showPicture(const QImage& picture);
    MemberInfoChange change() const;

    AppContext& m_context;
    MemberInfoChangeService m_service;
    QList<MemberLevelChoice> m_levels;
    // The portrait as it will be saved: JPEG bytes, or a screenshot not yet
    // made JPEG.
    QByteArray m_photo;
    QImage m_picture;
    bool m_opened = false;

    MemberLookupPanel* m_panel;
    QLineEdit* m_name;
    QComboBox* m_sex;
    QDateEdit* m_birthday;
    QLineEdit* m_phone;
    QLineEdit* m_idNumber;
    QLineEdit* m_email;
    QLineEdit* m_address;
    QLineEdit* m_remarks;
    PortraitBox* m_portrait;
    QMenu* m_portraitMenu;
    QAction* m_screenshotAction;
    QAction* m_loadAction;
    QAction* m_clearPictureAction;
    ScreenshotTool* m_screenshot;
    QLineEdit* m_number;
    QComboBox* m_level;
    QLineEdit* m_discount;
    QComboBox* m_cardType;
    QDateEdit* m_activation;
    QDateEdit* m_validUntil;
    QPushButton* m_saveButton;
    QPushButton* m_returnButton;
    QCheckBox* m_autoClose;
};
