#pragma once

#include <QStringList>

// The program from start to end: single instance, installation folder,
// database, login, main window, and the exit with its backup.
int runApplication(int argc, char** argv);
