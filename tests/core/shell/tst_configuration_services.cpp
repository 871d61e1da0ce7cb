/*
 * Drives SystemConfigurationService and UserConfigurationService against the sysconfig file of a
 * TempInstallation that init() builds and cleanup() drops, so each test starts from the shipped
 * file. Each test edits a settings struct, either from load() or default-constructed, calls
 * save(), then reads keys back through stored(). The system tests cover per-key storage, the
 * printing-skip rule, the reminder-number refusal that stops a save partway, and writes that fail.
 * The user tests cover the rule tying combined mode to the change window, and the five switches.
 */
#include <QDir>
#include <QFile>
#include <QTest>

#include "core/shell/system_configuration_service.h"
#include "core/shell/user_configuration_service.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
namespace Keys = SysconfigKeys;

// The services behind "系统参数配置" and "用户参数配置", on the real file of a
// temporary installation.
class TestConfigurationServices : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void systemSaveStoresEveryKey();
    void printingSkippedIsPartOfTheValue_data();
    void printingSkippedIsPartOfTheValue();
    void badReminderStoresOnlyWhatComesBefore_data();
    void badReminderStoresOnlyWhatComesBefore();
    void failedWriteIsAnErrorAndStoresNothing();

    void combinedModeNeedsTheChangeWindow_data();
    void combinedModeNeedsTheChangeWindow();
    void userSaveRefusesCombinedModeAlone();
    void userSaveStoresTheFiveSwitches();

private:
    QString stored(Keys::Key key)
    {
        const Sysconfig config = m_home->context().sysconfig();
        // A key the configuration does not contain comes back as "<absent>", so a key that was
        // never written compares as its own value and is not confused with an empty string.
        return config.contains(key) ? config.readString(key) : u"<absent>"_s;
    }
    // Makes every write fail: a file that is not UTF-8 text is never
    // written over.
    QByteArray spoilFile()
    {
        // The bytes are written raw, with no text encoding, so the file holds a value that is not
        // valid UTF-8; the returned copy lets the test compare the file byte for byte afterwards.
        const QByteArray gbk("[BasicConfiguration]\nUnitName=\xc9\xcc\xb5\xea\n");
        QFile file(m_home->context().installation().sysconfigPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            // An empty result tells the caller the file could not be opened; the test checks for
            // that before relying on the spoiled file.
            return {};
        }
        file.write(gbk);
        return gbk;
    }
    QByteArray fileBytes()
    {
        QFile file(m_home->context().installation().sysconfigPath());
        // Empty when the file cannot be opened, which can never equal the non-empty spoiled copy.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Recreated before each test function and each data row and destroyed after it, so no test
    // sees another's writes.
    std::unique_ptr<TempInstallation> m_home;
};

void TestConfigurationServices::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
}

void TestConfigurationServices::cleanup()
{
    m_home.reset();
}

void TestConfigurationServices::systemSaveStoresEveryKey()
{
    const SystemConfigurationService service(m_home->context());
    // Only a few fields are changed, yet keys the test never set, such as Adding, AddingCopies and
    // BalanceCondition, are still written with the values load() supplied.
    SystemConfigurationSettings s = service.load();
    s.readDevice = 2;
    s.isPrint = 1;
    s.printSpending = true;
    s.footnote1 = u"欢迎再次光临本店"_s;
    // Enabled with the number "7" as text; it is stored as MemberValid=1 and ValidCondition=7.
    s.valid = {true, u"7"_s};
    // The three members go to PrepaidSend, PrepaidMode and PrepaidInfo, with the & and #
    // placeholders stored verbatim.
    s.prepaidSms = {true, 1, u"存入&元, 余额#元"_s};

    const auto saved = service.save(s);
    QVERIFY(saved.ok());
    QVERIFY(!saved->printingSkipped);
    QCOMPARE(stored(Keys::UserConfiguration::ReadDevice), u"2"_s);
    QCOMPARE(stored(Keys::Printer::IsPrint), u"1"_s);
    QCOMPARE(stored(Keys::Printer::Spending), u"1"_s);
    QCOMPARE(stored(Keys::Printer::Adding), u"0"_s);
    QCOMPARE(stored(Keys::Printer::PrintAD1), u"欢迎再次光临本店"_s);
    QCOMPARE(stored(Keys::Printer::AddingCopies), u"1"_s);
    QCOMPARE(stored(Keys::RemindContent::MemberValid), u"1"_s);
    QCOMPARE(stored(Keys::RemindContent::ValidCondition), u"7"_s);
    QCOMPARE(stored(Keys::RemindContent::BalanceCondition), u"50"_s);
    QCOMPARE(stored(Keys::SMS::PrepaidSend), u"1"_s);
    QCOMPARE(stored(Keys::SMS::PrepaidMode), u"1"_s);
    QCOMPARE(stored(Keys::SMS::PrepaidInfo), u"存入&元, 余额#元"_s);
    // What the installation shipped is kept.
    QCOMPARE(stored(Keys::CardReader::Backend), u"pcsc"_s);

    // A second load() reads the stored text back into the struct, including reminder numbers,
    // which stay strings.
    const SystemConfigurationSettings again = service.load();
    QCOMPARE(again.readDevice, 2);
    QCOMPARE(again.valid.number, u"7"_s);
    QCOMPARE(again.prepaidSms.info, u"存入&元, 余额#元"_s);
}

