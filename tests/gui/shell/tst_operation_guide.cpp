/*
 * Checks the operation guide dialog and the about box. Each test starts from a new temporary
 * installation logged in as `admin` in the `超级用户` group. Step buttons are wired to `ScreenEntry`
 * lists: either the real screens or recorders that only note which caption they were asked to
 * open. Refusals are read back through `MessageBox::shown()` and `MessageBox::last()`. The guide's
 * "don't show" box is stored under `FormAutoClose/operationguide` in Sysconfig.ini. `MainWindow`
 * is driven through `startSession()` and its menu actions, to see the guide follow the login and
 * step 9 reach the till.
 */
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include "gui/shell/about_software.h"
#include "gui/shell/main_window.h"
#include "gui/shell/operation_guide.h"
#include "gui/widgets/message_box.h"
#include "support/gui/child.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;
namespace Keys = SysconfigKeys;

// The operation guide's steps (opened, refused, disabled), its check box
// kept in Sysconfig.ini, the way to the till, and the about box.

namespace {

// The refusal text a step shows when the session's rights lack its entry; tests compare
// `MessageBox::last().text` against it.
const QString NoRight = u"当前用户无此权限!"_s;

// Reads the key fresh from the installation's Sysconfig and returns the marker `<absent>` when the
// key is missing, so data rows can use one string for "no key" both when setting and when
// checking.
QString stored(TempInstallation& home, Keys::Key key)
{
    const Sysconfig config = home.context().sysconfig();
    return config.contains(key) ? config.readString(key) : u"<absent>"_s;
}

// The counterpart of `stored`: the `<absent>` marker removes the key, and the test fails if the
// removal reports false; any other value, the empty string included, is written as it is.
void setOrRemove(TempInstallation& home, Keys::Key key, const QString& value)
{
    if (value == u"<absent>"_s) {
        Sysconfig config = home.context().sysconfig();
        QVERIFY(config.remove(key));
    } else {
        home.setConfig(key, value);
    }
}

// The screens the steps know, each only recording that it was opened.
QList<ScreenEntry> recordingScreens(QStringList* opened, const QStringList& captions)
{
    // Each entry's opener appends its caption to `*opened` instead of building a widget. The
    // caption is captured by value and the list by pointer, so the list must outlive the guide
    // that calls the openers.
    QList<ScreenEntry> screens;
    for (const QString& caption : captions) {
        screens.append(
            {caption, [opened, caption](QWidget*, AppContext&) { opened->append(caption); }});
    }
    return screens;
}

// Captions of steps 1 to 8, in button order; tests compare the recorded openings against this
// list, so the order matters. Step 9, the till, has no entry here.
const QStringList StepCaptions = {u"本单位信息"_s,   u"系统用户管理"_s, u"会员等级设置"_s,
                                  u"系统参数配置"_s, u"用户参数配置"_s, u"商品品种管理"_s,
                                  u"商品入库"_s,     u"会员发卡"_s};

void sendMouse(QWidget* target, QEvent::Type type, QPoint global)
{
    // The event wants local and global positions; the target-local point is derived from the
    // global one so the widget sees a consistent pair.
    const QPointF local = target->mapFromGlobal(QPointF(global));
    // Press, move and double-click carry the left button as held, which a drag by mouse-move
    // needs; a release reports no buttons still down.
    QMouseEvent event(type, local, local, QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                      Qt::NoModifier);
    // Sent synchronously, so the widget has reacted before the next line checks its position or
    // visibility.
    QApplication::sendEvent(target, &event);
}

}  // namespace

class TestOperationGuide : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showsTheStepsInOrder();
    void stepOpensTheScreenOfItsMenuEntry();
    void stepWithoutItsRightIsRefused();
    void stepWithoutAScreenIsDisabled();
    void checkBoxRoundTrip_data();
    void checkBoxRoundTrip();
    void tillStepClosesAndShowsTheFrontDesk();
    void guideFollowsTheLoginWhileWanted();

    void aboutShowsTheVersion_data();
    void aboutShowsTheVersion();
    void aboutDragsAndClosesOnDoubleClick();

private:
    // Built in `init` and destroyed in `cleanup`, so every test function and every data row starts
    // from a new installation.
    std::unique_ptr<TempInstallation> m_home;
};

void TestOperationGuide::init()
{
    m_home = std::make_unique<TempInstallation>();
    QVERIFY(m_home->isValid());
    // A superuser session, so no step is refused for lack of a right unless a test loads narrower
    // rights.
    m_home->context().session = {u"admin"_s, u"超级用户"_s, u"岚拓"_s};
}

void TestOperationGuide::cleanup()
{
    m_home.reset();
}

