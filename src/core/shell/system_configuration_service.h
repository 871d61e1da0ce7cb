#pragma once

#include <QString>

#include "core/common/result.h"

class AppContext;

// Everything the system parameters screen shows and saves, as the screen
// holds it: reminder numbers and copies are texts, as typed or stored.
struct SystemConfigurationSettings {
    struct Reminder {
        bool enabled = false;
        QString number;
    };
    struct SmsRow {
        bool send = false;
        int mode = 0;  // 0 "提醒发送", 1 "立即发送"
        QString info;
    };

    static constexpr int NoReceipts = 2;  // IsPrint "不打印小票"

    Reminder birthday;
    Reminder balance;
    Reminder time;
    Reminder valid;

    int readDevice = 1;  // 0 none, 1 magnetic/ID reader, 2 IC card reader

    QString printer;
    int isPrint = NoReceipts;
    QString footnote1;
    QString footnote2;
    bool printAdding = false;
    bool printPrepaid = false;
    bool printSpending = false;
    QString addingCopies;
    QString prepaidCopies;
    QString spendingCopies;

    SmsRow spendingSms;
    SmsRow addingSms;
    SmsRow prepaidSms;

    bool autoClose = true;
};

// Load and save of "系统参数配置". The save runs in a fixed order: printing,
// card device, reminders, text messages; a bad reminder number stops it
// after the card device. What it stores reaches the file in one write.
class SystemConfigurationService {
public:
    enum class Field { BirthdayNumber, BalanceNumber, TimeNumber, ValidNumber };

    struct Saved {
        // Receipts are on but no receipt kind is ticked: the printing keys
        // were left alone (printingMessage() says so).
        bool printingSkipped = false;
    };

    static QString printingMessage();
    // True when a save of these settings leaves the printing keys alone.
    static bool skipsPrinting(const SystemConfigurationSettings& settings);

    explicit SystemConfigurationService(AppContext& context);

    SystemConfigurationSettings load() const;
    // Refused (with the reminder field to focus) for a bad reminder number,
    // after the printing and card device settings are stored; an error when
    // the file could not be written, and then nothing of this save is stored.
    Result<Saved> save(const SystemConfigurationSettings& settings) const;
    // The "自动关闭窗口" state.
    Result<> saveAutoClose(bool autoClose) const;

private:
    AppContext& m_context;
};
