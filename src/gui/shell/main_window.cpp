/*
 * Holds the application shell around one AppContext: a stacked centre showing either the welcome
 * picture or the front desk page, a menu bar built from mainMenuLayout, and a status bar with
 * operator, clock and reader status. Each menu action is tied by caption to a special slot, to a
 * ScreenEntry from allScreens, or is disabled and remembered in m_unbuilt. After login,
 * startSession must run to apply the operator's rights and do the first refresh. m_frontDeskShown
 * is the state that refresh, toggleFrontDesk, eventFilter and openScreen share to pick the current
 * page. m_exited lets the exit sequence run once, and tells the destructor whether the reader
 * still needs closing.
 */
#include "gui/shell/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QShortcut>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include "core/common/date_texts.h"
#include "core/shell/app_context.h"
#include "core/shell/menu_rights.h"
#include "core/shell/own_password_change.h"
#include "core/shell/refresh_service.h"
#include "core/shell/shell_lifecycle.h"
#include "gui/frontdesk/front_desk_panel.h"
#include "gui/shell/help_key.h"
#include "gui/shell/help_manual.h"
#include "gui/shell/main_menu.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "gui/widgets/refusal_message.h"

namespace {
// These captions must equal entries in mainMenuLayout, because buildMenu, the rights checks and
// m_actions look them up by text. WelcomeCaption is not a menu entry: it is the text the till's
// entry shows while the till is up.
const QString ExitCaption = QStringLiteral("退出");
const QString ChangePasswordCaption = QStringLiteral("修改登录密码");
const QString HelpCaption = QStringLiteral("软件教程");
const QString FrontDeskCaption = QStringLiteral("前台收银");
const QString WelcomeCaption = QStringLiteral("欢迎界面");
}  // namespace

MainWindow::MainWindow(AppContext& context, QWidget* parent)
    : QMainWindow(parent), m_context(context)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(ShellLifecycle::ApplicationTitle);
    // The size is set before the move because rect().center() depends on it: with 950x730, the
    // window's centre offset is (474, 364) from its corner.
    resize(950, 730);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - rect().center());
    }

    m_welcomePicture = new QLabel(this);
    m_welcomePicture->setObjectName(QStringLiteral("welcomePictureLabel"));
    m_welcomePicture->setAlignment(Qt::AlignCenter);
    m_welcomePicture->setScaledContents(true);
    // An explicit minimum size overrides the label's own minimum size hint, so the scaled picture
    // does not keep the window from shrinking below the pixmap's size.
    m_welcomePicture->setMinimumSize(1, 1);
    m_welcomePicture->setToolTip(QStringLiteral("单击图片进入前台收银"));
    // Clicks on the picture go to eventFilter, where a left-button release opens the till.
    m_welcomePicture->installEventFilter(this);

    m_frontDesk = new FrontDeskPanel(context, this);
    m_frontDeskPage = new QWidget(this);
    m_frontDeskPage->setObjectName(QStringLiteral("frontDeskPage"));
    // The layout keeps the panel centred whatever the window's size.
    (new QGridLayout(m_frontDeskPage))->addWidget(m_frontDesk, 0, 0, Qt::AlignCenter);
    m_central = new QStackedWidget(this);
    // Page order in the stack is not relied on; the code always switches with setCurrentWidget.
    m_central->addWidget(m_welcomePicture);
    m_central->addWidget(m_frontDeskPage);
    setCentralWidget(m_central);
    // openScreen emits memberChanged after a screen flagged clearsMember, and the panel then drops
    // its member.
    connect(this, &MainWindow::memberChanged, m_frontDesk, &FrontDeskPanel::clearMemberDisplay);

    // This must come before buildMenu, which checks m_screens for each caption. If two entries
    // share a caption, QHash::insert keeps the later one.
    for (const ScreenEntry& entry : allScreens()) {
        m_screens.insert(entry.caption, entry);
    }
    buildMenu();
    buildStatusBar();
    // The guide after login is the menu's own entry.
    connect(this, &MainWindow::operationGuideRequested, this,
            [this] { openScreen(QStringLiteral("操作向导")); });

    // The shortcut belongs to the window, so F5 refreshes whichever page is shown. Passing true
    // asks for the success message.
    auto* refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), this);
    refreshKey->setObjectName(QStringLiteral("refreshShortcut"));
    connect(refreshKey, &QShortcut::activated, this, [this] { refresh(true); });
    // F1 above this window: the section of the screen in front.
    m_helpKey = new HelpKey(*this, context, [this] {
        // An empty section is given while the welcome picture is shown.
        return isFrontDeskShown() ? QStringLiteral("前台收银") : QString();
    });
}

