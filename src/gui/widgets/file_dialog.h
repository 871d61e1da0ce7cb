#pragma once

#include <QString>

class QWidget;

// The program's file and folder dialogs.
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
    // A folder chooser; the same queue answers it (a queued folder path, or
    // empty for Cancel). lastAsked() has its caption and an empty filter.
    static QString getExistingDirectory(QWidget* parent, const QString& caption,
                                        const QString& directory = {});

    static void setNextFileName(const QString& name);
    static void clearNextFileNames();
    // The last dialog asked for (queued or shown).
    static Asked lastAsked();
};
