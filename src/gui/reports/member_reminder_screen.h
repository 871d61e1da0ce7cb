#pragma once

#include <QDialog>

#include "core/reports/member_reminders.h"

class AppContext;
class DataGrid;
class QLabel;

// One of the four reminder lists of "会员服务". The list fills as the window
// shows, from the settings as they are now; there is no query button. The
// birthday list empties its scratch table again when the window closes.
class MemberReminderScreen : public QDialog {
    Q_OBJECT

public:
    MemberReminderScreen(AppContext& context, MemberReminders::Kind kind,
                         QWidget* parent = nullptr);

    DataGrid* grid() const { return m_grid; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fill();

    AppContext& m_context;
    MemberReminders::Kind m_kind;
    MemberReminders m_reminders;
    QLabel* m_today = nullptr;
    DataGrid* m_grid = nullptr;
    bool m_filled = false;
};