void TestOperationGuide::showsTheStepsInOrder()
{
    OperationGuide guide(m_home->context());
    QCOMPARE(guide.windowTitle(), u"操作向导"_s);
    QCOMPARE(CHILD(QLabel, &guide, u"headingLabel"_s)->text(), u"请按以下步骤使用软件"_s);
    QCOMPARE(CHILD(QGroupBox, &guide, u"stepsGroupBox"_s)->title(),
             u"第一次使用请按以下步骤操作"_s);
    QCOMPARE(CHILD(QLabel, &guide, u"startLabel"_s)->text(), u"打开软件"_s);
    QCOMPARE(CHILD(QGroupBox, &guide, u"flowGroupBox"_s)->title(), u"收银流程图"_s);
    QVERIFY(!CHILD(QLabel, &guide, u"flowPictureLabel"_s)->pixmap().isNull());
    QCOMPARE(CHILD(QCheckBox, &guide, u"dontShowCheckBox"_s)->text(), u"下次登录不显示本界面"_s);
    QCOMPARE(CHILD(QPushButton, &guide, u"exitPushButton"_s)->text(), u"退  出 (&E)"_s);
    const QStringList texts = {u"&1 本店信息"_s, u"&2 用户管理"_s, u"&3 会员设置"_s,
                               u"&4 系统参数"_s, u"&5 用户参数"_s, u"&6 商品管理"_s,
                               u"&7 商品入库"_s, u"&8 会员开卡"_s, u"&9 前台收银"_s};
    for (int i = 0; i < texts.size(); ++i) {
        // Buttons are named `step1PushButton` to `step9PushButton`; `i + 1` maps the 0-based list
        // index to that numbering.
        QCOMPARE(CHILD(QPushButton, &guide, u"step%1PushButton"_s.arg(i + 1))->text(), texts.at(i));
    }
    QCOMPARE(CHILD(QPushButton, &guide, u"step4PushButton"_s)->toolTip(),
             u"(会员卡类别,充值方式,打印设置)"_s);
    // The till is always there.
    QVERIFY(CHILD(QPushButton, &guide, u"step9PushButton"_s)->isEnabled());
}

void TestOperationGuide::stepOpensTheScreenOfItsMenuEntry()
{
    // The real screen behind the first step, over the guide.
    {
        OperationGuide guide(m_home->context());
        guide.show();
        QString opened;
        // The step opens its screen modally, so `click()` does not return until it closes. A
        // zero-time timer fires inside that modal loop, records the screen's name, checks it is
        // parented to the guide and closes it. Without it the test would block.
        QTimer::singleShot(0, &guide, [&opened, &guide] {
            QWidget* screen = QApplication::activeModalWidget();
            if (screen != nullptr) {
                opened = screen->objectName();
                QVERIFY(screen->parentWidget() == &guide);
                screen->close();
            }
        });
        CHILD(QPushButton, &guide, u"step1PushButton"_s)->click();
        QCOMPARE(opened, u"unitNameDialog"_s);
    }

    // Every step its own entry; the card issue makes the till forget its member.
    QStringList opened;
    QList<ScreenEntry> screens = recordingScreens(&opened, StepCaptions);
    // The last caption is the card issue (step 8); only it is flagged, so exactly one
    // `memberChanged` is expected across all eight steps.
    screens.last().clearsMember = true;
    OperationGuide guide(m_home->context(), screens);
    QSignalSpy memberChanged(&guide, &OperationGuide::memberChanged);
    // Step 9 is left out: it closes the guide rather than opening a recorded screen.
    for (int step = 1; step <= 8; ++step) {
        CHILD(QPushButton, &guide, u"step%1PushButton"_s.arg(step))->click();
    }
    QCOMPARE(opened, StepCaptions);
    QCOMPARE(memberChanged.size(), 1);
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestOperationGuide::stepWithoutItsRightIsRefused()
{
    // The right is withdrawn in the table before `OperatorRights::load` runs. Loading reads it
    // then, so the order of these steps matters.
    QVERIFY(QSqlQuery(m_home->db())
                .exec(u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
                      "MenuCaptions = '会员发卡'"_s));
    m_home->context().session = {u"li"_s, u"收银员"_s, u"李四"_s};
    const Result<OperatorRights> cashier = OperatorRights::load(m_home->db(), u"收银员"_s);
    QVERIFY(cashier.ok());
    // The guide checks the rights held in the context, so they are replaced with the loaded
    // cashier rights here.
    m_home->context().rights = *cashier;

    QStringList opened;
    OperationGuide guide(m_home->context(), recordingScreens(&opened, StepCaptions));
    QPushButton* issue = CHILD(QPushButton, &guide, u"step8PushButton"_s);
    QCOMPARE(issue->text(), u"&8 会员开卡"_s);
    // Refused, not disabled: the screen exists.
    QVERIFY(issue->isEnabled());
    issue->click();
    QVERIFY(opened.isEmpty());
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::last().title, u"信息"_s);
    QCOMPARE(MessageBox::last().text, NoRight);
    QCOMPARE(MessageBox::last().timeoutMs, 5000);

    // Another step of the cashier's still opens.
    CHILD(QPushButton, &guide, u"step7PushButton"_s)->click();
    // Only step 7's opener ran; the refused step left `opened` empty.
    QCOMPARE(opened, QStringList{u"商品入库"_s});
}

