/*
 * Loads and saves the system parameters screen through a Sysconfig taken from the context for each
 * call. Two tables, Reminders and SmsRows, pair each row's keys with a member pointer into the
 * settings, so load and save walk the same rows in the same order. Load reads each key with this
 * screen's default and pulls the card device and receipt mode back into range. Save only sets keys
 * and writes them with one commit at the end. A bad reminder number commits what has been set so
 * far and then refuses.
 */
#include "core/shell/system_configuration_service.h"

#include <QRegularExpression>
#include <iterator>
#include <optional>

#include "core/shell/app_context.h"

namespace {

using SysconfigKeys::Key;
namespace Printer = SysconfigKeys::Printer;
namespace Remind = SysconfigKeys::RemindContent;
namespace SMS = SysconfigKeys::SMS;
using Settings = SystemConfigurationSettings;

// The card device and receipt mode lists each offer three choices (0, 1, 2); inRange sends a
// stored value outside them to the fallback.
constexpr int DeviceCount = 3;
constexpr int IsPrintCount = 3;

// One reminder row: its on/off key, its number key, the text shown when that key is unset, where
// the row lives in the settings, and the field to focus when its number is bad.
struct ReminderKeys {
    Key enabled;
    Key number;
    const char* defaultNumber;
    Settings::Reminder Settings::*member;
    SystemConfigurationService::Field field;
};

// In the order of the screen, which is the order they are checked.
const ReminderKeys Reminders[] = {
    {Remind::MemberBirthday, Remind::BirthdayCondition, "30", &Settings::birthday,
     SystemConfigurationService::Field::BirthdayNumber},
    {Remind::MemberBalance, Remind::BalanceCondition, "50", &Settings::balance,
     SystemConfigurationService::Field::BalanceNumber},
    {Remind::MemberTime, Remind::TimeCondition, "5", &Settings::time,
     SystemConfigurationService::Field::TimeNumber},
    {Remind::MemberValid, Remind::ValidCondition, "30", &Settings::valid,
     SystemConfigurationService::Field::ValidNumber},
};

// One text-message row: its send flag, mode and message keys, and its place in the settings.
struct SmsRowKeys {
    Key send;
    Key mode;
    Key info;
    Settings::SmsRow Settings::*member;
};

const SmsRowKeys SmsRows[] = {
    {SMS::SpendingSend, SMS::SpendingMode, SMS::SpendingInfo, &Settings::spendingSms},
    {SMS::AddingSend, SMS::AddingMode, SMS::AddingInfo, &Settings::addingSms},
    {SMS::PrepaidSend, SMS::PrepaidMode, SMS::PrepaidInfo, &Settings::prepaidSms},
};

// For example, inRange(5, 3, 1) gives 1, inRange(-1, 3, 1) gives 1, and inRange(2, 3, 1) gives 2.
int inRange(int value, int count, int fallback)
{
    return value >= 0 && value < count ? value : fallback;
}

// Only plain digits get past the pattern, so "-5", " 5", "2.5" and "" all fail. A run of digits
// too long for an int, such as "99999999999", fails at toInt.
std::optional<int> reminderNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (!digits.match(text).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// Waits for the operator (a negative time-out): a failed save must not
// pass by like the timed "保存成功!".
Refusal writeError(const Sysconfig& config)
{
    return {Refusal::Kind::Error, QStringLiteral("配置保存失败：%1").arg(config.lastError()),
            Refusal::NoField, Refusal::Untimed};
}

}  // namespace

QString SystemConfigurationService::printingMessage()
{
    return QStringLiteral("启用小票打印功能请最低选择一个打印项目!");
}

SystemConfigurationService::SystemConfigurationService(AppContext& context) : m_context(context) {}

SystemConfigurationSettings SystemConfigurationService::load() const
{
    // The service keeps no configuration of its own, so each load reads the file as it is at that
    // moment.
    const Sysconfig config = m_context.sysconfig();
    Settings s;
    // The reminder numbers are shown as stored, without checking them; an unset number shows the
    // table's default, for example "30" for birthdays.
    for (const ReminderKeys& r : Reminders) {
        (s.*r.member).enabled = config.readBool(r.enabled, false);
        (s.*r.member).number = config.readString(r.number, QString::fromLatin1(r.defaultNumber));
    }
    // This screen's own default is the magnetic reader, though the main
    // window takes a missing key as no reader at all.
    s.readDevice = inRange(config.readInteger(SysconfigKeys::UserConfiguration::ReadDevice, 1),
                           DeviceCount, 1);

    s.printer = config.readString(Printer::SetPrint);
    // A stored mode outside 0..2, for example 7, reads as NoReceipts (2).
    s.isPrint = inRange(config.readInteger(Printer::IsPrint, Settings::NoReceipts), IsPrintCount,
                        Settings::NoReceipts);
    s.footnote1 = config.readString(Printer::PrintAD1);
    s.footnote2 = config.readString(Printer::PrintAD2);
    s.printSpending = config.readBool(Printer::Spending, false);
    s.printPrepaid = config.readBool(Printer::Prepaid, false);
    s.printAdding = config.readBool(Printer::Adding, false);
    // The copy counts stay text, as the screen holds them; an unset count reads as "1".
    s.spendingCopies = config.readString(Printer::SpendingCopies, QStringLiteral("1"));
    s.prepaidCopies = config.readString(Printer::PrepaidCopies, QStringLiteral("1"));
    s.addingCopies = config.readString(Printer::AddingCopies, QStringLiteral("1"));

    for (const SmsRowKeys& r : SmsRows) {
        (s.*r.member).send = config.readBool(r.send, false);
        // Any mode but 0 sends at once.
        (s.*r.member).mode = config.readInteger(r.mode, 0) == 0 ? 0 : 1;
        (s.*r.member).info = config.readString(r.info);
    }
    s.autoClose = config.readBool(SysconfigKeys::FormAutoClose::SystemConfiguration, true);
    return s;
}

// For example, isPrint 0 with no receipt kind ticked gives true, while isPrint NoReceipts with
// none ticked gives false, because nothing is printed anyway.
bool SystemConfigurationService::skipsPrinting(const Settings& s)
{
    const bool anyReceipt = s.printAdding || s.printPrepaid || s.printSpending;
    return s.isPrint != Settings::NoReceipts && !anyReceipt;
}

Result<SystemConfigurationService::Saved> SystemConfigurationService::save(const Settings& s) const
{
    Saved saved;
    Sysconfig config = m_context.sysconfig();

    // When printing is skipped, all ten printing keys keep their stored values, but the card
    // device below is still set.
    if (skipsPrinting(s)) {
        saved.printingSkipped = true;
    } else {
        config.setString(Printer::SetPrint, s.printer);
        config.setInteger(Printer::IsPrint, s.isPrint);
        config.setString(Printer::PrintAD1, s.footnote1);
        config.setString(Printer::PrintAD2, s.footnote2);
        config.setBool(Printer::Spending, s.printSpending);
        config.setString(Printer::SpendingCopies, s.spendingCopies);
        config.setBool(Printer::Prepaid, s.printPrepaid);
        config.setString(Printer::PrepaidCopies, s.prepaidCopies);
        config.setBool(Printer::Adding, s.printAdding);
        config.setString(Printer::AddingCopies, s.addingCopies);
    }
    // Stored as given; only load checks the range of this value.
    config.setInteger(SysconfigKeys::UserConfiguration::ReadDevice, s.readDevice);

    // All four numbers are checked before any is set: a bad one leaves the
    // stored reminders whole, while printing and the card device, which come
    // first on the screen, are still stored.
    int numbers[std::size(Reminders)] = {};
    for (std::size_t i = 0; i < std::size(Reminders); ++i) {
        const std::optional<int> number = reminderNumber((s.*Reminders[i].member).number);
        if (!number) {
            // The printing and card device values set above still reach the file before the
            // refusal. If that write fails, the write error is returned instead of the refusal.
            if (!config.commit()) {
                return writeError(config);
            }
            // The field belongs to the first bad number in screen order: birthday, balance, time,
            // then valid.
            return Refusal::refused(QStringLiteral("提醒条件必须是整数，请重新输入!"),
                                    Reminders[i].field);
        }
        numbers[i] = *number;
    }
    // The parsed ints are stored, not the typed text, so "007" is written as 7.
    for (std::size_t i = 0; i < std::size(Reminders); ++i) {
        config.setBool(Reminders[i].enabled, (s.*Reminders[i].member).enabled);
        config.setInteger(Reminders[i].number, numbers[i]);
    }

    for (const SmsRowKeys& r : SmsRows) {
        const Settings::SmsRow& row = s.*r.member;
        config.setBool(r.send, row.send);
        config.setInteger(r.mode, row.mode);
        config.setString(r.info, row.info);
    }
    // Everything this save set is written at once here. If the write fails, the file keeps its
    // earlier content.
    if (!config.commit()) {
        return writeError(config);
    }
    return saved;
}

Result<> SystemConfigurationService::saveAutoClose(bool autoClose) const
{
    Sysconfig config = m_context.sysconfig();
    // writeBool commits on its own, without touching the other keys this screen saves.
    if (!config.writeBool(SysconfigKeys::FormAutoClose::SystemConfiguration, autoClose)) {
        return writeError(config);
    }
    return {};
}
