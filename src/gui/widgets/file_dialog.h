#pragma once

#include <QString>

class QWidget;

// The program's file dialogs.
//
// Test seam: a name queued with setNextFileName is returned by the next
// dialog instead of showing one; an empty name stands for Cancel. The
// default suffix is added to a queued name as the dialog would add it.
class FileDialog {
public:
    struct Asked {
        QString caption;
        QString filter;
    };

    // The chosen file, or empty when the operator cancelled.
    static QString getSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& defaultSuffix, const QString& directory = {});
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                   const QString& directory = {});

    static void setNextFileName(const QString& name);
    static void clearNextFileNames();
    // The last dialog asked for (queued or shown).
    static Asked lastAsked();
};
