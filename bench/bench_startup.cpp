// Start-up up to the login window: installation folder, database, the
// configuration records of the start, the main window and the login dialog.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "core/shell/app_context.h"
#include "core/shell/regional_formats.h"
#include "core/shell/shell_lifecycle.h"
#include "gui/shell/login_dialog.h"
#include "gui/shell/main_window.h"

namespace {

void startUp(const QString& root)
{
    AppContext context(Installation(root), std::make_shared<SystemClock>());
    benchmark::DoNotOptimize(ShellLifecycle::openStore(context).ok());
    ShellLifecycle::recordStart(context);
    context.regionalFormats.applyProgramFormats();
    MainWindow window(context);
    LoginDialog login(context, &window);
    login.show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(login.isFirstRunMode());
}

// A new installation: the folder, the database file and its rows are made.
void BM_StartUpNewInstallation(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        state.ResumeTiming();
        startUp(dir.path());
    }
}
BENCHMARK(BM_StartUpNewInstallation)->Unit(benchmark::kMillisecond);

// The everyday start on an existing installation.
void BM_StartUpExistingInstallation(benchmark::State& state)
{
    QTemporaryDir dir;
    startUp(dir.path());
    for (auto _ : state) {
        startUp(dir.path());
    }
}
BENCHMARK(BM_StartUpExistingInstallation)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