MainWindow::~MainWindow()
{
    // Closing without the exit path (tests) must still release the reader.
    if (!m_exited) {
        // A temporary RefreshService is enough here, as it is built from the context each time it
        // is used.
        RefreshService(m_context).closeReader();
    }
}

void MainWindow::buildMenu()
{
    for (const MainMenu& menu : mainMenuLayout()) {
        QMenu* top = menuBar()->addMenu(menu.caption);
        for (const MainMenuEntry& entry : menu.entries) {
            // Every entry gets an action in m_actions, hidden ones included. An entry caption that
            // appears twice would leave only the last action reachable by caption.
            QAction* action = top->addAction(entry.caption);
            action->setShortcut(entry.shortcut);
            action->setVisible(!entry.hidden);
            m_actions.insert(entry.caption, action);
            const QString caption = entry.caption;
            // The special captions are tested before m_screens, so a screen registered under one
            // of them would never be opened from the menu.
            if (caption == ExitCaption) {
                connect(action, &QAction::triggered, this, &MainWindow::close);
            } else if (caption == ChangePasswordCaption) {
                connect(action, &QAction::triggered, this, &MainWindow::changeOwnPassword);
            } else if (caption == HelpCaption) {
                connect(action, &QAction::triggered, this, &MainWindow::openHelp);
            } else if (caption == FrontDeskCaption) {
                connect(action, &QAction::triggered, this, &MainWindow::toggleFrontDesk);
            } else if (m_screens.contains(caption)) {
                connect(action, &QAction::triggered, this,
                        [this, caption] { openScreen(caption); });
            } else {
                // Not part of this build yet (the front desk panel among them).
                action->setEnabled(false);
                // applyMenuRights reads this set, so a granted right cannot enable an entry that
                // has no screen.
                m_unbuilt.insert(caption);
            }
        }
    }
}

void MainWindow::buildStatusBar()
{
    // Labels are added in call order from left to right. The reader status label is permanent and
    // sits at the right end.
    const auto panel = [this](const QString& text, const char* name, int minimumWidth) {
        auto* label = new QLabel(text, this);
        label->setObjectName(QString::fromLatin1(name));
        label->setMinimumWidth(minimumWidth);
        statusBar()->addWidget(label);
        return label;
    };
    // The empty panels with small widths only put space between the captioned pairs.
    panel({}, "firstPanelLabel", 10);
    panel(QStringLiteral("操作员"), "operatorCaptionLabel", 50);
    m_operatorLabel = panel({}, "operatorLabel", 100);
    panel({}, "spacerPanelLabel", 10);
    panel(QStringLiteral("当前时间"), "clockCaptionLabel", 60);
    m_clockLabel = panel({}, "clockLabel", 150);
    m_readerStatusLabel = new QLabel(this);
    m_readerStatusLabel->setObjectName(QStringLiteral("readerStatusLabel"));
    m_readerStatusLabel->setMinimumWidth(140);
    statusBar()->addPermanentWidget(m_readerStatusLabel);

    m_clockTimer = new QTimer(this);
    // The clock updates once a second. The direct call at the end fills it at once instead of
    // leaving it blank for the first second.
    m_clockTimer->setInterval(1000);
    connect(m_clockTimer, &QTimer::timeout, this, &MainWindow::showTime);
    m_clockTimer->start();
    showTime();
}

void MainWindow::showTime()
{
    m_clockLabel->setText(DateTexts::dateTimeText(m_context.clock().now()));
}

