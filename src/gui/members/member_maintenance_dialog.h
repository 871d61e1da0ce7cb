#pragma once

#include <QDialog>

#include "core/members/member_maintenance_service.h"
#include "core/shell/sysconfig_keys.h"

class AppContext;
class MemberLookupPanel;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
struct MemberRecord;

// The frame of the screens that act on one member: the lookup panel, the
// screen's own inputs, "自动关闭窗口", the action and "返  回 (&E)". After an
// operation has run the screen closes or clears, as the box says.
class MemberMaintenanceDialog : public QDialog {
    Q_OBJECT

public:
    void done(int result) override;

    // Opened from the member list: the member is looked up at once.
    void openMember(const QString& number);

protected:
    struct Setup {
        QString title;
        QString objectName;
        QString action;  // the action button's caption
        QString actionName;
        SysconfigKeys::Key autoCloseKey;
    };

    MemberMaintenanceDialog(AppContext& context, const Setup& setup, QWidget* parent);

    // Puts the screen's own group between the panel and the buttons and
    // clears the screen; subclasses call it at the end of their constructor.
    void finishLayout(QGroupBox* inputs);

    virtual void memberLoaded(const MemberRecord& member) = 0;
    virtual void memberNotFound() {}
    // Empties the screen's own inputs.
    virtual void clearInputs() = 0;
    virtual void runAction() = 0;

    void showEvent(QShowEvent* event) override;

    // The loaded member's number, empty when none.
    QString memberNumber() const;
    // Focuses and selects the member number field.
    void focusNumber();
    // Closes when "自动关闭窗口" is ticked, otherwise clears.
    void finish();

    AppContext& m_context;
    MemberMaintenanceService m_service;
    MemberLookupPanel* m_panel;
    QPushButton* m_action;

private:
    SysconfigKeys::Key m_autoCloseKey;
    bool m_opened = false;
    QPushButton* m_return;
    QCheckBox* m_autoClose;
};

// A line edit by objectName, for the screens' own inputs.
QLineEdit* maintenanceLineEdit(const QString& objectName, QWidget* parent);
