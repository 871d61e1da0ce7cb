#include "gui/shell/application.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>

#include "core/shell/app_context.h"
#include "core/shell/regional_formats.h"
#include "core/shell/shell_lifecycle.h"
#include "core/shell/single_instance.h"
#include "gui/shell/login_dialog.h"
#include "gui/shell/main_window.h"
#include "gui/widgets/message_box.h"

int runApplication(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvantis"));
    QApplication::setOrganizationName(QStringLiteral("corvantis"));
    QApplication::setApplicationDisplayName(ShellLifecycle::ApplicationTitle);
    QApplication::setApplicationVersion(QStringLiteral(CORVANTIS_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(ShellLifecycle::ApplicationTitle);
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption homeOption(QStringLiteral("home"),
                                        QStringLiteral("安装文件夹 (默认见 README)"),
                                        QStringLiteral("DIR"));
    parser.addOption(homeOption);
    parser.process(app);

    SingleInstance instance;
    if (!instance.acquire()) {
        MessageBox::notice(nullptr, QStringLiteral("提示"),
                           QStringLiteral("会员卡务中心已经运行！"));
        return 0;
    }

    Installation installation(Installation::chooseRoot(parser.value(homeOption)));
    const bool folderReady = installation.complete();
    AppContext context(installation, std::make_shared<SystemClock>());
    if (!folderReady || !context.database().open(installation.databasePath())) {
        QTextStream(stderr) << (folderReady ? context.database().errorString()
                                            : installation.errorString())
                            << '\n';
        MessageBox::informationUntimed(nullptr, QStringLiteral("数据库连接失败, 程序即将退出!"));
        return 1;
    }

    // A read-only Sysconfig.ini only loses the records of this start.
    ShellLifecycle::recordStart(context);
    RegionalFormats::applyProgramFormats();

    MainWindow window(context);
    window.setWindowTitle(ShellLifecycle::windowCaption(context.sysconfig()));
    {
        LoginDialog login(context, &window);
        if (login.exec() != QDialog::Accepted) {
            RegionalFormats::restore(RegionalFormats::saved(context.sysconfig()));
            return 0;
        }
    }
    context.SDID = context.database().installationTag();
    window.show();
    window.raise();
    window.activateWindow();
    window.startSession();
    return app.exec();
}