void MainWindow::startSession()
{
    // The operator's name comes from the session that the login filled in.
    m_operatorLabel->setText(m_context.session.EmployeeName);
    setWindowTitle(ShellLifecycle::windowCaption(m_context.sysconfig()));
    // The rights first: the refresh may open the till (CheckoutCounter).
    applyMenuRights();
    refresh(false);
    // A missing key reads as true, meaning the guide is treated as done.
    const bool guideDone =
        m_context.sysconfig().readBool(SysconfigKeys::FormAutoClose::operationguide, true);
    if (!guideDone) {
        // Hidden until the guide is up, so that it is the first thing seen.
        setWindowOpacity(0.0);
        // After 500 ms the window is made visible again in every case. The setting is read a
        // second time, and the guide is requested only if it is still false.
        QTimer::singleShot(500, this, [this] {
            const bool stillWanted =
                !m_context.sysconfig().readBool(SysconfigKeys::FormAutoClose::operationguide, true);
            setWindowOpacity(1.0);
            if (stillWanted) {
                emit operationGuideRequested();
            }
        });
    }
}

void MainWindow::refresh(bool fromKey)
{
    // RefreshService does the work; the window only shows its reader status, applies the front
    // desk settings and picks the page.
    const RefreshService::Refreshed refreshed = RefreshService(m_context).refresh(fromKey);
    m_readerStatusLabel->setText(refreshed.readerStatus);
    m_frontDesk->applySettings();
    // An operator without the till's right stays at the picture, unasked.
    if (refreshed.flags.CheckoutCounter && !m_frontDeskShown &&
        m_context.rights.allows(FrontDeskCaption)) {
        // The menu entry keeps its caption: only the toggle changes it.
        m_frontDeskShown = true;
        m_central->setCurrentWidget(m_frontDeskPage);
    }
    // Both paths run on every refresh: the till reloads its basket and takes focus, or the picture
    // is read from disk again.
    if (m_frontDeskShown) {
        m_frontDesk->reloadBasket();
        m_frontDesk->focusLookup();
    } else {
        showWelcomePicture();
    }
    // Only a non-empty message is shown, which is how a refresh started at start-up stays silent.
    if (!refreshed.message.isEmpty()) {
        MessageBox::plain(this, refreshed.message);
    }
}

void MainWindow::showWelcomePicture()
{
    const QPixmap picture(m_context.installation().welcomePicturePath());
    // A missing picture leaves the window empty.
    m_welcomePicture->setPixmap(picture);
    m_central->setCurrentWidget(m_welcomePicture);
}

