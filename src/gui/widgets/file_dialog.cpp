/*
 * Wraps the file dialogs with a process-wide queue of names that callers can preload. Each request
 * records its caption and filter as the last asked, then either takes the next queued name without
 * showing a dialog or opens a real one. Cancelling a real dialog gives an empty string.
 */
#include "gui/widgets/file_dialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QList>

namespace {

struct Queue {
    QList<QString> names;
    FileDialog::Asked last;
};

Queue& queue()
{
    static Queue q;
    return q;
}

// Adds the suffix only when the name has none: "report" with "xlsx" gives "report.xlsx", "a.csv"
// stays as it is, and an empty name stays empty.
QString withSuffix(const QString& name, const QString& suffix)
{
    if (name.isEmpty() || suffix.isEmpty() || !QFileInfo(name).suffix().isEmpty()) {
        return name;
    }
    return name + QLatin1Char('.') + suffix;
}

QString ask(QWidget* parent, QFileDialog::AcceptMode mode, const QString& caption,
            const QString& filter, const QString& suffix, const QString& directory)
{
    Queue& q = queue();
    q.last = {caption, filter};
    if (!q.names.isEmpty()) {
        // A queued name skips the dialog, so it gets the default suffix here, since no dialog adds
        // it.
        return withSuffix(q.names.takeFirst(), suffix);
    }
    QFileDialog dialog(parent, caption, directory, filter);
    dialog.setAcceptMode(mode);
    // Save accepts a file that does not exist yet; open requires an existing one.
    dialog.setFileMode(mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile
                                                       : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    // value(0) yields an empty string if nothing was selected.
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString FileDialog::getSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& defaultSuffix, const QString& directory)
{
    return ask(parent, QFileDialog::AcceptSave, caption, filter, defaultSuffix, directory);
}

QString FileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                    const QString& directory)
{
    return ask(parent, QFileDialog::AcceptOpen, caption, filter, {}, directory);
}

QString FileDialog::getExistingDirectory(QWidget* parent, const QString& caption,
                                         const QString& directory)
{
    Queue& q = queue();
    // Directories have no filter, so the recorded filter is empty, and a queued name is returned
    // without any suffix.
    q.last = {caption, {}};
    if (!q.names.isEmpty()) {
        return q.names.takeFirst();
    }
    return QFileDialog::getExistingDirectory(parent, caption, directory);
}

void FileDialog::setNextFileName(const QString& name)
{
    queue().names.append(name);
}

void FileDialog::clearNextFileNames()
{
    queue().names.clear();
}

FileDialog::Asked FileDialog::lastAsked()
{
    return queue().last;
}