void TestConfigurationServices::printingSkippedIsPartOfTheValue_data()
{
    QTest::addColumn<int>("isPrint");
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<bool>("skipped");

    // Skipping happens when printing is on (0 ask, 1 print at once) and no receipt kind is ticked;
    // with 2, never print, there is nothing to skip, and one ticked kind is enough to print.
    QTest::newRow("ask, none ticked") << 0 << false << true;
    QTest::newRow("print at once, none ticked") << 1 << false << true;
    QTest::newRow("never print, none ticked") << 2 << false << false;
    QTest::newRow("ask, one ticked") << 0 << true << false;
}

void TestConfigurationServices::printingSkippedIsPartOfTheValue()
{
    QFETCH(int, isPrint);
    QFETCH(bool, receipt);
    QFETCH(bool, skipped);

    const SystemConfigurationService service(m_home->context());
    SystemConfigurationSettings s = service.load();
    s.isPrint = isPrint;
    s.printAdding = receipt;
    s.footnote2 = u"谢谢"_s;
    // skipsPrinting is static, so the rule can be checked on the settings before save() applies
    // it.
    QCOMPARE(SystemConfigurationService::skipsPrinting(s), skipped);

    const auto saved = service.save(s);
    QVERIFY(saved.ok());
    QCOMPARE(saved->printingSkipped, skipped);
    // When printing is skipped, the printer keys, the footnote included, stay absent, yet save()
    // still reports ok.
    QCOMPARE(stored(Keys::Printer::IsPrint), skipped ? u"<absent>"_s : QString::number(isPrint));
    QCOMPARE(stored(Keys::Printer::PrintAD2), skipped ? u"<absent>"_s : u"谢谢"_s);
    // The rest of the save goes on.
    QCOMPARE(stored(Keys::UserConfiguration::ReadDevice), u"1"_s);
    // SpendingMode was never set here; its 0 shows that sections after the printer one were still
    // written.
    QCOMPARE(stored(Keys::SMS::SpendingMode), u"0"_s);
}

void TestConfigurationServices::badReminderStoresOnlyWhatComesBefore_data()
{
    QTest::addColumn<int>("bad");
    QTest::addColumn<QString>("text");

    using Field = SystemConfigurationService::Field;
    // The int value of each Field is used both as the index into reminders[] and as the expected
    // focus, so the enum must run birthday, balance, time, valid from 0.
    QTest::newRow("birthday empty") << int(Field::BirthdayNumber) << QString();
    QTest::newRow("balance with a unit") << int(Field::BalanceNumber) << u"50元"_s;
    QTest::newRow("counts negative") << int(Field::TimeNumber) << u"-5"_s;
    // Eleven digits exceed the int range, and this row expects the same refusal as text that is
    // not a number.
    QTest::newRow("validity too large") << int(Field::ValidNumber) << u"99999999999"_s;
}

void TestConfigurationServices::badReminderStoresOnlyWhatComesBefore()
{
    QFETCH(int, bad);
    QFETCH(QString, text);

    const SystemConfigurationService service(m_home->context());
    SystemConfigurationSettings s = service.load();
    // All four reminders are enabled, so the spoiled number is checked whichever reminder it
    // belongs to.
    SystemConfigurationSettings::Reminder* reminders[] = {&s.birthday, &s.balance, &s.time,
                                                          &s.valid};
    for (auto* reminder : reminders) {
        reminder->enabled = true;
    }
    reminders[bad]->number = text;
    // ReadDevice and AddingSend mark how far the save got: the device key, written before the
    // reminders, is stored; the SMS key after them is not.
    s.readDevice = 0;
    s.addingSms.send = true;

    const auto saved = service.save(s);
    QVERIFY(saved.isRefused());
    QCOMPARE(saved.refusal().message, u"提醒条件必须是整数，请重新输入!"_s);
    QCOMPARE(saved.refusal().focus, bad);
    // IsPrint still holds the loaded 2, written before the refusal stopped the save.
    QCOMPARE(stored(Keys::Printer::IsPrint), u"2"_s);
    QCOMPARE(stored(Keys::UserConfiguration::ReadDevice), u"0"_s);
    // MemberBirthday stays absent even when the bad number is another reminder's, so all reminder
    // numbers are checked before any reminder key is written.
    for (const auto key : {Keys::RemindContent::MemberBirthday, Keys::RemindContent::ValidCondition,
                           Keys::SMS::AddingSend}) {
        QCOMPARE(stored(key), u"<absent>"_s);
    }
}

