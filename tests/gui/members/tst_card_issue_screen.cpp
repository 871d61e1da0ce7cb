/*
 * Drives the member card issue dialog through its widgets the way an operator would, against a
 * throwaway installation with its own database and configuration. Each test seeds rows with the
 * small helpers, builds an AddMember on the installation's context, then fills fields, clicks
 * buttons and checks the widgets, the message boxes shown and the stored rows. The file dialog and
 * message box wrappers are scripted before a click: the next file name or answer is set first, and
 * shown texts are cleared so only that click's messages are compared. Auto-close and the
 * screenshot command come from configuration keys set before the dialog is built.
 */
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include "core/members/screenshot_tool.h"
#include "core/shell/sysconfig_keys.h"
#include "gui/members/member_card_issue.h"
#include "gui/shell/screens.h"
#include "gui/widgets/file_dialog.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/portrait_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The issue screen driven as the operator does: the fields, the photo from
// a file, the checks with their focus, the reset.

namespace {

// Inserts one membership level row with its card code, name and discount. A failed insert records
// a test failure through QVERIFY2 with the driver's error text, but returns only from this helper,
// so the calling test carries on.
void addLevel(TempInstallation& inst, const QString& code, const QString& level,
              const QString& discount)
{
    QSqlQuery query(inst.db());
    query.prepare(u"INSERT INTO MembershipLevel (CardCode, MLevel, Discount) VALUES (?, ?, ?)"_s);
    query.addBindValue(code);
    query.addBindValue(level);
    query.addBindValue(discount);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// Inserts an existing member with the given number and phone under a fixed name, so the
// duplicate-number and duplicate-phone checks have something to collide with.
void addMember(TempInstallation& inst, const QString& memberNo, const QString& phone)
{
    QSqlQuery query(inst.db());
    query.prepare(u"INSERT INTO CustomerInfo (CardsName1, CName1, TEL1) VALUES (?, ?, ?)"_s);
    query.addBindValue(memberNo);
    query.addBindValue(u"老会员"_s);
    query.addBindValue(phone);
    QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
}

// The table name is concatenated into the SQL, so callers pass only the fixed table names used in
// these tests.
qint64 count(TempInstallation& inst, const QString& table)
{
    return inst.scalar(u"SELECT COUNT(*) FROM "_s + table).toLongLong();
}

}  // namespace

// Each slot builds its own TempInstallation, so no rows or configuration carry over between slots.
class TestCardIssueScreen : public QObject {
    Q_OBJECT

private slots:
    void registeredInMenu();
    void opensWithLevelsAndDefaults();
    void issuesMemberWithPhoto();
    void refusalFocusesItsField_data();
    void refusalFocusesItsField();
    void feeFieldKeepsANumber();
    void resetClearsTheInput();
    void staysOpenWithoutAutoClose();
    void screenshotPastesTheClipboard_data();
    void screenshotPastesTheClipboard();
};

void TestCardIssueScreen::registeredInMenu()
{
    bool found = false;
    // Once found is true, the or keeps it true for the remaining entries, so any one matching
    // caption passes.
    for (const ScreenEntry& entry : cardIssueScreens()) {
        found = found || entry.caption == u"会员发卡"_s;
    }
    QVERIFY(found);
}

void TestCardIssueScreen::opensWithLevelsAndDefaults()
{
    TempInstallation inst;
    QVERIFY(inst.isValid());
    // Levels are inserted in code order 01 then 02; the checks below expect 02 listed first, with
    // its discount 0.8 at the same position.
    addLevel(inst, u"01"_s, u"普通卡"_s, u"1"_s);
    addLevel(inst, u"02"_s, u"金卡"_s, u"0.8"_s);
    // The configured card valid date, written with slashes, becomes the default valid-until date,
    // checked below as 30 June 2020.
    inst.setConfig(SysconfigKeys::BasicConfiguration::CardValidDate, u"2020/06/30"_s);
    // Auto-close off, which the unchecked auto-close box reflects.
    inst.setConfig(SysconfigKeys::FormAutoClose::addmembers, u"0"_s);

    AddMember screen(inst.context());
    QCOMPARE(screen.windowTitle(), u"会员发卡"_s);
    auto* level = CHILD(QComboBox, &screen, u"levelComboBox"_s);
    auto* discount = CHILD(QComboBox, &screen, u"discountComboBox"_s);
    // Newest level first, the discounts at the same positions.
    QCOMPARE(level->count(), 2);
    // Index 0 is the level added last, 金卡 with 0.8. Moving the level to index 1 makes the discount
    // follow to 1, and the disabled discount box can only change through the level.
    QCOMPARE(level->currentText(), u"金卡"_s);
    QCOMPARE(discount->currentText(), u"0.8"_s);
    level->setCurrentIndex(1);
    QCOMPARE(discount->currentText(), u"1"_s);
    QVERIFY(!discount->isEnabled());

    QCOMPARE(CHILD(QComboBox, &screen, u"sexComboBox"_s)->currentText(), u"男"_s);
    QCOMPARE(CHILD(QComboBox, &screen, u"cardTypeComboBox"_s)->currentText(), u"储值/折扣卡"_s);
    QCOMPARE(CHILD(QLineEdit, &screen, u"cardFeeLineEdit"_s)->text(), u"0"_s);
    // The activation date opens at 12 May 2014, the same date the "valid until today" refusal row
    // uses as today, and the operator cannot edit it.
    QCOMPARE(CHILD(QDateEdit, &screen, u"activationDateEdit"_s)->date(), QDate(2014, 5, 12));
    QVERIFY(CHILD(QDateEdit, &screen, u"activationDateEdit"_s)->isReadOnly());
    QCOMPARE(CHILD(QDateEdit, &screen, u"validUntilDateEdit"_s)->date(), QDate(2020, 6, 30));
    QVERIFY(!CHILD(QCheckBox, &screen, u"autoCloseCheckBox"_s)->isChecked());
    QCOMPARE(CHILD(QLineEdit, &screen, u"passwordLineEdit"_s)->echoMode(), QLineEdit::Password);
    // Length limits: 12 for the name, 13 for the phone, 18 for the identity number, 150 for the
    // address.
    QCOMPARE(CHILD(QLineEdit, &screen, u"nameLineEdit"_s)->maxLength(), 12);
    QCOMPARE(CHILD(QLineEdit, &screen, u"phoneLineEdit"_s)->maxLength(), 13);
    QCOMPARE(CHILD(QLineEdit, &screen, u"idNumberLineEdit"_s)->maxLength(), 18);
    QCOMPARE(CHILD(QLineEdit, &screen, u"addressLineEdit"_s)->maxLength(), 150);

    // Typed filters: phone digits only, identity number digits and X.
    auto* phone = CHILD(QLineEdit, &screen, u"phoneLineEdit"_s);
    // Typed as key clicks so the input filters act: "13a8-0" loses the letter and the dash,
    // leaving "1380".
    QTest::keyClicks(phone, u"13a8-0"_s);
    QCOMPARE(phone->text(), u"1380"_s);
    auto* id = CHILD(QLineEdit, &screen, u"idNumberLineEdit"_s);
    QTest::keyClicks(id, u"12y3x"_s);
    // A lowercase x survives in the identity number while y is dropped.
    QCOMPARE(id->text(), u"123x"_s);
    auto* memberNo = CHILD(QLineEdit, &screen, u"memberNoLineEdit"_s);
    QTest::keyClicks(memberNo, u"ab 12"_s);
    // The member number is upper-cased and spaces are dropped, so "ab 12" becomes "AB12"; the
    // issue test's queries for 'M001' after typing "m001" rely on this.
    QCOMPARE(memberNo->text(), u"AB12"_s);
}

void TestCardIssueScreen::issuesMemberWithPhoto()
{
    TempInstallation inst;
    QVERIFY(inst.isValid());
    addLevel(inst, u"01"_s, u"金卡"_s, u"0.8"_s);
    // A far-off valid-until date, so the date check cannot refuse this member.
    inst.setConfig(SysconfigKeys::BasicConfiguration::CardValidDate, u"2100/01/01"_s);

    const QString photoFile = inst.root() + u"/portrait.jpg"_s;
    // A 40 by 50 JPEG written into the installation folder; the size is checked again after the
    // stored bytes are decoded.
    QImage picture(40, 50, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(photoFile, "JPG"));

    AddMember screen(inst.context());
    screen.show();
    // The next file dialog returns this path without interaction, and its caption is recorded for
    // the check that follows.
    FileDialog::setNextFileName(photoFile);
    QTest::mouseClick(CHILD(QPushButton, &screen, u"loadPhotoPushButton"_s), Qt::LeftButton);
    QCOMPARE(FileDialog::lastAsked().caption, u"加载肖像图片"_s);
    QVERIFY(CHILD(PortraitBox, &screen, u"portraitBox"_s)->hasPhoto());

    QTest::keyClicks(CHILD(QLineEdit, &screen, u"memberNoLineEdit"_s), u"m001"_s);
    CHILD(QLineEdit, &screen, u"nameLineEdit"_s)->setText(u"张三"_s);
    // Index 1 of the sex box is stored as 女, as the query below shows.
    CHILD(QComboBox, &screen, u"sexComboBox"_s)->setCurrentIndex(1);
    QTest::keyClicks(CHILD(QLineEdit, &screen, u"phoneLineEdit"_s), u"13800000001"_s);
    CHILD(QLineEdit, &screen, u"remarkLineEdit"_s)->setText(u"常客"_s);
    auto* fee = CHILD(QLineEdit, &screen, u"cardFeeLineEdit"_s);
    // The operator overtypes the "0".
    fee->selectAll();
    // Selecting all first makes the typed text replace the default "0" instead of being added to
    // it.
    QTest::keyClicks(fee, u"10.5"_s);
    QCOMPARE(fee->text(), u"10.5"_s);

    // Clears earlier messages and answers yes to the confirmation question the add button asks.
    MessageBox::clearShown();
    MessageBox::setNextAnswer(true);
    QTest::mouseClick(CHILD(QPushButton, &screen, u"addPushButton"_s), Qt::LeftButton);

    const QStringList texts = MessageBox::shownTexts();
    // Both the confirmation question and the success message must have been shown; on failure
    // every shown text is printed, joined by a bar.
    QVERIFY2(texts.contains(u"您正在添加当前会员，确定添加吗?"_s), qPrintable(texts.join(u'|')));
    QVERIFY2(texts.contains(u"恭喜您! 会员添加成功!"_s), qPrintable(texts.join(u'|')));

    QCOMPARE(inst.scalar(u"SELECT CName1 FROM CustomerInfo WHERE CardsName1 = 'M001'"_s).toString(),
             u"张三"_s);
    QCOMPARE(inst.scalar(u"SELECT sex1 FROM CustomerInfo WHERE CardsName1 = 'M001'"_s).toString(),
             u"女"_s);
    // Level and discount are copied from the selected level row, 金卡 at 0.8.
    QCOMPARE(inst.scalar(u"SELECT Levels FROM CustomerInfo WHERE CardsName1 = 'M001'"_s).toString(),
             u"金卡"_s);
    QCOMPARE(
        inst.scalar(u"SELECT Discount FROM CustomerInfo WHERE CardsName1 = 'M001'"_s).toString(),
        u"0.8"_s);
    // The photo is stored as JPEG bytes in MPhoto; decoding them back must give the original 40 by
    // 50 size.
    const QByteArray stored =
        inst.scalar(u"SELECT MPhoto FROM CustomerInfo WHERE CardsName1 = 'M001'"_s).toByteArray();
    QImage storedPicture;
    QVERIFY(storedPicture.loadFromData(stored, "JPG"));
    QCOMPARE(storedPicture.size(), QSize(40, 50));

    // Issuing writes exactly one 发卡 record and one Deposit row for the 10.5 fee.
    QCOMPARE(inst.scalar(u"SELECT COUNT(*) FROM MemberAddAndDelRecords "
                         u"WHERE CardNO = 'M001' AND Behavior = '发卡'"_s)
                 .toLongLong(),
             1);
    QCOMPARE(inst.scalar(u"SELECT COUNT(*) FROM Deposit WHERE MemberNO = 'M001'"_s).toLongLong(),
             1);
    // A fee is received, never credited to the card.
    QCOMPARE(
        inst.scalar(u"SELECT Balance FROM CustomerInfo WHERE CardsName1 = 'M001'"_s).toLongLong(),
        0);

    // Auto-close is on by default: the screen is done, the box kept.
    QVERIFY(!screen.isVisible());
    // With auto-close left at its default, a successful add accepts the dialog; the setting is
    // read with false as default, so only a saved true passes.
    QCOMPARE(screen.result(), int(QDialog::Accepted));
    QCOMPARE(inst.context().sysconfig().readBool(SysconfigKeys::FormAutoClose::addmembers, false),
             true);
}

// Each row leaves out or breaks one thing the add button checks, with the information message
// expected and the object name of the field that must get focus.
void TestCardIssueScreen::refusalFocusesItsField_data()
{
    QTest::addColumn<QString>("memberNo");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("phone");
    QTest::addColumn<bool>("level");
    QTest::addColumn<QDate>("validUntil");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focused");

    const QDate later(2030, 1, 1);
    // Phone stays empty in most rows so that only the named check can refuse.
    QTest::newRow("no member number") << u""_s << u"张三"_s << u""_s << true << later
                                      << u"对不起, 请先输入会员卡编号."_s << u"memberNoLineEdit"_s;
    QTest::newRow("no name") << u"N1"_s << u""_s << u""_s << true << later
                             << u"对不起, 请先输入会员姓名."_s << u"nameLineEdit"_s;
    // When level is false no level row exists, so the level box is empty.
    QTest::newRow("no level") << u"N1"_s << u"张三"_s << u""_s << false << later
                              << u"对不起, 请先选择会员级别."_s << u"levelComboBox"_s;
    // A valid-until date equal to the activation date is refused as lower than the current date.
    QTest::newRow("valid until today")
        << u"N1"_s << u"张三"_s << u""_s << true << QDate(2014, 5, 12)
        << u"对不起, 会员有效日期小于当前日期."_s << u"validUntilDateEdit"_s;
    // OLD1 and phone 13900000000 belong to the member every run inserts beforehand.
    QTest::newRow("member number in use")
        << u"OLD1"_s << u"张三"_s << u""_s << true << later << u"请注意: 会员 OLD1 已存在!"_s
        << u"memberNoLineEdit"_s;
    QTest::newRow("phone in use") << u"N1"_s << u"张三"_s << u"13900000000"_s << true << later
                                  << u"请注意! 电话号码: 13900000000 已被使用, 请重新输入!"_s
                                  << u"phoneLineEdit"_s;
}

void TestCardIssueScreen::refusalFocusesItsField()
{
    QFETCH(QString, memberNo);
    QFETCH(QString, name);
    QFETCH(QString, phone);
    QFETCH(bool, level);
    QFETCH(QDate, validUntil);
    QFETCH(QString, message);
    QFETCH(QString, focused);

    TempInstallation inst;
    QVERIFY(inst.isValid());
    if (level) {
        addLevel(inst, u"01"_s, u"金卡"_s, u"0.8"_s);
    }
    addMember(inst, u"OLD1"_s, u"13900000000"_s);
    // Because of OLD1 the starting count is 1, and the check after the click compares against it.
    const qint64 members = count(inst, u"CustomerInfo"_s);

    AddMember screen(inst.context());
    screen.show();
    // The window must be active, otherwise focusWidget would not report the field the refusal
    // moves focus to.
    QApplication::setActiveWindow(&screen);
    QVERIFY(QTest::qWaitForWindowActive(&screen));
    CHILD(QLineEdit, &screen, u"memberNoLineEdit"_s)->setText(memberNo);
    CHILD(QLineEdit, &screen, u"nameLineEdit"_s)->setText(name);
    CHILD(QLineEdit, &screen, u"phoneLineEdit"_s)->setText(phone);
    CHILD(QDateEdit, &screen, u"validUntilDateEdit"_s)->setDate(validUntil);
    // A non-zero fee, so a refused add that still wrote would leave a Deposit row, which the count
    // below rules out.
    CHILD(QLineEdit, &screen, u"cardFeeLineEdit"_s)->setText(u"5"_s);
    // Focus somewhere else, so that the refusal has to move it.
    CHILD(QLineEdit, &screen, u"remarkLineEdit"_s)->setFocus();

    MessageBox::clearShown();
    QTest::mouseClick(CHILD(QPushButton, &screen, u"addPushButton"_s), Qt::LeftButton);

    // Only the refusal is shown, so the checks run before any confirmation question.
    QCOMPARE(MessageBox::shownTexts(), QStringList{message});
    QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Information);
    QVERIFY(QApplication::focusWidget() != nullptr);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    // Nothing is written to any of the three tables and the dialog stays open.
    QCOMPARE(count(inst, u"CustomerInfo"_s), members);
    QCOMPARE(count(inst, u"MemberAddAndDelRecords"_s), 0);
    QCOMPARE(count(inst, u"Deposit"_s), 0);
    QVERIFY(screen.isVisible());
}

