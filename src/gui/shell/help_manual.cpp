/*
 * Opens the HTML manual at a section and picks that section for a window. open checks that the
 * manual exists and builds its file URL with the anchor. It writes a redirect page in the log
 * folder and hands that page to the desktop, or to a static recorder when recording is on.
 * anchorFor tries, in order: class-bound topics up the parent windows, the window's title, the
 * open screen's caption, the parent windows' titles, and finally the page caption.
 */
#include "gui/shell/help_manual.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QWidget>

#include "core/store/installation.h"
#include "gui/shell/help_topics.h"

namespace {

// Process-wide state for the test seam. It is created on first use, and recording is off until
// setRecording turns it on.
struct Recorder {
    bool recording = false;
    QList<HelpManual::Opened> opened;
};

Recorder& recorder()
{
    static Recorder r;
    return r;
}

// Their window titles are not their topics' captions.
struct ClassTopic {
    const char* className;
    const char16_t* caption;
};
// Matched with inherits() on each window up the parent chain, so subclasses of these classes match
// too.
constexpr ClassTopic ClassTopics[] = {
    {"LoginDialog", u"系统登录"},
    {"ChangeWindow", u"找零"},
    {"CountConsumptionDialog", u"计次消费"},
};

const QWidget* parentWindow(const QWidget* window)
{
    // A null result ends the walks in anchorFor at a top-level window.
    const QWidget* parent = window->parentWidget();
    return parent ? parent->window() : nullptr;
}

QString anchorOf(const QString& caption)
{
    const HelpTopic* topic = helpTopic(caption);
    // An unknown caption gives an empty anchor, which the callers treat as no match.
    return topic ? topic->anchor : QString();
}

bool writeRedirectPage(const QString& path, const QUrl& target)
{
    // Creates the log folder when it is missing. If that fails, the open below fails too and the
    // function returns false.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Percent-encoded, with '&' too, the address is safe both in the
    // attribute and in the script.
    const QString url =
        QString::fromLatin1(target.toEncoded()).replace(QLatin1Char('&'), QStringLiteral("%26"));
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"zh-CN\"><head><meta charset=\"utf-8\">\n"
            "<meta http-equiv=\"refresh\" content=\"0; url=%1\">\n"
            "<title>软件教程</title>\n"
            "<script>location.replace(\"%1\");</script>\n"
            "</head><body><p><a href=\"%1\">打开软件教程</a></p></body></html>\n")
            .arg(url);
    // QSaveFile writes to a temporary file and replaces the page only on commit, so a failed write
    // leaves any earlier page whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    file.write(page.toUtf8());
    return file.commit();
}

}  // namespace

QUrl HelpManual::sectionUrl(const Installation& installation, const QString& anchor)
{
    // The path is made absolute so that the URL does not depend on the working directory.
    QUrl url = QUrl::fromLocalFile(QFileInfo(installation.helpPath()).absoluteFilePath());
    // An empty anchor leaves no fragment, which means the manual's start.
    if (!anchor.isEmpty()) {
        url.setFragment(anchor);
    }
    return url;
}

QString HelpManual::redirectPagePath(const Installation& installation)
{
    return QDir(installation.logFolder()).filePath(QStringLiteral("help-section.html"));
}

bool HelpManual::open(const Installation& installation, const QString& anchor)
{
    if (!QFileInfo::exists(installation.helpPath())) {
        return false;
    }
    const QUrl section = sectionUrl(installation, anchor);
    QUrl launched = section;
    // Without an anchor there is no fragment to lose, so the manual itself is launched and no page
    // is written.
    if (!anchor.isEmpty()) {
        const QString page = redirectPagePath(installation);
        if (!writeRedirectPage(page, section)) {
            // Better the manual's start than nothing.
            launched = sectionUrl(installation, {});
        } else {
            launched = QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath());
        }
    }
    Recorder& r = recorder();
    if (r.recording) {
        // In recording mode both URLs are kept, and the result is true without any launch.
        r.opened.append({section, launched});
        return true;
    }
    return QDesktopServices::openUrl(launched);
}

QString HelpManual::anchorFor(const QWidget* window, const QString& screenCaption,
                              const QString& pageCaption)
{
    // Class-bound topics win over every title and are checked from the window outward, so a
    // quantity dialog over the count-consumption window gets that window's section.
    for (const QWidget* w = window; w; w = parentWindow(w)) {
        for (const ClassTopic& topic : ClassTopics) {
            if (w->inherits(topic.className)) {
                return anchorOf(QString::fromUtf16(topic.caption));
            }
        }
    }
    // A window titled like a menu entry is that entry's screen, also when
    // reached from another one (the operation guide opens several).
    if (window != nullptr) {
        if (const QString anchor = anchorOf(window->windowTitle()); !anchor.isEmpty()) {
            return anchor;
        }
    }
    if (const QString anchor = anchorOf(screenCaption); !anchor.isEmpty()) {
        return anchor;
    }
    // Titles of the parent windows are tried nearest first.
    for (const QWidget* w = window; w; w = parentWindow(w)) {
        if (const QString anchor = anchorOf(w->windowTitle()); !anchor.isEmpty()) {
            return anchor;
        }
    }
    // An unknown or empty page caption yields an empty anchor: the manual's start.
    return anchorOf(pageCaption);
}

void HelpManual::setRecording(bool on)
{
    recorder().recording = on;
}

QList<HelpManual::Opened> HelpManual::opened()
{
    return recorder().opened;
}

void HelpManual::clearOpened()
{
    recorder().opened.clear();
}