void TestOperationGuide::stepWithoutAScreenIsDisabled()
{
    // Not built, and not allowed either: disabled wins, with no message.
    QVERIFY(QSqlQuery(m_home->db())
                .exec(u"UPDATE UserRights SET Rights = '0' WHERE UserGroups = '收银员' AND "
                      "MenuCaptions = '商品入库'"_s));
    m_home->context().rights = *OperatorRights::load(m_home->db(), u"收银员"_s);
    QStringList opened;
    QStringList captions = StepCaptions;
    // Removing these two captions leaves steps 2 and 7 with no screen. Step 7 also lacks the
    // right, to show that disabling is decided before the right is checked.
    captions.removeAll(u"商品入库"_s);
    captions.removeAll(u"系统用户管理"_s);
    OperationGuide guide(m_home->context(), recordingScreens(&opened, captions));
    for (int step = 1; step <= 9; ++step) {
        const bool missing = step == 2 || step == 7;
        QCOMPARE(CHILD(QPushButton, &guide, u"step%1PushButton"_s.arg(step))->isEnabled(),
                 !missing);
    }
    // A click on a disabled button emits nothing, so neither an opener nor a message is expected.
    QTest::mouseClick(CHILD(QPushButton, &guide, u"step7PushButton"_s), Qt::LeftButton);
    QVERIFY(opened.isEmpty());
    QVERIFY(MessageBox::shown().isEmpty());
}

void TestOperationGuide::checkBoxRoundTrip_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("ticked");
    QTest::addColumn<QString>("closeBy");
    // `ticked` is the box's state on opening. The box is then clicked once, so `after` is the
    // opposite value. For example, "0" opens unticked, the click ticks it, and "1" is stored.
    QTest::addColumn<QString>("after");  // the box is clicked once before closing
    QTest::newRow("wanted, exit") << u"0"_s << false << u"exit"_s << u"1"_s;
    QTest::newRow("done, exit") << u"1"_s << true << u"exit"_s << u"0"_s;
    // A missing key and a non-numeric value both open with the box ticked; after one click "0" is
    // written.
    QTest::newRow("missing reads ticked") << u"<absent>"_s << true << u"exit"_s << u"0"_s;
    QTest::newRow("not a number reads ticked") << u"yes"_s << true << u"exit"_s << u"0"_s;
    QTest::newRow("wanted, Esc") << u"0"_s << false << u"escape"_s << u"1"_s;
    QTest::newRow("wanted, till") << u"0"_s << false << u"till"_s << u"1"_s;
}

void TestOperationGuide::checkBoxRoundTrip()
{
    QFETCH(QString, before);
    QFETCH(bool, ticked);
    QFETCH(QString, closeBy);
    QFETCH(QString, after);
    setOrRemove(*m_home, Keys::FormAutoClose::operationguide, before);
    OperationGuide guide(m_home->context());
    guide.show();
    QVERIFY(QTest::qWaitForWindowExposed(&guide));
    QCheckBox* box = CHILD(QCheckBox, &guide, u"dontShowCheckBox"_s);
    QCOMPARE(box->isChecked(), ticked);
    box->click();
    // Written on close only.
    QCOMPARE(stored(*m_home, Keys::FormAutoClose::operationguide), before);
    // The three close routes, Exit, Esc and the till step, must each write the box's state.
    if (closeBy == u"exit"_s) {
        CHILD(QPushButton, &guide, u"exitPushButton"_s)->click();
    } else if (closeBy == u"escape"_s) {
        QTest::keyClick(&guide, Qt::Key_Escape);
    } else {
        CHILD(QPushButton, &guide, u"step9PushButton"_s)->click();
    }
    QVERIFY(!guide.isVisible());
    QCOMPARE(stored(*m_home, Keys::FormAutoClose::operationguide), after);
}

void TestOperationGuide::tillStepClosesAndShowsTheFrontDesk()
{
    MainWindow window(m_home->context());
    window.show();
    window.startSession();
    QVERIFY(!window.isFrontDeskShown());
    // The guide is opened from the main menu by caption and found as a child of the window; it
    // must be modal.
    window.menuAction(u"操作向导"_s)->trigger();
    QPointer<OperationGuide> guide = window.findChild<OperationGuide*>();
    QVERIFY(guide);
    QVERIFY(guide->isVisible());
    QVERIFY(guide->isModal());
    CHILD(QPushButton, guide.data(), u"step9PushButton"_s)->click();
    QVERIFY(window.isFrontDeskShown());
    // The guide's destruction is not finished when `click()` returns, so `QTRY_VERIFY` spins the
    // event loop until the `QPointer` clears.
    QTRY_VERIFY(guide.isNull());

    // Already at the till: it stays there.
    window.menuAction(u"操作向导"_s)->trigger();
    guide = window.findChild<OperationGuide*>();
    QVERIFY(guide);
    CHILD(QPushButton, guide.data(), u"step9PushButton"_s)->click();
    QVERIFY(window.isFrontDeskShown());
}

