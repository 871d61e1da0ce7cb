/*
 * Lists the four staff menu entries, each pointing at one instantiation of openScreen for its
 * dialog type.
 */
#include "gui/shell/screens.h"
#include "gui/staff/attendance_list.h"
#include "gui/staff/attendance_settings.h"
#include "gui/staff/staff_management.h"
#include "gui/staff/time_clock.h"

namespace {

// Works for any Screen type constructible from an AppContext and a parent widget; the screen is
// built on the stack and run modally.
template <typename Screen>
void openScreen(QWidget* parent, AppContext& context)
{
    Screen screen(context, parent);
    screen.exec();
}

}  // namespace

// The menu entries of the staff records and the time clock.
QList<ScreenEntry> staffScreens()
{
    return {
        {QStringLiteral("员工管理"), &openScreen<StaffManagement>},
        {QStringLiteral("考勤设置"), &openScreen<AttendanceSettings>},
        {QStringLiteral("员工考勤"), &openScreen<TimeClock>},
        {QStringLiteral("考勤明细"), &openScreen<AttendanceList>},
    };
}