void TestConfigurationServices::failedWriteIsAnErrorAndStoresNothing()
{
    const SystemConfigurationService service(m_home->context());
    SystemConfigurationSettings s = service.load();
    s.birthday.number.clear();  // stops after printing and device: still a write
    // Spoiled after load(), so the settings were read from the good file and only the writes meet
    // the bad one.
    const QByteArray before = spoilFile();
    QVERIFY(!before.isEmpty());

    // Although the birthday number is empty, this is an error and not a refusal: the printer and
    // device write comes first and fails, and its message carries the save-failure prefix.
    const auto refused = service.save(s);
    QVERIFY(refused.isError());
    QVERIFY(refused.refusal().message.startsWith(u"配置保存失败："_s));
    // With a valid number the save goes further but still fails, and the error names no field to
    // focus.
    s.birthday.number = u"30"_s;
    const auto failed = service.save(s);
    QVERIFY(failed.isError());
    QVERIFY(!failed.refusal().hasFocus());
    // saveAutoClose writes the same file, so it fails the same way.
    const auto autoClose = service.saveAutoClose(false);
    QVERIFY(autoClose.isError());

    UserConfigurationSettings user;
    user.showWindows = true;
    QVERIFY(UserConfigurationService(m_home->context()).save(user).isError());
    QVERIFY(UserConfigurationService(m_home->context()).saveAutoClose(true).isError());
    // After five failed writes, system and user alike, the file still holds exactly the spoiled
    // bytes.
    QCOMPARE(fileBytes(), before);
}

void TestConfigurationServices::combinedModeNeedsTheChangeWindow_data()
{
    QTest::addColumn<bool>("changeWindow");
    QTest::addColumn<bool>("combined");
    QTest::addColumn<bool>("combinedAfter");

    // combinedAfter is true only when both are set: withRules clears federationMode when
    // showWindows is off and leaves the other switches alone.
    QTest::newRow("window and combined") << true << true << true;
    QTest::newRow("window alone") << true << false << false;
    QTest::newRow("combined without window") << false << true << false;
    QTest::newRow("neither") << false << false << false;
}

void TestConfigurationServices::combinedModeNeedsTheChangeWindow()
{
    QFETCH(bool, changeWindow);
    QFETCH(bool, combined);
    QFETCH(bool, combinedAfter);

    UserConfigurationSettings s;
    s.showWindows = changeWindow;
    s.federationMode = combined;
    s.inventoryOverrun = true;
    // withRules is static and works on the struct alone, with no file involved.
    const UserConfigurationSettings after = UserConfigurationService::withRules(s);
    QCOMPARE(after.federationMode, combinedAfter);
    QCOMPARE(after.showWindows, changeWindow);
    QVERIFY(after.inventoryOverrun);
}

void TestConfigurationServices::userSaveRefusesCombinedModeAlone()
{
    UserConfigurationSettings s;
    // Default settings leave showWindows off, so federationMode alone breaks the rule; save()
    // refuses it, while withRules clears it.
    s.federationMode = true;
    s.spendingAmount = false;
    const QString spendingBefore = stored(Keys::UserConfiguration::SpendingAmount);
    const auto saved = UserConfigurationService(m_home->context()).save(s);
    QVERIFY(saved.isRefused());
    QVERIFY(saved.refusal().message.contains(u"显示找零窗口"_s));
    QCOMPARE(saved.refusal().focusAs<UserConfigurationService::Field>(),
             UserConfigurationService::Field::FederationMode);
    QCOMPARE(stored(Keys::UserConfiguration::FederationMode), u"<absent>"_s);
    // SpendingAmount keeps its earlier value, so the refusal comes before any switch is written.
    QCOMPARE(stored(Keys::UserConfiguration::SpendingAmount), spendingBefore);
}

void TestConfigurationServices::userSaveStoresTheFiveSwitches()
{
    const UserConfigurationService service(m_home->context());
    UserConfigurationSettings s;
    // Three switches are set; InventoryOverrun and SpendingAmount, left at their defaults, are
    // still stored as 0.
    s.showWindows = true;
    s.federationMode = true;
    s.checkoutCounter = true;
    QVERIFY(service.save(s).ok());
    QCOMPARE(stored(Keys::UserConfiguration::ShowWindows), u"1"_s);
    QCOMPARE(stored(Keys::UserConfiguration::FederationMode), u"1"_s);
    QCOMPARE(stored(Keys::UserConfiguration::CheckoutCounter), u"1"_s);
    QCOMPARE(stored(Keys::UserConfiguration::InventoryOverrun), u"0"_s);
    QCOMPARE(stored(Keys::UserConfiguration::SpendingAmount), u"0"_s);
    // The auto-close state is the screen's own, not part of this save.
    QCOMPARE(stored(Keys::FormAutoClose::UserConfiguration), u"<absent>"_s);
    // saveAutoClose writes separately, and load() reads the value back into autoClose.
    QVERIFY(service.saveAutoClose(true).ok());
    QVERIFY(service.load().autoClose);
}

QTEST_GUILESS_MAIN(TestConfigurationServices)
#include "tst_configuration_services.moc"