void MainWindow::toggleFrontDesk()
{
    // The same action flips between the two captions, so while the till is up the entry reads as
    // the way back to the picture.
    QAction* entry = m_actions.value(FrontDeskCaption);
    // Going back to the picture needs no right.
    if (m_frontDeskShown) {
        m_frontDeskShown = false;
        showWelcomePicture();
        entry->setText(FrontDeskCaption);
        return;
    }
    // The picture is a second door to the till: it obeys the entry's right.
    if (const Result<> allowed = m_context.rights.require(FrontDeskCaption); !allowed) {
        showRefusal(this, allowed.refusal());
        return;
    }
    m_frontDeskShown = true;
    m_central->setCurrentWidget(m_frontDeskPage);
    entry->setText(WelcomeCaption);
    m_frontDesk->reloadBasket();
    m_frontDesk->focusLookup();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only a left-button release on the picture while it is shown opens the till. Returning true
    // consumes the event; everything else goes to the base class.
    if (watched == m_welcomePicture && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !m_frontDeskShown) {
        toggleFrontDesk();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::applyMenuRights()
{
    // If the rights cannot be loaded, the context falls back to OperatorRights::none(), so later
    // rights checks work from that empty set and not from a stale one.
    const Result<OperatorRights> rights =
        OperatorRights::load(m_context.database().connection(), m_context.session.DeptName);
    m_context.rights = rights ? *rights : OperatorRights::none();
    // All known captions are passed, and only those that come back in states.enabled are changed.
    const MenuStates states =
        menuStates(m_context.database().connection(), m_context.session.DeptName, m_actions.keys());
    for (auto it = states.enabled.cbegin(); it != states.enabled.cend(); ++it) {
        // An entry whose screen is not built stays disabled whatever the right.
        m_actions.value(it.key())->setEnabled(it.value() && !m_unbuilt.contains(it.key()));
    }
    // A failure is reported after the states that were read have been applied.
    if (states.failure) {
        MessageBox::informationUntimed(this, states.failure->message);
    }
}

QAction* MainWindow::menuAction(const QString& caption) const
{
    // Returns a null pointer for a caption that has no action.
    return m_actions.value(caption);
}

QString MainWindow::readerStatusText() const
{
    return m_readerStatusLabel->text();
}

void MainWindow::openScreen(const QString& caption)
{
    // A caption without a screen is ignored.
    const auto it = m_screens.constFind(caption);
    if (it == m_screens.constEnd()) {
        return;
    }
    // Enter and leave bracket the open call so that F1 finds this screen while it is up.
    m_helpKey->enterScreen(caption);
    it->open(this, m_context);
    m_helpKey->leaveScreen();
    // Both flags are acted on only after the screen has returned.
    if (it->clearsMember) {
        emit memberChanged();
    }
    // The new operator's name, rights and the till's visibility are refreshed in that order,
    // because the till check reads the rights just applied.
    if (it->changesOperator) {
        m_operatorLabel->setText(m_context.session.EmployeeName);
        applyMenuRights();
        // The next operator may not be allowed at the till left open.
        if (m_frontDeskShown && !m_context.rights.allows(FrontDeskCaption)) {
            toggleFrontDesk();
        }
    }
}

void MainWindow::changeOwnPassword()
{
    // Each prompt's answer goes to OwnPasswordChange until it reports itself over. A refusal is
    // shown and the loop asks again. An empty step text shows nothing.
    OwnPasswordChange change(m_context.database().connection(), m_context.session.LoginUser);
    m_helpKey->enterScreen(ChangePasswordCaption);
    while (!change.isOver()) {
        const Result<QString> step =
            change.answer(InputBox::getText(this, change.title(), change.prompt()));
        if (!step) {
            showRefusal(this, step.refusal());
        } else if (!step->isEmpty()) {
            MessageBox::information(this, *step);
        }
    }
    m_helpKey->leaveScreen();
}

void MainWindow::openHelp()
{
    // The manual opens without a section.
    HelpManual::open(m_context.installation(), {});
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto* change = static_cast<QWindowStateChangeEvent*>(event);
        // Example: going from maximised to normal resizes the window to 1000x770, while minimised
        // to maximised or normal to minimised does not.
        const bool wasMaximisedOrMinimised =
            change->oldState() & (Qt::WindowMaximized | Qt::WindowMinimized);
        if (wasMaximisedOrMinimised &&
            !(windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))) {
            // The zero-delay timer runs the resize after Qt has finished handling the state
            // change.
            QTimer::singleShot(0, this, [this] { resize(1000, 770); });
        }
    }
    QMainWindow::changeEvent(event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The exit sequence runs once, and the close is always accepted: nothing here can keep the
    // window open.
    if (!m_exited) {
        runExit();
    }
    event->accept();
}

void MainWindow::runExit()
{
    // Set first, so that the destructor does not close the reader a second time.
    m_exited = true;
    RefreshService(m_context).closeReader();
    // The window is hidden before the front desk leaves and the backup runs.
    setWindowOpacity(0.0);
    m_frontDesk->leave();
    m_context.regionalFormats.restore();
    const ShellLifecycle::BackupOutcome backup = ShellLifecycle::runAutoBackup(m_context);
    // A message is shown only when a backup was attempted, using the backup's own timeout.
    if (backup.attempted) {
        showRefusal(this, Refusal{Refusal::Kind::Refused, backup.message, Refusal::NoField,
                                  backup.timeoutMs});
    }
}
