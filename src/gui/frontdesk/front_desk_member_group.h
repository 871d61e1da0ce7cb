#pragma once

#include <QGroupBox>
#include <optional>

#include "core/members/member_lookup.h"

class PortraitBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The member half of the till ("  会员信息  "): the two modes, the lookup
// field with its buttons, and the displayed member read-only. It only
// shows; the panel decides what a lookup, a click or a mode change does.
class FrontDeskMemberGroup : public QGroupBox {
    Q_OBJECT

public:
    enum class Mode { Member, WalkIn };

    explicit FrontDeskMemberGroup(QWidget* parent = nullptr);

    Mode mode() const;
    // Sets the buttons only; no signal.
    void setMode(Mode mode);

    // A member is displayed exactly while "会员编号：" is not empty.
    bool isDisplayed() const;
    const std::optional<MemberRecord>& member() const { return m_member; }
    // `portrait`: the member's photo, or the stand-in picture's bytes.
    void display(const MemberRecord& member, const QByteArray& portrait);
    void clearDisplay();

    QLineEdit* lookupEdit() const { return m_lookup; }
    QString lookupText() const;
    void clearLookup();

signals:
    // The operator clicked a mode button.
    void modeClicked(FrontDeskMemberGroup::Mode mode);
    // "查询会员(&Q)" or Enter in the lookup field.
    void lookupRequested();
    void readCardRequested();
    void clearRequested();
    // The lookup field got the focus.
    void lookupEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* shown(const QString& name);

    std::optional<MemberRecord> m_member;
    QRadioButton* m_memberMode = nullptr;
    QRadioButton* m_walkInMode = nullptr;
    QLineEdit* m_lookup = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_balance = nullptr;
    QLineEdit* m_counts = nullptr;
    QLineEdit* m_sex = nullptr;
    QLineEdit* m_birthday = nullptr;
    QLineEdit* m_discount = nullptr;
    QLineEdit* m_points = nullptr;
    QLineEdit* m_level = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_phone = nullptr;
    QLineEdit* m_idNumber = nullptr;
    QLineEdit* m_cardType = nullptr;
    QLineEdit* m_activation = nullptr;
    QLineEdit* m_validUntil = nullptr;
    QLineEdit* m_remarks = nullptr;
    PortraitBox* m_portrait = nullptr;
};
