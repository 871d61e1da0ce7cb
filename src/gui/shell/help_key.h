#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class AppContext;
class QWidget;

// F1 in any window of the program above the main window (the screens and
// their dialogs, the login) opens the manual at that window's section. The
// main window's own F1 is its menu entry "软件教程" (the manual's start).
class HelpKey : public QObject {
    Q_OBJECT

public:
    // `page` names what the main window shows (its caption, empty for the
    // welcome picture): the section of its own small dialogs.
    HelpKey(QWidget& window, AppContext& context, std::function<QString()> page);

    // The menu screen being open; screens may open others (the guide).
    void enterScreen(const QString& caption);
    void leaveScreen();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& m_window;
    AppContext& m_context;
    std::function<QString()> m_page;
    QStringList m_screens;
};

// For as long as it lives, F1 in a screen opened from within another one
// (the operation guide's steps) answers with that screen's section.
class HelpScreenScope {
public:
    HelpScreenScope(QWidget* from, const QString& caption);
    ~HelpScreenScope();
    HelpScreenScope(const HelpScreenScope&) = delete;
    HelpScreenScope& operator=(const HelpScreenScope&) = delete;

private:
    QPointer<HelpKey> m_key;
};
