#include "gui/shell/about_software.h"
#include "gui/shell/main_window.h"
#include "gui/shell/operation_guide.h"
#include "gui/shell/screens.h"

namespace {

// Opened without waiting: the main window also shows it right after login,
// while its session is still starting.
void openGuide(QWidget* parent, AppContext& context)
{
    auto* guide = new OperationGuide(context, parent);
    guide->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* window = qobject_cast<MainWindow*>(parent)) {
        QObject::connect(guide, &OperationGuide::frontDeskRequested, window, [window] {
            if (!window->isFrontDeskShown()) {
                window->toggleFrontDesk();
            }
        });
        QObject::connect(guide, &OperationGuide::memberChanged, window, &MainWindow::memberChanged);
    }
    guide->open();
}

void openAbout(QWidget* parent, AppContext& context)
{
    AboutSoftware about(context, parent);
    about.exec();
}

}  // namespace

// The help menu's guide and about box.
QList<ScreenEntry> guideScreens()
{
    return {
        {QStringLiteral("操作向导"), &openGuide},
        {QStringLiteral("关于本软件"), &openAbout},
    };
}