void TestCardIssueScreen::feeFieldKeepsANumber()
{
    TempInstallation inst;
    QVERIFY(inst.isValid());
    AddMember screen(inst.context());
    auto* fee = CHILD(QLineEdit, &screen, u"cardFeeLineEdit"_s);
    fee->setText(u""_s);
    // The fee field never keeps an empty or malformed value: both "" and "1.2.3" leave "0", while
    // "12.50" is kept as typed.
    QCOMPARE(fee->text(), u"0"_s);
    fee->setText(u"1.2.3"_s);
    QCOMPARE(fee->text(), u"0"_s);
    fee->setText(u"12.50"_s);
    QCOMPARE(fee->text(), u"12.50"_s);
}

void TestCardIssueScreen::resetClearsTheInput()
{
    TempInstallation inst;
    QVERIFY(inst.isValid());
    addLevel(inst, u"01"_s, u"金卡"_s, u"0.8"_s);
    const QString photoFile = inst.root() + u"/portrait.bmp"_s;
    // A 20 by 20 picture loaded through the same scripted file dialog, so reset has a photo to
    // clear.
    QImage picture(20, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(photoFile, "BMP"));

    AddMember screen(inst.context());
    screen.show();
    // Every listed edit is set to "1" and must be empty after reset.
    const QStringList edits{u"nameLineEdit"_s,     u"phoneLineEdit"_s,   u"emailLineEdit"_s,
                            u"idNumberLineEdit"_s, u"addressLineEdit"_s, u"remarkLineEdit"_s,
                            u"memberNoLineEdit"_s, u"passwordLineEdit"_s};
    for (const QString& name : edits) {
        CHILD(QLineEdit, &screen, name)->setText(u"1"_s);
    }
    CHILD(QComboBox, &screen, u"sexComboBox"_s)->setCurrentIndex(1);
    // Sex and card type move away from their defaults 男 and 储值/折扣卡, which reset restores.
    CHILD(QComboBox, &screen, u"cardTypeComboBox"_s)->setCurrentText(u"计次卡"_s);
    CHILD(QLineEdit, &screen, u"cardFeeLineEdit"_s)->setText(u"30"_s);
    CHILD(QDateEdit, &screen, u"birthdayDateEdit"_s)->setDate(QDate(1980, 3, 4));
    CHILD(QDateEdit, &screen, u"validUntilDateEdit"_s)->setDate(QDate(2025, 1, 1));
    FileDialog::setNextFileName(photoFile);
    QTest::mouseClick(CHILD(QPushButton, &screen, u"loadPhotoPushButton"_s), Qt::LeftButton);
    QVERIFY(CHILD(PortraitBox, &screen, u"portraitBox"_s)->hasPhoto());

    QTest::mouseClick(CHILD(QPushButton, &screen, u"resetPushButton"_s), Qt::LeftButton);

    for (const QString& name : edits) {
        QVERIFY2(CHILD(QLineEdit, &screen, name)->text().isEmpty(), qPrintable(name));
    }
    QCOMPARE(CHILD(QComboBox, &screen, u"sexComboBox"_s)->currentText(), u"男"_s);
    QCOMPARE(CHILD(QComboBox, &screen, u"cardTypeComboBox"_s)->currentText(), u"储值/折扣卡"_s);
    QCOMPARE(CHILD(QLineEdit, &screen, u"cardFeeLineEdit"_s)->text(), u"0"_s);
    // Reset leaves no level and no discount selected, index -1, instead of returning to the first
    // level.
    QCOMPARE(CHILD(QComboBox, &screen, u"levelComboBox"_s)->currentIndex(), -1);
    QCOMPARE(CHILD(QComboBox, &screen, u"discountComboBox"_s)->currentIndex(), -1);
    QVERIFY(!CHILD(PortraitBox, &screen, u"portraitBox"_s)->hasPhoto());
    // The two dates stay for the next member.
    QCOMPARE(CHILD(QDateEdit, &screen, u"birthdayDateEdit"_s)->date(), QDate(1980, 3, 4));
    QCOMPARE(CHILD(QDateEdit, &screen, u"validUntilDateEdit"_s)->date(), QDate(2025, 1, 1));

    // Cleared means no photo is written either, and no level is chosen.
    MessageBox::clearShown();
    CHILD(QLineEdit, &screen, u"memberNoLineEdit"_s)->setText(u"R1"_s);
    CHILD(QLineEdit, &screen, u"nameLineEdit"_s)->setText(u"李四"_s);
    QTest::mouseClick(CHILD(QPushButton, &screen, u"addPushButton"_s), Qt::LeftButton);
    // Only the level refusal appears, showing that reset brought no level back.
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 请先选择会员级别."_s});
}

