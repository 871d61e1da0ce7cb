#pragma once

#include <QDialog>
#include <QHash>
#include <QList>

#include "core/members/member_list.h"
#include "gui/shell/screens.h"

class AppContext;
class DataGrid;
class QLineEdit;
class QPushButton;

// "会员管理": every member with the totals, the search by number, row
// navigation and the launch pad of the member screens; each launched screen
// starts empty and the list is read again when it closes.
class MemberManagement : public QDialog {
    Q_OBJECT

public:
    explicit MemberManagement(AppContext& context, QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }
    // The launch button for a main menu entry; null for none.
    QPushButton* launchButton(const QString& menuEntry) const;

public slots:
    void reload();
    void find();

private:
    void launch(const QString& menuEntry);
    void exportRequested();
    void changeAllPasswords();
    void moveTo(int row);

    AppContext& m_context;
    MemberList m_list;
    QHash<QString, ScreenEntry> m_screens;
    QHash<QString, QPushButton*> m_launchButtons;

    DataGrid* m_grid;
    QLineEdit* m_searchEdit;
    QPushButton* m_findButton;
    QPushButton* m_exitButton;
};
