/*
 * Runs the program from process start to the event loop. The steps are: set the application names,
 * parse the command line, claim the single instance, check GBK, open the store, record the start,
 * log in, and only then show the main window. Each early stop shows a message and returns an exit
 * code. The code is 0 when another instance runs or login is cancelled, and 1 when GBK support is
 * missing or the store cannot be opened.
 */
#include "gui/shell/application.h"

#include <QApplication>
#include <QCommandLineParser>

#include "core/common/version.h"
#include "core/shell/app_context.h"
#include "core/shell/password_cipher.h"
#include "core/shell/shell_lifecycle.h"
#include "core/shell/single_instance.h"
#include "gui/shell/login_dialog.h"
#include "gui/shell/main_window.h"
#include "gui/widgets/message_box.h"

void setUpApplication()
{
    // No display name: Qt would append it to every window title.
    QApplication::setApplicationName(QStringLiteral("corvantis"));
    QApplication::setOrganizationName(QStringLiteral("corvantis"));
    // The version is the one that --version prints.
    QApplication::setApplicationVersion(QString::fromLatin1(CorvantisVersion));
}

bool claimSingleInstance(SingleInstance& instance)
{
    if (instance.acquire()) {
        return true;
    }
    // Returning false lets the caller end this second start quietly.
    MessageBox::notice(nullptr, QStringLiteral("提示"), QStringLiteral("会员卡务中心已经运行！"));
    return false;
}

bool checkGbk(bool available)
{
    if (!available) {
        // The message waits for the operator, since the program exits right after it.
        MessageBox::informationUntimed(
            nullptr, QStringLiteral("缺少GBK字符编码支持, 无法核对和保存密码, 程序即将退出!"));
    }
    return available;
}

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    setUpApplication();

    QCommandLineParser parser;
    parser.setApplicationDescription(ShellLifecycle::ApplicationTitle);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption homeOption(QStringLiteral("home"),
                                        QStringLiteral("安装文件夹 (默认见 README)"),
                                        QStringLiteral("DIR"));
    parser.addOption(homeOption);
    // process handles --help and --version itself and exits the process, so those never reach the
    // instance check.
    parser.process(app);

    SingleInstance instance;
    if (!claimSingleInstance(instance)) {
        // A second start is a normal exit with code 0, not an error.
        return 0;
    }
    // Every password is stored as GBK bytes: without the converter none
    // would match and new ones would be stored wrongly.
    if (!checkGbk(gbkAvailable())) {
        return 1;
    }

    AppContext context(Installation(Installation::chooseRoot(parser.value(homeOption))),
                       std::make_shared<SystemClock>());
    const Result<QStringList> store = ShellLifecycle::openStore(context);
    // A refused store ends the run with code 1 before any window is built.
    if (!store) {
        MessageBox::informationUntimed(nullptr, store.refusal().message);
        return 1;
    }
    // Notices from opening the store are shown one after another, before login.
    for (const QString& notice : store.value()) {
        MessageBox::informationUntimed(nullptr, notice);
    }

    // A read-only Sysconfig.ini only loses the records of this start.
    ShellLifecycle::recordStart(context);
    // Program formats stay in force for the whole session. The cancelled-login path below undoes
    // them with restore before returning.
    context.regionalFormats.applyProgramFormats();

    // The window is built before login so that it can parent the dialog, but it is shown only
    // after the login is accepted.
    MainWindow window(context);
    window.setWindowTitle(ShellLifecycle::windowCaption(context.sysconfig()));
    {
        LoginDialog login(context, &window);
        if (login.exec() != QDialog::Accepted) {
            context.regionalFormats.restore();
            return 0;
        }
    }
    window.show();
    window.raise();
    window.activateWindow();
    // The session starts only once the window is visible and active.
    window.startSession();
    return app.exec();
}
