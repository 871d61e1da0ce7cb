#pragma once

#include <QHash>
#include <QMainWindow>
#include <QSet>

#include "gui/shell/screens.h"

class AppContext;
class FrontDeskPanel;
class HelpKey;
class QAction;
class QLabel;
class QStackedWidget;
class QTimer;

// The hub: the main menu, the status bar, the welcome picture and the front
// desk. Owns nothing of the business; every screen gets the context.
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit MainWindow(AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Refresh (start-up and F5): re-reads the user configuration, reopens
    // the card reader and, while the till is shown, reads its basket afresh.
    // fromKey shows "系统数据刷新成功!".
    void refresh(bool fromKey);
    // Disables the entries the operator's group may not use.
    void applyMenuRights();
    // After login: status bar, caption and the first refresh.
    void startSession();

    QAction* menuAction(const QString& caption) const;
    QString readerStatusText() const;
    bool isFrontDeskShown() const { return m_frontDeskShown; }
    FrontDeskPanel* frontDesk() const { return m_frontDesk; }

public slots:
    // "前台收银" and a click on the welcome picture: the till or the picture.
    void toggleFrontDesk();

signals:
    // A screen that changes members has closed: the front desk forgets its member.
    void memberChanged();
    // After login, when [FormAutoClose] operationguide is still false: the
    // operation guide is to be shown.
    void operationGuideRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenu();
    void buildStatusBar();
    void showTime();
    void openScreen(const QString& caption);
    void changeOwnPassword();
    void openHelp();
    void showWelcomePicture();
    void runExit();

    AppContext& m_context;
    QHash<QString, QAction*> m_actions;
    QHash<QString, ScreenEntry> m_screens;
    QSet<QString> m_unbuilt;  // menu entries without a screen yet
    QLabel* m_operatorLabel = nullptr;
    QLabel* m_clockLabel = nullptr;
    QLabel* m_readerStatusLabel = nullptr;
    QLabel* m_welcomePicture = nullptr;
    QStackedWidget* m_central = nullptr;
    QWidget* m_frontDeskPage = nullptr;
    FrontDeskPanel* m_frontDesk = nullptr;
    HelpKey* m_helpKey = nullptr;
    QTimer* m_clockTimer = nullptr;
    bool m_frontDeskShown = false;
    bool m_exited = false;
};
