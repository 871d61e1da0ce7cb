#pragma once

#include <QTimer>
#include <QWidget>
#include <optional>

#include "core/members/member_lookup.h"

class AppContext;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class PortraitBox;

// The member query every member, money and points screen starts from: the
// member number field with its query, clear and card buttons, and the
// member's values read-only below. The screen reacts to memberLoaded and
// memberCleared and calls reload() after it has changed the member.
class MemberLookupPanel : public QWidget {
    Q_OBJECT

public:
    static constexpr int AutoReadDelayMs = 500;

    explicit MemberLookupPanel(AppContext& context, QWidget* parent = nullptr);

    // The number change screen names its fields after the old card.
    void setNumberLabel(const QString& text);
    void setInfoTitle(const QString& title);
    // The withdrawal screen also shows the member's portrait.
    void setPortraitShown(bool shown);
    // The points screens show "会员积分：" too.
    void setPointsShown(bool shown);

    // Loaded while the read-only member number is not empty.
    bool isLoaded() const;
    const std::optional<MemberRecord>& member() const { return m_member; }
    QString typedNumber() const;
    QLineEdit* numberEdit() const { return m_numberEdit; }

    // With a card reader configured, the read dialog opens by itself half a
    // second later; the screen calls this when it is shown.
    void startAutoRead();
    bool isAutoReadPending() const { return m_autoRead.isActive(); }
    bool hasCardReader() const;

public slots:
    // Looks up the typed number.
    void query();
    // Empties the member's values, then focuses and selects the number.
    void clear();
    // Reads the loaded member afresh from the store (after an operation).
    void reload();
    // "读IC卡(F2)": the read dialog, then the query; nothing without a reader.
    void readCard();

signals:
    void memberLoaded(const MemberRecord& member);
    void memberCleared();
    // The typed number matched no member; the panel has told the operator
    // and cleared itself.
    void memberNotFound(const QString& number);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load(const QString& number, bool quietWhenGone);
    void fill(const MemberRecord& member);
    void emptyFields();
    void pressF2();
    QLineEdit* readOnlyEdit(const QString& objectName);

    AppContext& m_context;
    QTimer m_autoRead;
    std::optional<MemberRecord> m_member;

    QGroupBox* m_queryGroup;
    QLabel* m_numberLabel;
    QLineEdit* m_numberEdit;
    QPushButton* m_queryButton;
    QPushButton* m_clearButton;
    QPushButton* m_readCardButton;

    QGroupBox* m_infoGroup;
    QLineEdit* m_nameEdit;
    QLineEdit* m_sexEdit;
    QLineEdit* m_remarksEdit;
    QLineEdit* m_memberNumberEdit;
    QLineEdit* m_levelEdit;
    QDateEdit* m_activationEdit;
    QDateEdit* m_validUntilEdit;
    QLineEdit* m_cardTypeEdit;
    QLineEdit* m_balanceEdit;
    QLineEdit* m_countsEdit;
    QLabel* m_pointsLabel;
    QLineEdit* m_pointsEdit;
    QWidget* m_portraitColumn;
    PortraitBox* m_portrait;
};
