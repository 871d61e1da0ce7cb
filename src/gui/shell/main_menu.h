#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

// The main menu: top menus and their entries in order, with shortcuts.
struct MainMenuEntry {
    QString caption;
    QKeySequence shortcut;
    bool hidden = false;
};

struct MainMenu {
    QString caption;
    QList<MainMenuEntry> entries;
};

QList<MainMenu> mainMenuLayout();
