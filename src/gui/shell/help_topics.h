#pragma once

#include <QList>
#include <QString>

// Where the manual (软件帮助.html) explains a screen: the section's anchor
// and the picture of the screen, both named in ASCII so that links and file
// names survive every browser and file system.
struct HelpTopic {
    QString caption;         // the menu entry, or the screen's own caption when no entry opens it
    QString anchor;          // the section's id in the manual
    bool hasPicture = true;  // false for entries that open no screen of their own

    // The picture's path relative to the manual.
    QString picturePath() const;
};

// Every menu entry that is shown, in menu order, then the screens reached
// from other screens (the till's change window, count consumption, login).
const QList<HelpTopic>& helpTopics();

// The topic of a menu entry or screen caption; nullptr when it has none.
const HelpTopic* helpTopic(const QString& caption);

// The folder beside the manual that holds its pictures.
inline constexpr char16_t HelpPictureFolder[] = u"help";
