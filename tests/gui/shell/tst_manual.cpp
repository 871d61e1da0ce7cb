/*
 * Checks the help manual shipped into new installations against the main menu layout and the help
 * topic table, and checks which manual section F1 opens in each window. The manual's HTML is
 * scanned with regular expressions for id, href and img src values rather than parsed. With
 * recording switched on in init, each HelpManual open is appended to HelpManual::opened(), which
 * the F1 tests read. A menu screen that waits keeps the triggering call from returning until it
 * closes. A 5 ms timer therefore fires inside that screen's event loop, finds the active modal
 * widget, presses F1 there and closes it.
 */
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>

#include "core/store/installation.h"
#include "gui/frontdesk/change_window.h"
#include "gui/frontdesk/count_consumption_dialog.h"
#include "gui/shell/help_manual.h"
#include "gui/shell/help_topics.h"
#include "gui/shell/login_dialog.h"
#include "gui/shell/main_menu.h"
#include "gui/shell/main_window.h"
#include "gui/shell/operation_guide.h"
#include "gui/widgets/input_box.h"
#include "gui/widgets/message_box.h"
#include "support/temp_installation.h"

using namespace Qt::StringLiterals;

namespace {

// The manual as the program ships it into a new installation.
QString shippedManual()
{
    return QString::fromUtf8(Installation::shippedFile(u"软件帮助.html"_s));
}

QStringList captures(const QString& text, const QString& pattern)
{
    QStringList found;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext()) {
        found.append(it.next().captured(1));
    }
    return found;
}

QSet<QString> ids(const QString& manual)
{
    // A set of the ids drops repeats; everyTopicHasOneSection uses the raw list to find them.
    const QStringList all = captures(manual, u"\\bid=\"([^\"]*)\""_s);
    return {all.cbegin(), all.cend()};
}

// The visible menu entries, in menu order.
QStringList menuCaptions()
{
    QStringList captions;
    for (const MainMenu& menu : mainMenuLayout()) {
        for (const MainMenuEntry& entry : menu.entries) {
            if (!entry.hidden) {
                captions.append(entry.caption);
            }
        }
    }
    return captions;
}

// Opens a menu entry and presses F1 in the first window it brings up, then
// closes every window it opened; true when a window came up. A screen that
// does not wait (the operation guide) is still up when the entry returns.
bool pressF1InScreen(MainWindow& window, const QString& caption)
{
    // F1 is pressed only in the first modal widget seen; every modal found afterwards, nested or
    // not, is only closed.
    bool pressed = false;
    const auto pressAndClose = [&pressed] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) {
            return;
        }
        if (!pressed) {
            pressed = true;
            QTest::keyClick(modal, Qt::Key_F1);
        }
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            // A QDialog is rejected so that its event loop ends; other modal widgets are closed.
            dialog->reject();
        } else {
            modal->close();
        }
    };
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, pressAndClose);
    poll.start();
    // Blocks while the screen's modal loop runs; the timer keeps firing inside it.
    window.menuAction(caption)->trigger();
    poll.stop();
    // One more pass after the entry returns closes a screen that did not wait, such as the
    // operation guide, and presses F1 there if nothing had come up before.
    pressAndClose();
    return pressed;
}

}  // namespace

class TestManual : public QObject {
    Q_OBJECT

private slots:
    // QTest calls init before each test function, so each starts with recording on, an empty list
    // of opened sections and no queued input box answers.
    void init()
    {
        HelpManual::setRecording(true);
        HelpManual::clearOpened();
        InputBox::clearQueue();
    }

