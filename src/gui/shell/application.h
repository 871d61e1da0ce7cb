#pragma once

#include <QStringList>

class SingleInstance;

// The program from start to end: single instance, installation folder,
// database, login, main window, and the exit with its backup.
int runApplication(int argc, char** argv);

// The application's names (settings folders, --version); window titles
// stay exactly as each window sets them.
void setUpApplication();
// True when this process now holds the single-instance mark; otherwise
// shows "会员卡务中心已经运行！" (titled "提示", OK, no icon).
bool claimSingleInstance(SingleInstance& instance);
// Passes `available` on; without GBK says that the program cannot run.
bool checkGbk(bool available);
