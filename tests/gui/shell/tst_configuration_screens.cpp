/*
 * Tests the system, user and unit configuration screens against a temporary installation that is
 * made in init and dropped in cleanup, so each test starts from a fresh config file and database.
 * Widgets are found by object name through CHILD and buttons are pressed with click. Results are
 * read back from the stored config through stored() and from the UnitInfo table through scalar().
 * MessageBox::shown and last tell which messages a screen showed and whether each one closes by
 * itself. Data-driven tests cover the printing check, the reminder-number checks, unwritable
 * config files and the unit screen's required fields.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include "core/card/simulated_card_file.h"
#include "core/card/simulated_card_reader.h"
#include "gui/receipts/template_editor.h"
#include "gui/shell/screens.h"
#include "gui/shell/system_configuration.h"
#include "gui/shell/unit_name.h"
#include "gui/shell/user_configuration.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
namespace Keys = SysconfigKeys;

namespace {

// A fresh Sysconfig is read on each call, so it shows what the screen just wrote. A missing key
// returns the marker "<absent>", which keeps a key that was never written apart from one written
// as an empty string.
QString stored(TempInstallation& home, Keys::Key key)
{
    const Sysconfig config = home.context().sysconfig();
    return config.contains(key) ? config.readString(key) : u"<absent>"_s;
}

// QAbstractButton::click fires the button's signals without a mouse event, which is why several
// tests press buttons on screens that are never shown.
void click(QWidget& screen, const QString& button)
{
    CHILD(QPushButton, screen, button)->click();
}

}  // namespace

class TestConfigurationScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntries();

    void systemDefaultsOnFreshInstallation();
    void systemSaveOnFreshInstallation();
    void systemShowsStoredValues();
    void printingCheck_data();
    void printingCheck();
    void badReminderNumberStopsBeforeMessages_data();
    void badReminderNumberStopsBeforeMessages();
    void unwritableConfigIsReported_data();
    void unwritableConfigIsReported();
    void enterStartsNoCardOperation();
    void editTemplateAsksFirst();
    void closingKeepsAutoCloseState();

    void userDefaultsAndSave();
    void untickingChangeWindowUnticksCombinedMode();
    void combinedModeWithoutChangeWindowIsRefused();
    void userAutoClose();

    void unitShowsRowAndFocusesReturn();
    void unitRequiredFields_data();
    void unitRequiredFields();
    void unitSaveUpdatesRowAndKey();
    void unitSaveInsertsMissingRow();

private:
    // Made again in init and dropped in cleanup, so config and database changes made by one test
    // never reach the next.
    std::unique_ptr<TempInstallation> m_home;
};

void TestConfigurationScreens::init()
{
    m_home = std::make_unique<TempInstallation>();
    // A temporary installation that failed to set up stops the test before any screen reads it.
    QVERIFY(m_home->isValid());
}

void TestConfigurationScreens::cleanup()
{
    m_home.reset();
}

void TestConfigurationScreens::menuEntries()
{
    QStringList captions;
    // Only the presence of the three captions is checked, not their order or how many entries
    // there are.
    for (const ScreenEntry& entry : shellScreens()) {
        captions.append(entry.caption);
    }
    QVERIFY(captions.contains(u"系统参数配置"_s));
    QVERIFY(captions.contains(u"用户参数配置"_s));
    QVERIFY(captions.contains(u"本单位信息"_s));
}

void TestConfigurationScreens::systemDefaultsOnFreshInstallation()
{
    // Built on an untouched installation, so every value below is what the screen shows by itself
    // for keys the file does not set.
    SystemConfiguration screen(m_home->context());
    QCOMPARE(screen.windowTitle(), u"系统参数配置"_s);
    // The main window reads a missing ReadDevice as no reader; this screen
    // shows the magnetic reader.
    QCOMPARE(CHILD(QComboBox, screen, u"readDeviceComboBox"_s)->currentText(),
             u"磁条卡/ID卡阅读器"_s);
    QCOMPARE(CHILD(QComboBox, screen, u"isPrintComboBox"_s)->currentText(), u"不打印小票"_s);
    QCOMPARE(CHILD(QComboBox, screen, u"printerComboBox"_s)->currentIndex(), -1);
    QCOMPARE(CHILD(QLineEdit, screen, u"footnote1LineEdit"_s)->text(), QString());
    QCOMPARE(CHILD(QLineEdit, screen, u"footnote2LineEdit"_s)->text(), QString());
    // The proposals are offered, not stored: the fields stay empty.
    QCOMPARE(CHILD(QLineEdit, screen, u"footnote1LineEdit"_s)->placeholderText(),
             u"欢迎再次光临本店"_s);
    QCOMPARE(CHILD(QLineEdit, screen, u"footnote2LineEdit"_s)->placeholderText(),
             u"为维护您的利益，请当面核对商品和现金，并保留小票作为退货及开发票(一个月内有效)凭证。"
             "祝您购物愉快，谢谢！"_s);
    // The longer proposal must fit in 100 characters.
    QVERIFY(CHILD(QLineEdit, screen, u"footnote2LineEdit"_s)->placeholderText().size() <= 100);
    QCOMPARE(CHILD(QLineEdit, screen, u"birthdayLineEdit"_s)->text(), u"30"_s);
    QCOMPARE(CHILD(QLineEdit, screen, u"balanceLineEdit"_s)->text(), u"50"_s);
    QCOMPARE(CHILD(QLineEdit, screen, u"timeLineEdit"_s)->text(), u"5"_s);
    QCOMPARE(CHILD(QLineEdit, screen, u"validLineEdit"_s)->text(), u"30"_s);
    QCOMPARE(CHILD(QLineEdit, screen, u"addingCopiesLineEdit"_s)->text(), u"1"_s);
    // The copies field holds 1 but stays hidden until its receipt kind is ticked on.
    QVERIFY(CHILD(QLineEdit, screen, u"addingCopiesLineEdit"_s)->isHidden());
    for (const QString& name : {u"birthdayCheckBox"_s, u"addingCheckBox"_s,
                                u"spendingSendCheckBox"_s, u"prepaidSendCheckBox"_s}) {
        QVERIFY2(!CHILD(QCheckBox, screen, name)->isChecked(), qPrintable(name));
    }
    QCOMPARE(CHILD(QComboBox, screen, u"addingModeComboBox"_s)->currentText(), u"提醒发送"_s);
    QCOMPARE(CHILD(QLineEdit, screen, u"spendingInfoLineEdit"_s)->toolTip(),
             u"70字为一条短信,超过70字按照67字/条按条计费,最多为300字."_s);
    QVERIFY(CHILD(QCheckBox, screen, u"autoCloseCheckBox"_s)->isChecked());
}

void TestConfigurationScreens::systemSaveOnFreshInstallation()
{
    SystemConfiguration screen(m_home->context());
    // Shown first so the later isVisible check can tell whether saving closed the screen.
    screen.show();
    click(screen, u"savePushButton"_s);

    // "不打印小票" with no receipt ticked is no reason for the printing message.
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"保存成功!"_s});
    QCOMPARE(MessageBox::last().timeoutMs, 5000);
    // ReadDevice was absent before the save and is now "1", so a save writes the screen's default
    // instead of leaving the key out. IsPrint "2" is the index of the never-print entry, the same
    // index the printingCheck rows use.
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::ReadDevice), u"1"_s);
    QCOMPARE(stored(*m_home, Keys::Printer::IsPrint), u"2"_s);
    QCOMPARE(stored(*m_home, Keys::Printer::PrintAD1), QString());
    QCOMPARE(stored(*m_home, Keys::Printer::PrintAD2), QString());
    QCOMPARE(stored(*m_home, Keys::Printer::SpendingCopies), u"1"_s);
    QCOMPARE(stored(*m_home, Keys::RemindContent::BalanceCondition), u"50"_s);
    // Unticked boxes are stored as "0" rather than left out.
    QCOMPARE(stored(*m_home, Keys::RemindContent::MemberBirthday), u"0"_s);
    QCOMPARE(stored(*m_home, Keys::SMS::PrepaidMode), u"0"_s);
    QCOMPARE(stored(*m_home, Keys::SMS::PrepaidInfo), QString());
    // Ticked by default: the screen closes after saving and keeps the state.
    QVERIFY(!screen.isVisible());
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    QCOMPARE(stored(*m_home, Keys::FormAutoClose::SystemConfiguration), u"1"_s);
}

void TestConfigurationScreens::systemShowsStoredValues()
{
    m_home->setConfig(Keys::UserConfiguration::ReadDevice, u"2"_s);
    m_home->setConfig(Keys::Printer::IsPrint, u"0"_s);
    m_home->setConfig(Keys::Printer::SetPrint, u"Kitchen receipts"_s);
    m_home->setConfig(Keys::Printer::PrepaidCopies, u"3"_s);
    m_home->setConfig(Keys::Printer::Prepaid, u"1"_s);
    m_home->setConfig(Keys::RemindContent::TimeCondition, u"12"_s);
    m_home->setConfig(Keys::SMS::AddingSend, u"1"_s);
    // Mode 5 is not an index of the combo box. The screen shows any non-zero mode as send-at-once
    // and stores it back as "1" on save.
    m_home->setConfig(Keys::SMS::AddingMode, u"5"_s);
    m_home->setConfig(Keys::SMS::AddingInfo, u"欢迎-加入"_s);
    m_home->setConfig(Keys::FormAutoClose::SystemConfiguration, u"0"_s);

    SystemConfiguration screen(m_home->context());
    // The stored ReadDevice value is used directly as the combo index: "2" selects index 2.
    QCOMPARE(CHILD(QComboBox, screen, u"readDeviceComboBox"_s)->currentIndex(), 2);
    QCOMPARE(CHILD(QComboBox, screen, u"isPrintComboBox"_s)->currentText(), u"提示是否打印小票"_s);
    // A printer that is not installed here still shows and is kept.
    QCOMPARE(CHILD(QComboBox, screen, u"printerComboBox"_s)->currentText(), u"Kitchen receipts"_s);
    QVERIFY(CHILD(QCheckBox, screen, u"prepaidCheckBox"_s)->isChecked());
    QCOMPARE(CHILD(QLineEdit, screen, u"timeLineEdit"_s)->text(), u"12"_s);
    QVERIFY(CHILD(QCheckBox, screen, u"addingSendCheckBox"_s)->isChecked());
    // Any mode but 0 sends at once.
    QCOMPARE(CHILD(QComboBox, screen, u"addingModeComboBox"_s)->currentText(), u"立即发送"_s);
    QCOMPARE(CHILD(QLineEdit, screen, u"addingInfoLineEdit"_s)->text(), u"欢迎-加入"_s);
    QVERIFY(!CHILD(QCheckBox, screen, u"autoCloseCheckBox"_s)->isChecked());

    // With auto-close unticked, saving leaves the screen open, unlike the fresh-installation case.
    screen.show();
    click(screen, u"savePushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"保存成功!"_s});
    QVERIFY(screen.isVisible());
    QCOMPARE(stored(*m_home, Keys::Printer::SetPrint), u"Kitchen receipts"_s);
    QCOMPARE(stored(*m_home, Keys::Printer::PrepaidCopies), u"3"_s);
    QCOMPARE(stored(*m_home, Keys::SMS::AddingMode), u"1"_s);
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::ReadDevice), u"2"_s);
}

void TestConfigurationScreens::printingCheck_data()
{
    // isPrint is the combo index that gets stored as IsPrint. Going by the row names, 0 asks, 1
    // prints at once and 2 never prints. The message is expected only when printing is on in
    // either form and no receipt kind is ticked.
    QTest::addColumn<int>("isPrint");
    QTest::addColumn<QString>("ticked");  // empty: none
    QTest::addColumn<bool>("message");

    QTest::newRow("ask, none ticked") << 0 << QString() << true;
    QTest::newRow("print at once, none ticked") << 1 << QString() << true;
    QTest::newRow("never print, none ticked") << 2 << QString() << false;
    QTest::newRow("ask, deposit ticked") << 0 << u"prepaidCheckBox"_s << false;
    QTest::newRow("print at once, sale ticked") << 1 << u"spendingCheckBox"_s << false;
    QTest::newRow("print at once, issue ticked") << 1 << u"addingCheckBox"_s << false;
}

void TestConfigurationScreens::printingCheck()
{
    QFETCH(int, isPrint);
    QFETCH(QString, ticked);
    QFETCH(bool, message);

    SystemConfiguration screen(m_home->context());
    CHILD(QComboBox, screen, u"isPrintComboBox"_s)->setCurrentIndex(isPrint);
    if (!ticked.isEmpty()) {
        CHILD(QCheckBox, screen, ticked)->setChecked(true);
    }
    // A footnote and the sale-message box are changed so the checks below can see which parts of
    // the save ran after the printing check.
    CHILD(QLineEdit, screen, u"footnote1LineEdit"_s)->setText(u"谢谢惠顾"_s);
    CHILD(QCheckBox, screen, u"spendingSendCheckBox"_s)->setChecked(true);
    click(screen, u"savePushButton"_s);

    // When the printing message appears, the printer keys are skipped: IsPrint and PrintAD1 stay
    // absent. The save still ends with the success box. The printing message waits for the
    // operator (timeout 0) and has its own title.
    if (message) {
        QCOMPARE(MessageBox::shownTexts(),
                 (QStringList{u"启用小票打印功能请最低选择一个打印项目!"_s, u"保存成功!"_s}));
        QCOMPARE(MessageBox::shown().first().timeoutMs, 0);
        QCOMPARE(MessageBox::shown().first().title, u"信息"_s);
        QCOMPARE(stored(*m_home, Keys::Printer::IsPrint), u"<absent>"_s);
        QCOMPARE(stored(*m_home, Keys::Printer::PrintAD1), u"<absent>"_s);
    } else {
        QCOMPARE(MessageBox::shownTexts(), QStringList{u"保存成功!"_s});
        // IsPrint is stored as the combo index in decimal. For example, the row "print at once,
        // sale ticked" stores "1".
        QCOMPARE(stored(*m_home, Keys::Printer::IsPrint), QString::number(isPrint));
        QCOMPARE(stored(*m_home, Keys::Printer::PrintAD1), u"谢谢惠顾"_s);
    }
    // The rest of the save goes on either way.
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::ReadDevice), u"1"_s);
    QCOMPARE(stored(*m_home, Keys::SMS::SpendingSend), u"1"_s);
}

void TestConfigurationScreens::badReminderNumberStopsBeforeMessages_data()
{
    // Each row empties or spoils one of the four reminder numbers. The counts row uses a value
    // with a non-digit character that cannot be read as a number.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty birthday days") << u"birthdayLineEdit"_s << QString();
    QTest::newRow("empty balance") << u"balanceLineEdit"_s << QString();
    QTest::newRow("stored non-number in counts") << u"timeLineEdit"_s << u"5次"_s;
    QTest::newRow("empty validity days") << u"validLineEdit"_s << QString();
}

void TestConfigurationScreens::badReminderNumberStopsBeforeMessages()
{
    QFETCH(QString, field);
    QFETCH(QString, text);

    SystemConfiguration screen(m_home->context());
    screen.show();
    QLineEdit* number = CHILD(QLineEdit, screen, field);
    number->setText(text);
    // The birthday reminder, a reader index other than the default, and the deposit message are
    // changed. This lets the test tell which groups of settings were written before the bad number
    // stopped the save.
    CHILD(QCheckBox, screen, u"birthdayCheckBox"_s)->setChecked(true);
    CHILD(QComboBox, screen, u"readDeviceComboBox"_s)->setCurrentIndex(2);
    CHILD(QCheckBox, screen, u"prepaidSendCheckBox"_s)->setChecked(true);
    click(screen, u"savePushButton"_s);

    // A single box, the validation message, and no success box. The save stops at the bad number,
    // moves focus to that field and keeps the screen open.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(!MessageBox::shownTexts().contains(u"保存成功!"_s));
    QCOMPARE(screen.focusWidget(), number);
    QVERIFY(screen.isVisible());
    // Printing and the card device are written; reminders and messages not.
    QCOMPARE(stored(*m_home, Keys::Printer::IsPrint), u"2"_s);
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::ReadDevice), u"2"_s);
    QCOMPARE(stored(*m_home, Keys::RemindContent::MemberBirthday), u"<absent>"_s);
    QCOMPARE(stored(*m_home, Keys::RemindContent::BirthdayCondition), u"<absent>"_s);
    QCOMPARE(stored(*m_home, Keys::SMS::PrepaidSend), u"<absent>"_s);
}

void TestConfigurationScreens::unwritableConfigIsReported_data()
{
    QTest::addColumn<bool>("folder");
    // A folder where the file should be: no write can reach it, even as root.
    QTest::newRow("folder at the file's place") << true;
    // A file that cannot be read is not written over, whatever the screen.
    QTest::newRow("file not UTF-8") << false;
}

void TestConfigurationScreens::unwritableConfigIsReported()
{
    QFETCH(bool, folder);
    const QString path = m_home->context().installation().sysconfigPath();
    // Going by the row name, these bytes are not UTF-8. untouched compares the file byte for byte
    // against them.
    const QByteArray gbk("[BasicConfiguration]\nUnitName=\xc9\xcc\xb5\xea\n");
    // The installation's config file is removed first so that the folder or the raw bytes take its
    // exact path.
    QVERIFY(QFile::remove(path));
    if (folder) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gbk);
    }
    // Checked again after each screen tries to write. In the folder case it only checks that the
    // folder is still there; in the file case, that the bytes are unchanged.
    const auto untouched = [&] {
        QFile file(path);
        return folder ? QFileInfo(path).isDir()
                      : file.open(QIODevice::ReadOnly) && file.readAll() == gbk;
    };

    SystemConfiguration system(m_home->context());
    system.show();
    click(system, u"savePushButton"_s);
    // One box only: the failure takes the place of the success message instead of following it.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::last().text.startsWith(u"配置保存失败："_s));
    // Not a box that goes away by itself, as "保存成功!" does.
    QCOMPARE(MessageBox::last().timeoutMs, 0);
    QVERIFY(system.isVisible());
    QVERIFY(untouched());

    MessageBox::clearShown();
    // The user screen is never shown, and its save must fail in the same way, with the same prefix
    // and no timeout.
    UserConfiguration user(m_home->context());
    click(user, u"savePushButton"_s);
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::last().text.startsWith(u"配置保存失败："_s));
    QCOMPARE(MessageBox::last().timeoutMs, 0);
    QVERIFY(untouched());

    // Closing cannot keep the "自动关闭窗口" state either, and says so.
    MessageBox::clearShown();
    // Closing the screen makes it store the auto-close state, which meets the same unwritable
    // file.
    system.close();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::last().text.startsWith(u"配置保存失败："_s));

    // The unit row is stored, but the screen does not claim full success.
    MessageBox::clearShown();
    // Every required unit field gets "x", so the checks pass and the save goes on to the database
    // and then to the config file's UnitName key.
    UnitName unit(m_home->context());
    for (const QString& name :
         {u"unitNameLineEdit"_s, u"managerLineEdit"_s, u"telLineEdit"_s, u"emailLineEdit"_s}) {
        CHILD(QLineEdit, unit, name)->setText(u"x"_s);
    }
    CHILD(QPlainTextEdit, unit, u"addressPlainTextEdit"_s)->setPlainText(u"x"_s);
    click(unit, u"savePushButton"_s);
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::last().text != u"保存成功!"_s);
    // The message names the config-file write failure and is not the plain success text.
    QVERIFY(MessageBox::last().text.contains(u"配置文件写入失败"_s));
    QVERIFY(untouched());
}

void TestConfigurationScreens::enterStartsNoCardOperation()
{
    // A working reader with a blank card on it: the card test would claim it.
    AppContext& context = m_home->context();
    m_home->setConfig(Keys::UserConfiguration::ReadDevice, u"2"_s);
    // IsICCard, an SDID equal to the database's installation tag and an open simulated reader make
    // the context ready for card work. A card with an empty block 1 is then put on the reader. The
    // checks at the end look for beeps and for any write to that block.
    context.flags.IsICCard = true;
    context.SDID = context.database().installationTag();
    const QString cardPath = SimulatedCardFile::pathIn(context.installation());
    auto reader = std::make_shared<SimulatedCardReader>(cardPath);
    QVERIFY(reader->open());
    context.setCardReader(reader);
    SimulatedCardFile card(cardPath);
    QVERIFY(card.load());
    card.put(QByteArray::fromHex("01020304"));
    QVERIFY(card.save());

    SystemConfiguration screen(context);
    screen.show();
    // A default or auto-default button would turn Enter in a line edit into a click on that
    // button, so none may have either flag.
    for (QPushButton* button : screen.findChildren<QPushButton*>()) {
        QVERIFY2(!button->isDefault() && !button->autoDefault(), qPrintable(button->objectName()));
    }
    const QList<QLineEdit*> edits = screen.findChildren<QLineEdit*>();
    int pressed = 0;
    for (QLineEdit* edit : edits) {
        // Hidden edits, such as the copies field, are skipped. Each visible edit gets both the
        // main Return key and the keypad Enter key.
        if (!edit->isVisibleTo(&screen)) {
            continue;
        }
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Enter);
        ++pressed;
    }
    QCOMPARE(pressed, 9);  // four reminders, two footnotes, three messages

    // No message box, the screen still open, no beep and an unchanged card together show that no
    // save, close or card operation started.
    QCOMPARE(MessageBox::shownTexts(), QStringList());
    QVERIFY(screen.isVisible());
    QVERIFY(reader->beeps().isEmpty());
    SimulatedCardFile after(cardPath);
    QVERIFY(after.load());
    // Block 1 still holds sixteen zero bytes, so nothing was written to the card.
    QCOMPARE(after.cardOnReader()->block1, QByteArray(16, '\0'));
}

void TestConfigurationScreens::editTemplateAsksFirst()
{
    SystemConfiguration screen(m_home->context());
    screen.show();
    // Answering no to the question means no editor opens. The title and kind recorded show that
    // the question was asked first.
    MessageBox::setNextAnswer(false);
    click(screen, u"editTemplatePushButton"_s);
    QCOMPARE(MessageBox::last().title, u"编辑警告"_s);
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Question);

    QString opened;
    // The zero-delay timer runs inside the modal loop of the editor that the second click opens.
    // It records the template path and rejects the editor so that click can return.
    QTimer::singleShot(0, this, [&opened] {
        if (auto* editor = qobject_cast<TemplateEditor*>(QApplication::activeModalWidget())) {
            opened = editor->templatePath();
            editor->done(QDialog::Rejected);
        }
    });
    MessageBox::setNextAnswer(true);
    click(screen, u"editTemplatePushButton"_s);
    // The editor opens the AddMember.fr3 template under the installation's report path.
    QCOMPARE(opened, m_home->context().installation().reportPath(u"AddMember.fr3"_s));
}

void TestConfigurationScreens::closingKeepsAutoCloseState()
{
    SystemConfiguration screen(m_home->context());
    screen.show();
    CHILD(QCheckBox, screen, u"autoCloseCheckBox"_s)->setChecked(false);
    // Closing without a save still stores the auto-close state.
    screen.close();
    QCOMPARE(stored(*m_home, Keys::FormAutoClose::SystemConfiguration), u"0"_s);
    // ReadDevice, which any save writes, stays absent, so closing writes only the auto-close key.
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::ReadDevice), u"<absent>"_s);
}

void TestConfigurationScreens::userDefaultsAndSave()
{
    // A new shop's file names what the till does (change window, amounts
    // editable), so the screen shows it and a save keeps it.
    {
        // The temporary installation's file already sets ShowWindows and SpendingAmount, as the
        // context flags show.
        UserConfiguration shipped(m_home->context());
        QVERIFY(m_home->context().flags.ShowWindows);
        QVERIFY(m_home->context().flags.SpendingAmount);
        QVERIFY(CHILD(QCheckBox, shipped, u"showWindowsCheckBox"_s)->isChecked());
        QVERIFY(CHILD(QCheckBox, shipped, u"spendingAmountCheckBox"_s)->isChecked());
    }
    // The main window settles through the change window when ShowWindows is
    // missing; this screen shows every box unticked.
    {
        // Both keys are removed and committed, so the next screen reads a file that lacks them.
        Sysconfig config = m_home->context().sysconfig();
        QVERIFY(config.remove(Keys::UserConfiguration::ShowWindows));
        QVERIFY(config.remove(Keys::UserConfiguration::SpendingAmount));
        QVERIFY(config.commit());
    }
    UserConfiguration screen(m_home->context());
    const QStringList boxes = {u"showWindowsCheckBox"_s,      u"checkoutCounterCheckBox"_s,
                               u"inventoryOverrunCheckBox"_s, u"spendingAmountCheckBox"_s,
                               u"federationModeCheckBox"_s,   u"autoCloseCheckBox"_s};
    // Every box is unticked, auto-close included, even though the system screen ticks auto-close
    // by default.
    for (const QString& name : boxes) {
        QVERIFY2(!CHILD(QCheckBox, screen, name)->isChecked(), qPrintable(name));
    }

    screen.show();
    CHILD(QCheckBox, screen, u"showWindowsCheckBox"_s)->setChecked(true);
    CHILD(QCheckBox, screen, u"spendingAmountCheckBox"_s)->setChecked(true);
    click(screen, u"savePushButton"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"保存成功!"_s});
    QVERIFY(screen.isVisible());
    // Boxes left unticked are written as "0", so after one save every key checked here is present.
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::ShowWindows), u"1"_s);
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::SpendingAmount), u"1"_s);
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::CheckoutCounter), u"0"_s);
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::InventoryOverrun), u"0"_s);
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::FederationMode), u"0"_s);

    // A new screen reads the saved values back from the file.
    UserConfiguration again(m_home->context());
    QVERIFY(CHILD(QCheckBox, again, u"showWindowsCheckBox"_s)->isChecked());
    QVERIFY(CHILD(QCheckBox, again, u"spendingAmountCheckBox"_s)->isChecked());
}

void TestConfigurationScreens::untickingChangeWindowUnticksCombinedMode()
{
    // Combined mode hangs on the change window: unticking showWindows clears federationMode at
    // once, with no save.
    m_home->setConfig(Keys::UserConfiguration::ShowWindows, u"1"_s);
    m_home->setConfig(Keys::UserConfiguration::FederationMode, u"1"_s);
    UserConfiguration screen(m_home->context());
    auto* combined = CHILD(QCheckBox, screen, u"federationModeCheckBox"_s);
    QVERIFY(combined->isChecked());
    CHILD(QCheckBox, screen, u"showWindowsCheckBox"_s)->setChecked(false);
    QVERIFY(!combined->isChecked());
    // Ticking the change window again leaves combined mode to the operator.
    CHILD(QCheckBox, screen, u"showWindowsCheckBox"_s)->setChecked(true);
    QVERIFY(!combined->isChecked());
}

void TestConfigurationScreens::combinedModeWithoutChangeWindowIsRefused()
{
    UserConfiguration screen(m_home->context());
    screen.show();
    auto* combined = CHILD(QCheckBox, screen, u"federationModeCheckBox"_s);
    CHILD(QCheckBox, screen, u"showWindowsCheckBox"_s)->setChecked(false);
    // Combined mode is ticked after the change window is unticked, so the automatic untick does
    // not undo it and only the save check can refuse it.
    combined->setChecked(true);
    CHILD(QCheckBox, screen, u"checkoutCounterCheckBox"_s)->setChecked(true);
    click(screen, u"savePushButton"_s);

    // The refusal stops the whole save. There is no success box, focus goes to the combined-mode
    // box, and neither FederationMode nor the CheckoutCounter change is written.
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::last().text.contains(u"显示找零窗口"_s));
    QCOMPARE(screen.focusWidget(), combined);
    QVERIFY(screen.isVisible());
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::FederationMode), u"<absent>"_s);
    QCOMPARE(stored(*m_home, Keys::UserConfiguration::CheckoutCounter), u"<absent>"_s);
}

void TestConfigurationScreens::userAutoClose()
{
    UserConfiguration screen(m_home->context());
    screen.show();
    // With auto-close ticked, a save closes the screen and stores the state under the user
    // screen's own key.
    CHILD(QCheckBox, screen, u"autoCloseCheckBox"_s)->setChecked(true);
    click(screen, u"savePushButton"_s);
    QVERIFY(!screen.isVisible());
    QCOMPARE(stored(*m_home, Keys::FormAutoClose::UserConfiguration), u"1"_s);

    UserConfiguration again(m_home->context());
    again.show();
    QVERIFY(CHILD(QCheckBox, again, u"autoCloseCheckBox"_s)->isChecked());
    CHILD(QCheckBox, again, u"autoCloseCheckBox"_s)->setChecked(false);
    // Escape rejects the dialog, and the unticked auto-close state is still stored, so this path
    // keeps it too.
    QTest::keyClick(&again, Qt::Key_Escape);
    QVERIFY(!again.isVisible());
    QCOMPARE(stored(*m_home, Keys::FormAutoClose::UserConfiguration), u"0"_s);
}

void TestConfigurationScreens::unitShowsRowAndFocusesReturn()
{
    // An UPDATE without WHERE fills whatever UnitInfo rows the fresh installation holds.
    QSqlQuery query(m_home->db());
    QVERIFY(query.exec(
        u"UPDATE UnitInfo SET UnitName = '岚拓洗衣', Address = '一号路', Manager = '王', "
        "Tel = '010-1234', EManil = 'a@b.cn'"_s));
    UnitName screen(m_home->context());
    QCOMPARE(CHILD(QLineEdit, screen, u"unitNameLineEdit"_s)->text(), u"岚拓洗衣"_s);
    QCOMPARE(CHILD(QPlainTextEdit, screen, u"addressPlainTextEdit"_s)->toPlainText(), u"一号路"_s);
    QCOMPARE(CHILD(QLineEdit, screen, u"emailLineEdit"_s)->text(), u"a@b.cn"_s);
    QCOMPARE(CHILD(QLineEdit, screen, u"managerLineEdit"_s)->maxLength(), 8);
    // Focus starts on the return button, not on the first field.
    QCOMPARE(screen.focusWidget(), CHILD(QPushButton, screen, u"returnPushButton"_s));
}

void TestConfigurationScreens::unitRequiredFields_data()
{
    // empty names the field to clear, with two special values: "managerLineEdit blank" sets the
    // manager to two spaces, and "all" clears every field. focus is the field that should hold
    // focus after the refusal.
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("focus");

    QTest::newRow("unit name") << u"unitNameLineEdit"_s << u"unitNameLineEdit"_s;
    QTest::newRow("address") << u"addressPlainTextEdit"_s << u"addressPlainTextEdit"_s;
    QTest::newRow("manager") << u"managerLineEdit"_s << u"managerLineEdit"_s;
    QTest::newRow("phone") << u"telLineEdit"_s << u"telLineEdit"_s;
    QTest::newRow("e-mail") << u"emailLineEdit"_s << u"emailLineEdit"_s;
    QTest::newRow("blanks only count as empty")
        << u"managerLineEdit blank"_s << u"managerLineEdit"_s;
    // With every field empty, focus goes to the unit name, the first field the screen checks.
    QTest::newRow("all empty: the first") << u"all"_s << u"unitNameLineEdit"_s;
}

void TestConfigurationScreens::unitRequiredFields()
{
    QFETCH(QString, empty);
    QFETCH(QString, focus);

    UnitName screen(m_home->context());
    screen.show();
    const QStringList lines = {u"unitNameLineEdit"_s, u"managerLineEdit"_s, u"telLineEdit"_s,
                               u"emailLineEdit"_s};
    // Every other field gets "x", so only the chosen field fails.
    for (const QString& name : lines) {
        CHILD(QLineEdit, screen, name)
            ->setText(empty == u"all"_s || empty == name ? QString() : u"x"_s);
    }
    if (empty == u"managerLineEdit blank"_s) {
        CHILD(QLineEdit, screen, u"managerLineEdit"_s)->setText(u"  "_s);
    }
    CHILD(QPlainTextEdit, screen, u"addressPlainTextEdit"_s)
        ->setPlainText(empty == u"all"_s || empty == u"addressPlainTextEdit"_s ? QString()
                                                                               : u"x"_s);
    click(screen, u"savePushButton"_s);

    // After the refusal, the row's UnitName is still empty and no UnitName key has reached the
    // config.
    QCOMPARE(screen.focusWidget()->objectName(), focus);
    QVERIFY(!MessageBox::shownTexts().contains(u"保存成功!"_s));
    QCOMPARE(m_home->scalar(u"SELECT UnitName FROM UnitInfo"_s).toString(), QString());
    QCOMPARE(stored(*m_home, Keys::BasicConfiguration::UnitName), u"<absent>"_s);
}

void TestConfigurationScreens::unitSaveUpdatesRowAndKey()
{
    // The screen is not shown. A save writes both the UnitInfo row and the UnitName config key.
    UnitName screen(m_home->context());
    CHILD(QLineEdit, screen, u"unitNameLineEdit"_s)->setText(u"岚拓洗衣"_s);
    CHILD(QPlainTextEdit, screen, u"addressPlainTextEdit"_s)->setPlainText(u"一号路\n二楼"_s);
    CHILD(QLineEdit, screen, u"managerLineEdit"_s)->setText(u"王经理"_s);
    CHILD(QLineEdit, screen, u"telLineEdit"_s)->setText(u"010-12345678"_s);
    CHILD(QLineEdit, screen, u"emailLineEdit"_s)->setText(u"shop@example.cn"_s);
    click(screen, u"savePushButton"_s);

    QCOMPARE(MessageBox::shownTexts(), QStringList{u"保存成功!"_s});
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM UnitInfo"_s).toInt(), 1);
    // The line break in the address survives the trip into the database.
    QCOMPARE(m_home->scalar(u"SELECT Address FROM UnitInfo"_s).toString(), u"一号路\n二楼"_s);
    QCOMPARE(m_home->scalar(u"SELECT EManil FROM UnitInfo"_s).toString(), u"shop@example.cn"_s);
    QCOMPARE(stored(*m_home, Keys::BasicConfiguration::UnitName), u"岚拓洗衣"_s);
}

void TestConfigurationScreens::unitSaveInsertsMissingRow()
{
    // What a database initialisation leaves behind.
    QSqlQuery query(m_home->db());
    QVERIFY(query.exec(u"DELETE FROM UnitInfo"_s));

    // With no row, the screen starts with empty fields, and the first save inserts exactly one
    // row.
    UnitName screen(m_home->context());
    QCOMPARE(CHILD(QLineEdit, screen, u"unitNameLineEdit"_s)->text(), QString());
    CHILD(QLineEdit, screen, u"unitNameLineEdit"_s)->setText(u"新店"_s);
    CHILD(QPlainTextEdit, screen, u"addressPlainTextEdit"_s)->setPlainText(u"二号路"_s);
    CHILD(QLineEdit, screen, u"managerLineEdit"_s)->setText(u"李"_s);
    CHILD(QLineEdit, screen, u"telLineEdit"_s)->setText(u"123"_s);
    CHILD(QLineEdit, screen, u"emailLineEdit"_s)->setText(u"x@y.z"_s);
    click(screen, u"savePushButton"_s);

    QCOMPARE(MessageBox::shownTexts(), QStringList{u"保存成功!"_s});
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM UnitInfo"_s).toInt(), 1);
    QCOMPARE(m_home->scalar(u"SELECT UnitName FROM UnitInfo"_s).toString(), u"新店"_s);
    QCOMPARE(stored(*m_home, Keys::BasicConfiguration::UnitName), u"新店"_s);

    // Saving again updates that row instead of adding another.
    CHILD(QLineEdit, screen, u"unitNameLineEdit"_s)->setText(u"新店二"_s);
    click(screen, u"savePushButton"_s);
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM UnitInfo"_s).toInt(), 1);
    QCOMPARE(m_home->scalar(u"SELECT UnitName FROM UnitInfo"_s).toString(), u"新店二"_s);
}

QTEST_MAIN(TestConfigurationScreens)
#include "tst_configuration_screens.moc"
