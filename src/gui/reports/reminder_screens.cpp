/*
 * Makes one menu entry per kind, in the order returned by MemberReminders::kinds and captioned by
 * MemberReminders::caption. Each entry opens a modal MemberReminderScreen of that kind.
 */
#include "core/reports/member_reminders.h"
#include "gui/reports/member_reminder_screen.h"
#include "gui/shell/screens.h"

QList<ScreenEntry> reminderScreens()
{
    QList<ScreenEntry> entries;
    for (const MemberReminders::Kind kind : MemberReminders::kinds()) {
        entries.append(
            {MemberReminders::caption(kind), [kind](QWidget* parent, AppContext& context) {
                 MemberReminderScreen screen(context, kind, parent);
                 screen.exec();
             }});
    }
    return entries;
}