void TestOperationGuide::guideFollowsTheLoginWhileWanted()
{
    // A new shop: the shipped file asks for the guide.
    const QString shipped = QString::fromUtf8(Installation::shippedFile(u"Sysconfig.ini"_s));
    // The exact text with `\n` is matched, so the shipped file must keep this section and key
    // adjacent with LF line ends.
    QVERIFY(shipped.contains(u"[FormAutoClose]\noperationguide=0"_s));

    m_home->setConfig(Keys::FormAutoClose::operationguide, u"0"_s);
    MainWindow window(m_home->context());
    window.show();
    window.startSession();
    // The guide appears only after `startSession()` returns, so the test polls for up to 5
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(window.findChild<OperationGuide*>() != nullptr, 5000);
    OperationGuide* guide = window.findChild<OperationGuide*>();
    QVERIFY(guide->isVisible());
    QVERIFY(!CHILD(QCheckBox, guide, u"dontShowCheckBox"_s)->isChecked());
    CHILD(QCheckBox, guide, u"dontShowCheckBox"_s)->click();
    CHILD(QPushButton, guide, u"exitPushButton"_s)->click();
    QCOMPARE(stored(*m_home, Keys::FormAutoClose::operationguide), u"1"_s);
    // Leaving by Exit, unlike step 9, must not open the till.
    QVERIFY(!window.isFrontDeskShown());
}

void TestOperationGuide::aboutShowsTheVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("line");
    QTest::newRow("set") << u"2.3.1"_s << u"Version:2.3.1"_s;
    // An empty version and a missing key render the same line.
    QTest::newRow("empty") << u""_s << u"Version:"_s;
    QTest::newRow("missing") << u"<absent>"_s << u"Version:"_s;
}

void TestOperationGuide::aboutShowsTheVersion()
{
    QFETCH(QString, version);
    QFETCH(QString, line);
    setOrRemove(*m_home, Keys::BasicConfiguration::Version, version);
    AboutSoftware about(m_home->context());
    QCOMPARE(about.windowTitle(), u"关于软件"_s);
    QCOMPARE(CHILD(QLabel, &about, u"productLabel"_s)->text(), u"会员卡务中心"_s);
    QCOMPARE(CHILD(QLabel, &about, u"versionLabel"_s)->text(), line);
    QCOMPARE(CHILD(QPushButton, &about, u"returnPushButton"_s)->text(), u"返  回"_s);
    // Reading changed nothing.
    QCOMPARE(stored(*m_home, Keys::BasicConfiguration::Version), version);
}

void TestOperationGuide::aboutDragsAndClosesOnDoubleClick()
{
    // Two rounds: drag the title group and then double-click it, or double-click the dialog
    // itself; both must close the box.
    for (const bool onGroup : {true, false}) {
        AboutSoftware about(m_home->context());
        // A known start position, so the drag's effect can be compared as an exact offset.
        about.move(120, 100);
        // `open()` shows the dialog modally without blocking, unlike `exec()`, so the test can
        // keep sending events.
        about.open();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        QGroupBox* group = CHILD(QGroupBox, &about, u"titleGroupBox"_s);
        if (onGroup) {
            const QPoint before = about.pos();
            const QPoint start = group->mapToGlobal(QPoint(10, 10));
            sendMouse(group, QEvent::MouseButtonPress, start);
            sendMouse(group, QEvent::MouseMove, start + QPoint(25, 15));
            sendMouse(group, QEvent::MouseButtonRelease, start + QPoint(25, 15));
            // The dialog moves by exactly the mouse delta of (25, 15).
            QCOMPARE(about.pos(), before + QPoint(25, 15));
            QVERIFY(about.isVisible());
        }
        // The two operands have different pointer types, `QGroupBox*` and `AboutSoftware*`; the
        // cast gives the conditional a common `QWidget*` type.
        QWidget* target = onGroup ? static_cast<QWidget*>(group) : &about;
        sendMouse(target, QEvent::MouseButtonDblClick, target->mapToGlobal(QPoint(3, 3)));
        QVERIFY(!about.isVisible());
        // Closing by double-click counts as a rejection of the dialog.
        QCOMPARE(about.result(), int(QDialog::Rejected));
    }
}

QTEST_MAIN(TestOperationGuide)
#include "tst_operation_guide.moc"
