/*
 * Declares the dialog that edits a SystemConfigurationSettings through four built sections:
 * reminders, card device, receipt printing and text messages. fill writes a settings value into
 * the widgets, and collect reads the widgets back into a new value. save and done are the dialog's
 * exits. A refused save goes through refuse, which points at the offending field.
 */
#pragma once

#include <QDialog>

#include "core/shell/system_configuration_service.h"

class AppContext;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;

// "系统参数配置": reminders, card device, receipt printing and text-message
// notices, all kept in Sysconfig.ini.
class SystemConfiguration : public QDialog {
    Q_OBJECT

public:
    explicit SystemConfiguration(AppContext& context, QWidget* parent = nullptr);

    void done(int result) override;

private:
    // One reminder line: a tick box that switches it on and a number field beside it, laid out by
    // addReminder between the before and after captions.
    struct ReminderRow {
        QCheckBox* check;
        QLineEdit* number;
    };
    // One text-message line per kind of transaction: whether to send, a mode and its info text,
    // built by addSmsRow.
    struct SmsRow {
        QCheckBox* send;
        QComboBox* mode;
        QLineEdit* info;
    };

    QWidget* buildReminders();
    QWidget* buildDevice();
    QWidget* buildPrinting();
    QWidget* buildMessages();
    ReminderRow addReminder(QGridLayout* grid, int row, const QString& name, const QString& caption,
                            const QString& before, const QString& after);
    SmsRow addSmsRow(QGridLayout* grid, int row, const QString& name, const QString& caption);

    void fill(const SystemConfigurationSettings& settings);
    SystemConfigurationSettings collect() const;
    void save();
    // Shows why the save did not happen and focuses the field named.
    void refuse(const Refusal& refusal);
    void editTemplate();
    void openSmsAccount();

    AppContext& m_context;
    // Brace-initialised, so each row's pointers stay null until the build methods fill them.
    ReminderRow m_birthday{};
    ReminderRow m_balance{};
    ReminderRow m_time{};
    ReminderRow m_valid{};
    QComboBox* m_readDevice = nullptr;
    QComboBox* m_printer = nullptr;
    QComboBox* m_isPrint = nullptr;
    QLineEdit* m_footnote1 = nullptr;
    QLineEdit* m_footnote2 = nullptr;
    QCheckBox* m_printAdding = nullptr;
    QCheckBox* m_printPrepaid = nullptr;
    QCheckBox* m_printSpending = nullptr;
    QLineEdit* m_addingCopies = nullptr;
    QLineEdit* m_prepaidCopies = nullptr;
    QLineEdit* m_spendingCopies = nullptr;
    SmsRow m_spendingSms{};
    SmsRow m_addingSms{};
    SmsRow m_prepaidSms{};
    QCheckBox* m_autoClose = nullptr;
    QPushButton* m_save = nullptr;
};