void TestCardIssueScreen::staysOpenWithoutAutoClose()
{
    TempInstallation inst;
    QVERIFY(inst.isValid());
    addLevel(inst, u"01"_s, u"金卡"_s, u"0.8"_s);
    // Auto-close off, so after a successful add the dialog stays open and clears its input.
    inst.setConfig(SysconfigKeys::FormAutoClose::addmembers, u"0"_s);

    AddMember screen(inst.context());
    screen.show();
    CHILD(QLineEdit, &screen, u"memberNoLineEdit"_s)->setText(u"S1"_s);
    CHILD(QLineEdit, &screen, u"nameLineEdit"_s)->setText(u"王五"_s);
    CHILD(QDateEdit, &screen, u"validUntilDateEdit"_s)->setDate(QDate(2030, 2, 3));

    // No at the question writes nothing.
    MessageBox::setNextAnswer(false);
    // Answering no leaves the table empty and the typed name in place.
    QTest::mouseClick(CHILD(QPushButton, &screen, u"addPushButton"_s), Qt::LeftButton);
    QCOMPARE(count(inst, u"CustomerInfo"_s), 0);
    QCOMPARE(CHILD(QLineEdit, &screen, u"nameLineEdit"_s)->text(), u"王五"_s);

    MessageBox::setNextAnswer(true);
    // Yes adds the member; the fee is still its default "0".
    QTest::mouseClick(CHILD(QPushButton, &screen, u"addPushButton"_s), Qt::LeftButton);
    QCOMPARE(count(inst, u"CustomerInfo"_s), 1);
    // No fee, no fee record.
    QCOMPARE(count(inst, u"Deposit"_s), 0);
    // The dialog stays visible with its name cleared, while the valid-until date chosen earlier is
    // kept.
    QVERIFY(screen.isVisible());
    QVERIFY(CHILD(QLineEdit, &screen, u"nameLineEdit"_s)->text().isEmpty());
    QCOMPARE(CHILD(QDateEdit, &screen, u"validUntilDateEdit"_s)->date(), QDate(2030, 2, 3));

    // Closing by reject still saves the auto-close state; read with true as default, false is
    // found.
    screen.reject();
    QCOMPARE(inst.context().sysconfig().readBool(SysconfigKeys::FormAutoClose::addmembers, true),
             false);
}

