#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class Installation;
class QWidget;

// Opens the manual (软件帮助.html) in the operator's browser, at a section.
//
// A file URL's fragment is dropped on its way to the browser (xdg-open,
// the Windows shell), so a section is reached through a small page in the
// Log folder that sends the browser on to 软件帮助.html#anchor. The browser
// rather than a window of ours: a modal screen would block a viewer of our
// own, and the browser shows the manual's pictures and styles as written.
//
// Test seam: in recording mode nothing is launched; every opening is
// recorded (the redirect page is still written).
class HelpManual {
public:
    struct Opened {
        QUrl section;   // the manual's file URL, the anchor as its fragment
        QUrl launched;  // what was handed to the system
    };

    // Opens the manual at `anchor`, or at its start when anchor is empty.
    // False when the manual is missing or the redirect page cannot be written.
    static bool open(const Installation& installation, const QString& anchor);

    // The manual's URL with `anchor` as its fragment.
    static QUrl sectionUrl(const Installation& installation, const QString& anchor);
    // The redirect page's path for the installation.
    static QString redirectPagePath(const Installation& installation);

    // The section that F1 in `window` names: the windows reached from
    // other screens have their own (login, change, count consumption),
    // then a window titled like a menu entry, then the menu screen being
    // open (for its nested dialogs), then the title of a window below,
    // then `pageCaption` (what the main window shows). Empty: the start.
    static QString anchorFor(const QWidget* window, const QString& screenCaption,
                             const QString& pageCaption = {});

    static void setRecording(bool on);
    static QList<Opened> opened();
    static void clearOpened();
};