    void everyScreenOfTheMenuHasItsSectionAndPicture()
    {
        const QString manual = shippedManual();
        QVERIFY(!manual.isEmpty());
        const QSet<QString> sections = ids(manual);
        const QStringList pictures = captures(manual, u"<img\\b[^>]*\\bsrc=\"([^\"]*)\""_s);
        // For every visible menu entry a help topic must exist and its anchor must be an id in the
        // manual. If the topic has a picture, its path must be the src of some img.
        for (const QString& caption : menuCaptions()) {
            const HelpTopic* topic = helpTopic(caption);
            QVERIFY2(topic != nullptr, qPrintable(caption + u" has no topic"_s));
            QVERIFY2(sections.contains(topic->anchor),
                     qPrintable(caption + u": no section id="_s + topic->anchor));
            if (topic->hasPicture) {
                QVERIFY2(pictures.contains(topic->picturePath()),
                         qPrintable(caption + u": no picture "_s + topic->picturePath()));
            }
        }
    }

    void everyTopicHasOneSection()
    {
        const QString manual = shippedManual();
        const QStringList all = captures(manual, u"\\bid=\"([^\"]*)\""_s);
        for (const HelpTopic& topic : helpTopics()) {
            QVERIFY2(all.contains(topic.anchor), qPrintable(topic.caption));
        }
        // A repeated id would send a link to the first of them only.
        QCOMPARE(QSet<QString>(all.cbegin(), all.cend()).size(), all.size());
    }

    void everyInternalLinkHasItsTarget()
    {
        const QString manual = shippedManual();
        const QSet<QString> sections = ids(manual);
        const QStringList links = captures(manual, u"\\bhref=\"#([^\"]*)\""_s);
        // Requires at least one internal link, so the checks below cannot pass on a manual without
        // any.
        QVERIFY(!links.isEmpty());
        for (const QString& link : links) {
            QVERIFY2(sections.contains(link), qPrintable(u"#"_s + link));
        }
        // The contents and the index reach every chapter.
        for (const char* chapter : {"start", "daily", "periodic", "screens", "trouble", "index"}) {
            QVERIFY2(sections.contains(QLatin1StringView(chapter)), chapter);
            QVERIFY2(links.contains(QLatin1StringView(chapter)), chapter);
        }
        // The index links every task and every screen's section.
        const QString index = manual.mid(manual.indexOf(u"id=\"index\""_s));
        const QStringList indexed = captures(index, u"\\bhref=\"#([^\"]*)\""_s);
        QSet<QString> topicAnchors;
        for (const HelpTopic& topic : helpTopics()) {
            topicAnchors.insert(topic.anchor);
        }
        for (const QString& id : sections) {
            // Only ids that start with task- or are a topic's anchor must be linked from the
            // index; other ids may be left out.
            const bool taskOrScreen = id.startsWith(u"task-"_s) || topicAnchors.contains(id);
            QVERIFY2(!taskOrScreen || indexed.contains(id),
                     qPrintable(u"not in the index: "_s + id));
        }
    }

    void everyPictureNamedIsMadeByTheBuild()
    {
        const QDir pictures(QStringLiteral(CORVANTIS_HELP_PICTURES));
        // Without the pictures directory the test is skipped rather than failed.
        if (!pictures.exists()) {
            QSKIP(
                "the build has made no pictures of the screens yet (target "
                "corvantis_help_pictures)");
        }
        const QStringList sources = captures(shippedManual(), u"\\bsrc=\"([^\"]*)\""_s);
        for (const QString& source : sources) {
            QVERIFY2(source.startsWith(u"help/"_s), qPrintable(source));
            // mid(5) drops the help/ prefix, so help/a.png is looked up as a.png in the pictures
            // directory.
            QVERIFY2(QFile::exists(pictures.filePath(source.mid(5))), qPrintable(source));
        }
    }

    void f1OnAScreenOpensItsSection_data()
    {
        QTest::addColumn<QString>("caption");
        for (const QString& caption : menuCaptions()) {
            const HelpTopic* topic = helpTopic(caption);
            // The till is the main window's own page.
            if (topic != nullptr && topic->hasPicture && caption != u"前台收银"_s) {
                QTest::newRow(qPrintable(topic->anchor)) << caption;
            }
        }
    }

