/*
 * Drives the points settings, gift, member adjustment and redemption query screens through their
 * real widgets. Widgets are looked up by object name with CHILD, and text is typed key by key so
 * each field's input filtering applies. init gives every test a fresh TempInstallation, and
 * cleanup destroys it, so config keys and table rows never leak between tests. MessageBox records
 * what each screen showed and, through setNextAnswer, supplies the answer to the next question.
 * The results are read back through the grids, the config helper, or SQL run against the
 * installation's database.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include "core/shell/sysconfig_keys.h"
#include "gui/points/gift_settings.h"
#include "gui/points/points_adjustment.h"
#include "gui/points/points_redemption_query.h"
#include "gui/points/points_settings.h"
#include "gui/shell/screens.h"
#include "gui/widgets/data_grid.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

// The points settings, gift, adjustment and redemption list screens driven
// as the operator does, checked against what they show and store.

namespace {

namespace K = SysconfigKeys::Points;

// Sends every character as a key event instead of calling setText, so the edit's validator sees
// each keystroke. ASCII characters go through keyClick as a char. Any other character is sent as a
// Key_unknown event that carries the character as its text, because a single char cannot hold it.
void typeInto(QLineEdit* edit, const QString& text)
{
    // Takes focus first, as an operator's typing would.
    edit->setFocus();
    for (const QChar c : text) {
        if (c.unicode() < 128) {
            QTest::keyClick(edit, char(c.unicode()));
        } else {
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

}  // namespace

// Each private slot is one test case; exec and config are shortcuts into the current installation.
class TestPointsSetupScreens : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void menuEntries();
    void settingsWordFollowsTheRadio();
    void settingsSaveWritesTypedValues();
    void settingsRefuseAZeroStep();
    void giftsAddDuplicateAndLast();
    void adjustmentSetsPoints();
    void adjustmentRefusals();
    void redemptionQuery();

private:
    void exec(const QString& sql);
    QString config(SysconfigKeys::Key key);

    // Built by init before every test and released by cleanup, so each test starts from the
    // installation's defaults.
    std::unique_ptr<TempInstallation> m_home;
};

void TestPointsSetupScreens::init()
{
    // Releases any previous installation before the new one is built, so the two never exist at
    // the same time.
    m_home.reset();
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
}

void TestPointsSetupScreens::cleanup()
{
    m_home.reset();
}

void TestPointsSetupScreens::exec(const QString& sql)
{
    QSqlQuery query(m_home->db());
    // On failure, the SQL text itself becomes the failure message.
    QVERIFY2(query.exec(sql), qPrintable(sql));
}

QString TestPointsSetupScreens::config(SysconfigKeys::Key key)
{
    // Keys that were never written come back as the "<missing>" marker. This separates "never
    // saved" from "saved as empty": after a save, TimePoint reads as an empty string, not as the
    // marker.
    return m_home->context().sysconfig().readString(key, u"<missing>"_s);
}

// Expects exactly four points entries, in menu order, and expects that none of them clears the
// current member.
void TestPointsSetupScreens::menuEntries()
{
    QStringList captions;
    for (const ScreenEntry& entry : pointsScreens()) {
        captions << entry.caption;
        QVERIFY(!entry.clearsMember);
    }
    QCOMPARE(captions, (QStringList{u"会员积分设置"_s, u"礼品设置"_s, u"会员积分修改/清零"_s,
                                    u"积分返现/返次/兑换礼品查询"_s}));
}

// With RecordMode stored as 1, the deposit radio starts checked. The word beside the amount then
// follows every radio click, in both directions.
void TestPointsSetupScreens::settingsWordFollowsTheRadio()
{
    m_home->setConfig(K::RecordMode, u"1"_s);
    MemberPoints screen(m_home->context());
    screen.show();
    QCOMPARE(screen.windowTitle(), u"积分设置"_s);
    auto* word = CHILD(QLabel, &screen, u"recordWordLabel"_s);
    QVERIFY(CHILD(QRadioButton, &screen, u"depositRadioButton"_s)->isChecked());
    QCOMPARE(word->text(), u"充值"_s);
    CHILD(QRadioButton, &screen, u"purchaseRadioButton"_s)->click();
    QCOMPARE(word->text(), u"消费"_s);
    CHILD(QRadioButton, &screen, u"depositRadioButton"_s)->click();
    QCOMPARE(word->text(), u"充值"_s);
    // The field shows 100 even though this test never set it.
    QCOMPARE(CHILD(QLineEdit, &screen, u"recordYuanLineEdit"_s)->text(), u"100"_s);
}

// Ticks start, cash and auto-close, picks purchase, clears the time field, types into the cash
// field and saves. Then each resulting key is checked.
void TestPointsSetupScreens::settingsSaveWritesTypedValues()
{
    MemberPoints screen(m_home->context());
    screen.show();
    CHILD(QCheckBox, &screen, u"startCheckBox"_s)->setChecked(true);
    CHILD(QCheckBox, &screen, u"cashCheckBox"_s)->setChecked(true);
    CHILD(QRadioButton, &screen, u"purchaseRadioButton"_s)->click();
    auto* cashPoints = CHILD(QLineEdit, &screen, u"cashedYuanLineEdit"_s);
    cashPoints->clear();
    // A leading "0", a letter and a blank are dropped as typed.
    typeInto(cashPoints, u"0a 250"_s);
    QCOMPARE(cashPoints->text(), u"250"_s);
    CHILD(QLineEdit, &screen, u"timePointLineEdit"_s)->clear();
    CHILD(QCheckBox, &screen, u"autoCloseCheckBox"_s)->setChecked(true);
    MessageBox::clearShown();
    CHILD(QPushButton, &screen, u"savePushButton"_s)->click();

    QCOMPARE(MessageBox::shownTexts(), QStringList{u"保存成功!"_s});
    // Auto-close was ticked, so a successful save also hides the screen.
    QVERIFY(!screen.isVisible());
    QCOMPARE(config(K::Start), u"1"_s);
    // The ticked cash box shows up as Start1 = 1; the unticked box beside it is saved as Start2 =
    // 0.
    QCOMPARE(config(K::Start1), u"1"_s);
    QCOMPARE(config(K::Start2), u"0"_s);
    // Purchase is stored as 0, while deposit reads back as 1 in settingsWordFollowsTheRadio.
    QCOMPARE(config(K::RecordMode), u"0"_s);
    QCOMPARE(config(K::CashedYuan), u"250"_s);
    // The cleared field is stored as an empty string rather than left unwritten, so the
    // "<missing>" marker does not appear.
    QCOMPARE(config(K::TimePoint), QString());
    QCOMPARE(config(SysconfigKeys::FormAutoClose::Points), u"1"_s);
}

// Starts from a stored TimeYuan of 300 and tries to save 0 over it.
void TestPointsSetupScreens::settingsRefuseAZeroStep()
{
    m_home->setConfig(K::TimeYuan, u"300"_s);
    MemberPoints screen(m_home->context());
    screen.show();
    auto* timePoints = CHILD(QLineEdit, &screen, u"timeYuanLineEdit"_s);
    // "0" typed over the selected value reaches the field; saving refuses.
    timePoints->selectAll();
    typeInto(timePoints, u"0"_s);
    QCOMPARE(timePoints->text(), u"0"_s);
    MessageBox::clearShown();
    CHILD(QPushButton, &screen, u"savePushButton"_s)->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::last().text.contains(u"不能为0"_s));
    // The refused save leaves the screen open for correction.
    QVERIFY(screen.isVisible());
    QCOMPARE(config(K::TimeYuan), u"300"_s);
    // Start is still unwritten, so the refusal happens before any key is saved, not only the zero
    // field.
    QCOMPARE(config(K::Start), u"<missing>"_s);
}

// Walks through the gift grid: add, refused delete of the last row, duplicate id, cancel, and a
// confirmed delete.
void TestPointsSetupScreens::giftsAddDuplicateAndLast()
{
    PointProSet screen(m_home->context());
    screen.show();
    QCOMPARE(screen.windowTitle(), u"礼品设置"_s);
    auto* grid = CHILD(DataGrid, &screen, u"giftDataGrid"_s);
    QCOMPARE(grid->rowCount(), 0);

    // Each add presses Add, types the four fields and confirms. Callers check the resulting
    // message or row count themselves.
    const auto add = [&](const QString& pid, const QString& name, const QString& quantity,
                         const QString& points) {
        CHILD(QPushButton, &screen, u"addPushButton"_s)->click();
        typeInto(CHILD(QLineEdit, &screen, u"pidLineEdit"_s), pid);
        typeInto(CHILD(QLineEdit, &screen, u"nameLineEdit"_s), name);
        typeInto(CHILD(QLineEdit, &screen, u"quantityLineEdit"_s), quantity);
        typeInto(CHILD(QLineEdit, &screen, u"pointsLineEdit"_s), points);
        CHILD(QPushButton, &screen, u"confirmPushButton"_s)->click();
    };
    MessageBox::clearShown();
    // "g 1" is stored as G1: the blank is dropped and the letter upper-cased, as the grid's PID
    // shows.
    add(u"g 1"_s, u"雨伞"_s, u"3"_s, u"200"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"恭喜, 操作成功."_s});
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->value(0, u"PID"_s).toString(), u"G1"_s);
    QVERIFY(CHILD(QPushButton, &screen, u"addPushButton"_s)->isEnabled());
    // A confirmed add closes the entry group and makes Add usable again.
    QVERIFY(!CHILD(QWidget, &screen, u"entryGroupBox"_s)->isVisible());

    // Deleting the only gift is refused before any question.
    MessageBox::clearShown();
    CHILD(QPushButton, &screen, u"deletePushButton"_s)->click();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 最后一条礼品信息不允许删除."_s});
    // The row count in the table proves the refusal wrote nothing.
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM PointProSet"_s).toInt(), 1);

    MessageBox::clearShown();
    // G1 now clashes with the stored gift. Only the id field is emptied, and the entry form stays
    // open with the grid disabled until Cancel.
    add(u"G1"_s, u"水杯"_s, u"1"_s, u"10"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 礼品编号有重复,请重新输入."_s});
    QCOMPARE(CHILD(QLineEdit, &screen, u"pidLineEdit"_s)->text(), QString());
    QVERIFY(CHILD(QWidget, &screen, u"entryGroupBox"_s)->isVisible());
    QVERIFY(!grid->isEnabled());
    CHILD(QPushButton, &screen, u"cancelPushButton"_s)->click();
    // Cancel also empties the fields that the duplicate check left alone.
    QCOMPARE(CHILD(QLineEdit, &screen, u"nameLineEdit"_s)->text(), QString());

    add(u"G2"_s, u"水杯"_s, u"1"_s, u"10"_s);
    QCOMPARE(grid->rowCount(), 2);
    // Row 0 is G1. The yes answer is queued before the click, because the delete question is asked
    // inside the click.
    grid->setCurrentRow(0);
    MessageBox::clearShown();
    MessageBox::setNextAnswer(true);
    CHILD(QPushButton, &screen, u"deletePushButton"_s)->click();
    QCOMPARE(MessageBox::last().title, u"删除确认"_s);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->value(0, u"PID"_s).toString(), u"G2"_s);
}

// Finds the member by typing lower-case "m1" against the stored M1, then sets the points from 320
// to 0 by pressing Return.
void TestPointsSetupScreens::adjustmentSetsPoints()
{
    exec(
        u"INSERT INTO CustomerInfo (CardsName1, CName1, Points1, Balance) "
        "VALUES ('M1', '张三', 320, 1050)"_s);
    // Auto-close is switched off so the screen is still open for the final checks.
    m_home->setConfig(SysconfigKeys::FormAutoClose::PointSet, u"0"_s);
    PointSet screen(m_home->context());
    screen.show();
    QCOMPARE(screen.windowTitle(), u"会员积分修改/清零"_s);
    typeInto(CHILD(QLineEdit, &screen, u"numberLineEdit"_s), u"m1"_s);
    CHILD(QPushButton, &screen, u"queryPushButton"_s)->click();
    QCOMPARE(CHILD(QLineEdit, &screen, u"memberPointsLineEdit"_s)->text(), u"320"_s);
    auto* points = CHILD(QLineEdit, &screen, u"newPointsLineEdit"_s);
    // The new-points field is filled with the current 320 by the query.
    QCOMPARE(points->text(), u"320"_s);

    points->clear();
    // " 0" becomes "0". The blank is dropped, but a lone zero is kept here, unlike the leading
    // zero dropped in the settings cash field.
    typeInto(points, u" 0"_s);
    QCOMPARE(points->text(), u"0"_s);
    MessageBox::clearShown();
    MessageBox::setNextAnswer(true);
    // Return in the field acts as the adjust action. The single queued yes answers the
    // confirmation, and the success notice follows as the second message.
    QTest::keyClick(points, Qt::Key_Return);
    const QList<MessageBox::Shown> shown = MessageBox::shown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].title, u"修改确认"_s);
    QCOMPARE(shown[0].text, u"您正在修改会员 ''M1'' 的积分数，是否继续?"_s);
    QCOMPARE(shown[1].text, u"恭喜您, 会员 ''M1'' 积分修改成功!"_s);
    QCOMPARE(m_home->scalar(u"SELECT Points1 FROM CustomerInfo"_s).toLongLong(), 0);
    // Setting points directly leaves no PointCashback record.
    QCOMPARE(m_home->scalar(u"SELECT COUNT(*) FROM PointCashback"_s).toLongLong(), 0);
    // The box unticked: the screen stays open and cleared.
    QVERIFY(screen.isVisible());
    QCOMPARE(points->text(), QString());
    QCOMPARE(CHILD(QLineEdit, &screen, u"memberNumberLineEdit"_s)->text(), QString());
}

// Covers three refusals: adjust before any query, adjust with an empty field, and a "no" to the
// confirmation.
void TestPointsSetupScreens::adjustmentRefusals()
{
    exec(u"INSERT INTO CustomerInfo (CardsName1, Points1) VALUES ('M1', 320)"_s);
    PointSet screen(m_home->context());
    screen.show();
    MessageBox::clearShown();
    CHILD(QPushButton, &screen, u"adjustPushButton"_s)->click();
    // With no member queried, the only result is the not-found notice.
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 未查询到会员信息, 请核查后再操作!"_s});

    typeInto(CHILD(QLineEdit, &screen, u"numberLineEdit"_s), u"M1"_s);
    CHILD(QPushButton, &screen, u"queryPushButton"_s)->click();
    auto* points = CHILD(QLineEdit, &screen, u"newPointsLineEdit"_s);
    points->clear();
    MessageBox::clearShown();
    CHILD(QPushButton, &screen, u"adjustPushButton"_s)->click();
    // Empty: nothing said, nothing asked, nothing written.
    QCOMPARE(MessageBox::shown().size(), 0);
    // The "no" is queued before the click that asks, so exactly one message, the question, is
    // recorded and no success notice follows.
    MessageBox::setNextAnswer(false);
    typeInto(points, u"5"_s);
    CHILD(QPushButton, &screen, u"adjustPushButton"_s)->click();
    QCOMPARE(MessageBox::shown().size(), 1);
    // Points stay at 320 after the declined confirmation.
    QCOMPARE(m_home->scalar(u"SELECT Points1 FROM CustomerInfo"_s).toLongLong(), 320);
}

// Seeds two redemption rows, one inside and one outside the default date range, plus one cashback
// row. The query with type index 2 should then keep only the redemption inside the range.
void TestPointsSetupScreens::redemptionQuery()
{
    exec(
        u"INSERT INTO PointCashback (MemberTID, Behavior, HowPoint, CashBack, Operator, "
        "SerialNO, QueryDate, DateTimes) VALUES "
        "('M1', '积分兑换', '20', '雨伞', 'admin', '1', '2014/04/01', '2014/04/01 10:00:00'), "
        "('M1', '积分兑换', '20', '雨伞', 'admin', '2', '2014/01/01', '2014/01/01 10:00:00'), "
        "('M1', '积分返现', '300', '15', 'admin', '3', '2014/04/02', '2014/04/02 10:00:00')"_s);
    // A login other than the one allowed to export, so the export at the end is refused.
    m_home->context().session.LoginUser = u"cashier"_s;
    PointCashingQuery screen(m_home->context());
    screen.show();
    QCOMPARE(screen.windowTitle(), u"会员积分返现/返次/兑换查询"_s);
    // The default range runs from three months before the clock's day up to that day.
    QCOMPARE(CHILD(QDateEdit, &screen, u"fromDateEdit"_s)->date(), QDate(2014, 2, 12));
    QCOMPARE(CHILD(QDateEdit, &screen, u"toDateEdit"_s)->date(), QDate(2014, 5, 12));
    auto* grid = CHILD(DataGrid, &screen, u"redemptionDataGrid"_s);
    // Nothing is listed until a query is run.
    QCOMPARE(grid->rowCount(), 0);

    CHILD(QComboBox, &screen, u"typeComboBox"_s)->setCurrentIndex(2);
    auto* number = CHILD(QLineEdit, &screen, u"numberLineEdit"_s);
    typeInto(number, u"m1"_s);
    // Return in the number field runs the query. The lower-case "m1" still matches M1.
    QTest::keyClick(number, Qt::Key_Return);
    QCOMPARE(grid->rowCount(), 1);
    QCOMPARE(grid->value(0, u"CashBack"_s).toString(), u"雨伞"_s);
    // The column titles follow the chosen type.
    QCOMPARE(grid->columns()[1].title, u"积分兑换礼品"_s);
    QCOMPARE(grid->columns()[3].title, u"兑换礼品"_s);
    // The footer puts its label under MemberTID and the row count, 1, under Behavior.
    QCOMPARE(grid->footerText(u"MemberTID"_s), u"记录数:"_s);
    QCOMPARE(grid->footerText(u"Behavior"_s), u"1"_s);

    MessageBox::clearShown();
    grid->exportAction()->trigger();
    QCOMPARE(MessageBox::shownTexts(), QStringList{u"对不起, 只有\"Admin\"用户有此导出权限!"_s});
}

QTEST_MAIN(TestPointsSetupScreens)
#include "tst_points_setup_screens.moc"
