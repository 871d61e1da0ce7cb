#pragma once

#include <QList>
#include <QString>
#include <functional>

class AppContext;
class QWidget;

// A screen the main menu can open, keyed by its menu caption. Each
// subsystem lists its own; the main window enables exactly the entries that
// have a screen here.
struct ScreenEntry {
    QString caption;
    std::function<void(QWidget* parent, AppContext& context)> open;
    bool clearsMember = false;  // the front desk forgets its member afterwards
    // The screen may hand the till to another operator (context.session):
    // the window re-applies that operator's rights and status bar afterwards.
    bool changesOperator = false;
};

QList<ScreenEntry> shellScreens();
QList<ScreenEntry> cardScreens();
QList<ScreenEntry> messagingScreens();
QList<ScreenEntry> receiptScreens();
QList<ScreenEntry> goodsScreens();
QList<ScreenEntry> stockDocumentScreens();
QList<ScreenEntry> stockReportScreens();
QList<ScreenEntry> memberSetupScreens();
QList<ScreenEntry> cardIssueScreens();
QList<ScreenEntry> memberMoneyScreens();
QList<ScreenEntry> countRechargeScreens();
QList<ScreenEntry> shiftScreens();
QList<ScreenEntry> batchCardScreens();
QList<ScreenEntry> memberMaintenanceScreens();
QList<ScreenEntry> memberListScreens();
QList<ScreenEntry> pointsScreens();
QList<ScreenEntry> pointsRedemptionScreens();
QList<ScreenEntry> staffScreens();
QList<ScreenEntry> salaryScreens();
QList<ScreenEntry> incomeScreens();
QList<ScreenEntry> reminderScreens();
QList<ScreenEntry> memberDetailListScreens();
QList<ScreenEntry> reportScreens();  // the rankings and the yearly tables
QList<ScreenEntry> rankingScreens();
QList<ScreenEntry> yearlyTableScreens();
QList<ScreenEntry> systemUserScreens();
QList<ScreenEntry> databaseScreens();
QList<ScreenEntry> dictionaryScreens();
QList<ScreenEntry> guideScreens();

QList<ScreenEntry> allScreens();
