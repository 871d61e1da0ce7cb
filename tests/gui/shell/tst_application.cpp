/*
 * Tests how the program starts before any main window opens: the application and display names,
 * the refusal of a second start that uses the same instance name, and the GBK encoding check.
 * Recording mode of MessageBox, switched on before every test, lets most checks read what would
 * have been shown without opening a modal box. One check turns recording off and answers the real
 * box through closeNextBox, so the box's looks can be compared too.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include "core/shell/single_instance.h"
#include "gui/shell/application.h"
#include "gui/shell/login_dialog.h"
#include "gui/widgets/message_box.h"
#include "support/temp_installation.h"

// The start of the program before any window: names, the second start,
// the GBK check.
class TestApplication : public QObject {
    Q_OBJECT

private:
    // Copy of a real QMessageBox, taken just before it is dismissed, so the test can compare it
    // after the blocking call has returned.
    struct BoxSeen {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::Information;
        QMessageBox::StandardButtons buttons;
    };

    // Answers the next modal message box with OK and tells what it looked like.
    static void closeNextBox(BoxSeen& seen)
    {
        // The zero-delay timer fires only once the modal box's own event loop runs, so the call
        // that opens the box must come after closeNextBox in the same test. seen is captured by
        // reference and must outlive the box.
        QTimer::singleShot(0, qApp, [&seen] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
            box->button(QMessageBox::Ok)->click();
        });
    }

private slots:
    void init()
    {
        // Recording is switched back on and the log emptied before every test, because
        // secondStartIsRefused turns recording off partway through.
        MessageBox::setRecording(true);
        MessageBox::clearShown();
    }

    // Qt appends a set display name to every window title ("… — 会员卡务中心").
    void windowTitlesAreTheWindowsOwn()
    {
        setUpApplication();
        QCOMPARE(QApplication::applicationName(), QStringLiteral("corvantis"));
        QCOMPARE(QApplication::applicationDisplayName(), QApplication::applicationName());
        // The login dialog needs an installation context, so a temporary one is made only for this
        // title check.
        TempInstallation home;
        LoginDialog login(home.context());
        QCOMPARE(login.windowTitle(), QStringLiteral("会员卡务中心"));
    }

    void secondStartIsRefused()
    {
        // A fresh random name keeps this run from colliding with any other instance that uses the
        // same name.
        const QString name = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128);
        SingleInstance first(name);
        QVERIFY(claimSingleInstance(first));
        QVERIFY(MessageBox::shown().isEmpty());

        SingleInstance second(name);
        QVERIFY(!claimSingleInstance(second));
        QCOMPARE(MessageBox::shown().size(), 1);
        QCOMPARE(MessageBox::last().kind, MessageBox::Kind::Notice);
        QCOMPARE(MessageBox::last().title, QStringLiteral("提示"));
        QCOMPARE(MessageBox::last().text, QStringLiteral("会员卡务中心已经运行！"));
        QCOMPARE(MessageBox::last().timeoutMs, 0);

        // The box itself: an OK button and no icon.
        MessageBox::setRecording(false);
        BoxSeen seen;
        closeNextBox(seen);
        SingleInstance third(name);
        QVERIFY(!claimSingleInstance(third));
        QCOMPARE(seen.title, QStringLiteral("提示"));
        QCOMPARE(seen.text.trimmed(), QStringLiteral("会员卡务中心已经运行！"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void withoutGbkTheProgramDoesNotStart()
    {
        QVERIFY(checkGbk(true));
        QVERIFY(MessageBox::shown().isEmpty());
        QVERIFY(!checkGbk(false));
        QCOMPARE(
            MessageBox::shownTexts(),
            QStringList{QStringLiteral("缺少GBK字符编码支持, 无法核对和保存密码, 程序即将退出!")});
        QCOMPARE(MessageBox::last().timeoutMs, 0);
    }
};

QTEST_MAIN(TestApplication)
#include "tst_application.moc"