void TestCardIssueScreen::screenshotPastesTheClipboard_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("pasted");
    // The row names pair the command "true" with a tool that succeeds and "false" with one that
    // fails, and say whether the photo gets pasted.
    QTest::newRow("tool succeeds") << u"true"_s << true;
    QTest::newRow("tool fails") << u"false"_s << false;
}

void TestCardIssueScreen::screenshotPastesTheClipboard()
{
    QFETCH(QString, command);
    QFETCH(bool, pasted);

    TempInstallation inst;
    QVERIFY(inst.isValid());
    inst.setConfig(SysconfigKeys::BasicConfiguration::ScreenshotTool, command);
    // The clipboard already holds a 30 by 20 picture, which becomes the photo when the tool
    // succeeds.
    QImage shot(30, 20, QImage::Format_RGB32);
    shot.fill(Qt::green);
    QApplication::clipboard()->setImage(shot);

    AddMember screen(inst.context());
    screen.show();
    // The tool is a child object of the dialog; its finished signal marks the end of a run.
    auto* tool = screen.findChild<ScreenshotTool*>();
    QVERIFY(tool != nullptr);
    QSignalSpy finished(tool, &ScreenshotTool::finished);
    auto* portrait = CHILD(PortraitBox, &screen, u"portraitBox"_s);

    MessageBox::clearShown();
    MessageBox::setNextAnswer(true);
    // Clicking the portrait asks whether to take a screenshot; the preset yes runs the command.
    QTest::mouseClick(portrait, Qt::LeftButton);
    // Waits up to 20000 ms for the tool to finish.
    QVERIFY(finished.wait(20000));
    QCOMPARE(MessageBox::last().title, u"截图工具"_s);
    QCOMPARE(MessageBox::last().text, u" 是否需要截图? 点击 ''是(Y)'' 后请等待1秒进入截图!"_s);
    // The photo is set only when the command succeeded; either way the dialog is fully opaque and
    // visible afterwards.
    QCOMPARE(portrait->hasPhoto(), pasted);
    QCOMPARE(screen.windowOpacity(), 1.0);
    QVERIFY(screen.isVisible());
}

QTEST_MAIN(TestCardIssueScreen)
#include "tst_card_issue_screen.moc"
