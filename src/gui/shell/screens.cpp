/*
 * Joins every subsystem's screen list into one, in this fixed order. MainWindow keys the result by
 * caption, where a later duplicate replaces an earlier one; OperationGuide searches it front to
 * back, where the first match wins.
 */
#include "gui/shell/screens.h"

QList<ScreenEntry> allScreens()
{
    return shellScreens() + cardScreens() + messagingScreens() + receiptScreens() + goodsScreens() +
           stockDocumentScreens() + stockReportScreens() + memberSetupScreens() +
           cardIssueScreens() + memberMoneyScreens() + countRechargeScreens() + shiftScreens() +
           batchCardScreens() + memberMaintenanceScreens() + memberListScreens() + pointsScreens() +
           pointsRedemptionScreens() + staffScreens() + salaryScreens() + incomeScreens() +
           reminderScreens() + memberDetailListScreens() + reportScreens() + systemUserScreens() +
           databaseScreens() + dictionaryScreens() + guideScreens();
}