    void f1OnAScreenOpensItsSection()
    {
        QFETCH(QString, caption);
        TempInstallation home;
        home.context().session = {u"admin"_s, u"超级用户"_s, u"岚拓"_s};
        MainWindow window(home.context());
        QVERIFY2(pressF1InScreen(window, caption), "no window came up");
        const QList<HelpManual::Opened> opened = HelpManual::opened();
        // Exactly one open is recorded, and its URL equals sectionUrl for the caption's anchor, so
        // the screen's F1 opened its own section and nothing else.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().section,
                 HelpManual::sectionUrl(home.context().installation(), helpTopic(caption)->anchor));
    }

    // A dialog a screen opens (员工信息 from 员工管理) has no section of its
    // own: F1 there opens its menu screen's.
    void f1InANestedDialogOpensItsScreensSection()
    {
        TempInstallation home;
        home.context().session = {u"admin"_s, u"超级用户"_s, u"岚拓"_s};
        MainWindow window(home.context());
        QWidget* screen = nullptr;
        QString nestedTitle;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr) {
                return;
            }
            if (screen == nullptr) {
                screen = modal;
                // The first modal is the menu screen. Its add button is clicked through a queued
                // call, so the click runs after this slot returns, in the screen's event loop,
                // rather than opening the nested dialog from inside this timer slot.
                if (auto* add = screen->findChild<QPushButton*>(u"addButton"_s)) {
                    QMetaObject::invokeMethod(add, &QPushButton::click, Qt::QueuedConnection);
                }
                return;
            }
            // The next, different modal is the nested dialog: its title is recorded and F1 is
            // pressed once. Every dialog polled afterwards, the screen included, is rejected so
            // that the menu entry returns.
            if (modal != screen && nestedTitle.isEmpty()) {
                nestedTitle = modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_F1);
            }
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        poll.start();
        window.menuAction(u"员工管理"_s)->trigger();
        poll.stop();
        QCOMPARE(nestedTitle, u"员工信息"_s);
        QCOMPARE(HelpManual::opened().size(), 1);
        QCOMPARE(HelpManual::opened().first().section.fragment(), u"staff"_s);
    }

    // A screen opened from a step of the operation guide answers with its own
    // section, whatever its window's title (本单位信息's is 单位信息).
    void f1InAScreenOpenedFromTheGuide()
    {
        TempInstallation home;
        home.context().session = {u"admin"_s, u"超级用户"_s, u"岚拓"_s};
        MainWindow window(home.context());
        // The guide's trigger returns with the guide still up, so it is found as a child of the
        // window. The timer ignores it and handles only the screen its first step opens.
        window.menuAction(u"操作向导"_s)->trigger();
        auto* guide = window.findChild<OperationGuide*>();
        QVERIFY(guide != nullptr);
        QString title;
        QTimer poll;
        poll.setInterval(5);
        connect(&poll, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (modal == nullptr || modal == guide) {
                return;
            }
            if (title.isEmpty()) {
                title = modal->windowTitle();
                QTest::keyClick(modal, Qt::Key_F1);
            }
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            }
        });
        poll.start();
        // Blocks while the screen opened by step 1 runs; the guide is rejected afterwards so it
        // does not stay up.
        guide->findChild<QPushButton*>(u"step1PushButton"_s)->click();
        poll.stop();
        guide->reject();
        // The window title differs from the menu caption, yet the recorded section is unit-info,
        // so the section is not chosen by window title.
        QCOMPARE(title, u"单位信息"_s);
        QCOMPARE(HelpManual::opened().size(), 1);
        QCOMPARE(HelpManual::opened().first().section.fragment(), u"unit-info"_s);
    }

    // The section reaches the browser through a page that keeps its anchor.
    void sectionIsOpenedThroughAPageThatKeepsTheAnchor()
    {
        TempInstallation home;
        const Installation& installation = home.context().installation();
        // Opening a section records two URLs. section is the manual file with the anchor as
        // fragment. launched is a local page without a fragment whose text holds url= followed by
        // the encoded section URL.
        QVERIFY(HelpManual::open(installation, u"stock-in"_s));
        const HelpManual::Opened opened = HelpManual::opened().value(0);
        QCOMPARE(opened.section.fragment(), u"stock-in"_s);
        QVERIFY(opened.section.isLocalFile());
        QCOMPARE(QFileInfo(opened.section.toLocalFile()).canonicalFilePath(),
                 QFileInfo(installation.helpPath()).canonicalFilePath());
        QVERIFY(opened.launched.isLocalFile());
        QVERIFY(opened.launched.fragment().isEmpty());
        QFile page(opened.launched.toLocalFile());
        QVERIFY(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        QVERIFY2(text.contains(u"url="_s + QString::fromLatin1(opened.section.toEncoded())),
                 qPrintable(text));
        // The start page is the manual itself.
        QVERIFY(HelpManual::open(installation, {}));
        QCOMPARE(HelpManual::opened().value(1).launched, HelpManual::sectionUrl(installation, {}));
        QVERIFY(HelpManual::sectionUrl(installation, {}).fragment().isEmpty());

        // Without the manual nothing opens.
        QVERIFY(QFile::remove(installation.helpPath()));
        // After the manual is removed, open returns false and records nothing, so the count stays
        // at the two opens above.
        QVERIFY(!HelpManual::open(installation, u"stock-in"_s));
        QCOMPARE(HelpManual::opened().size(), 2);
    }

    void f1OnTheMainWindowOpensTheStart()
    {
        TempInstallation home;
        home.context().session = {u"admin"_s, u"超级用户"_s, u"岚拓"_s};
        MainWindow window(home.context());
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // F1 on the main window itself opens the manual's start, the URL with no fragment.
        QTest::keyClick(&window, Qt::Key_F1);
        QCOMPARE(HelpManual::opened().size(), 1);
        QCOMPARE(HelpManual::opened().first().section,
                 HelpManual::sectionUrl(home.context().installation(), {}));
    }

    // Windows reached from others have their own sections; a dialog over
    // the till without one of its own is the till's.
    void f1InWindowsReachedFromOthers()
    {
        TempInstallation home;
        AppContext& context = home.context();
        context.session = {u"admin"_s, u"超级用户"_s, u"岚拓"_s};
        MainWindow window(context);
        // Shows the widget, presses F1 and returns the fragment of the most recent open; an empty
        // string is the manual's start.
        const auto pressIn = [](QWidget* dialog) {
            dialog->show();
            QTest::keyClick(dialog, Qt::Key_F1);
            return HelpManual::opened().value(HelpManual::opened().size() - 1).section.fragment();
        };
        LoginDialog login(context, &window);
        QCOMPARE(pressIn(&login), u"login"_s);
        ChangeWindow change(context, SaleRequest{}, std::nullopt, &window);
        QCOMPARE(pressIn(&change), u"change-window"_s);
        CountConsumptionDialog count(context, std::nullopt, &window);
        QCOMPARE(pressIn(&count), u"count-consumption"_s);
        // A dialog opened from the change window is still the change window's.
        QDialog overChange(&change);
        QCOMPARE(pressIn(&overChange), u"change-window"_s);

        // A plain dialog over the main window has no section while the front desk is hidden, so F1
        // gives an empty fragment; once the front desk is shown it gives the till's.
        QDialog other(&window);
        QCOMPARE(pressIn(&other), QString());
        // Toggles only when the front desk is hidden, since toggling a shown one would hide it.
        if (!window.isFrontDeskShown()) {
            window.toggleFrontDesk();
        }
        QCOMPARE(pressIn(&other), u"front-desk"_s);
        // Held F1 opens the manual once.
        const qsizetype before = HelpManual::opened().size();
        // A real press is followed by a synthetic press marked as autorepeat. Only the first opens
        // the manual, so the count grows by one.
        QTest::keyPress(&other, Qt::Key_F1, Qt::NoModifier);
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier, {}, true);
        QApplication::sendEvent(&other, &repeat);
        QCOMPARE(HelpManual::opened().size(), before + 1);
    }
};

QTEST_MAIN(TestManual)
#include "tst_manual.moc"
