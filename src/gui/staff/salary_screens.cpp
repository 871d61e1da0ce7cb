/*
 * Lists the three salary menu entries, each pairing a caption with a function that builds that
 * dialog on the given parent and context and runs it modally.
 */
#include "gui/shell/screens.h"
#include "gui/staff/reward_entry.h"
#include "gui/staff/reward_list.h"
#include "gui/staff/salary_calculation.h"

// The menu entries of the rewards, punishments and monthly salary.
QList<ScreenEntry> salaryScreens()
{
    return {
        {QStringLiteral("员工奖罚"),
         [](QWidget* parent, AppContext& context) {
             // The dialog lives on the stack, so it is destroyed as soon as exec returns.
             StaffRewardsAndPunishment screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("奖罚明细"),
         [](QWidget* parent, AppContext& context) {
             RewardsAndPunishmentList screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("月薪核算"),
         [](QWidget* parent, AppContext& context) {
             MonthlySalaryCalculation screen(context, parent);
             screen.exec();
         }},
    };
}
