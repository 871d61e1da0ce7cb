#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// What a command gets: the installation folder chosen by --home (or the
// usual default), its own arguments, and the two output streams.
struct CliCall {
    QString home;
    QStringList arguments;  // after the command name, --home removed
    QTextStream& out;
    QTextStream& err;
};

// Exit codes: 0 done, 1 failed (a clear message on err), 2 bad arguments.
enum CliExit { CliOk = 0, CliFailed = 1, CliUsage = 2 };

int runCheckCommand(CliCall& call);
QString checkCommandUsage();
int runCardCommand(CliCall& call);
QString cardCommandUsage();
int runStockCommand(CliCall& call);
QString stockCommandUsage();
int runPinyinCommand(CliCall& call);
// member show / deposit; recharge and withdraw are routed on to the two below.
int runMemberCommand(CliCall& call);
QString memberCommandUsage();
int runLevelCommand(CliCall& call);
QString levelCommandUsage();
// member recharge / member withdraw, routed by the member command.
int runMemberRecharge(CliCall& call);
int runMemberWithdraw(CliCall& call);
QString memberMoneyUsage();
int runSaleCommand(CliCall& call);
int runConsumeCommand(CliCall& call);
QString frontDeskCommandUsage();
int runGenerateCommand(CliCall& call);
QString generateCommandUsage();
int runShiftCommand(CliCall& call);
QString shiftCommandUsage();
int runListCommand(CliCall& call);
QString listCommandUsage();
// member batch-issue / batch-cancel, routed by the member command.
int runMemberBatch(CliCall& call);
QString memberBatchUsage();
// member cancel / change-number / renew, routed by the member command.
int runMemberMaintenance(CliCall& call);
QString memberMaintenanceUsage();
int runPointsCommand(CliCall& call);
QString pointsCommandUsage();
int runClockCommand(CliCall& call);
QString clockCommandUsage();
int runSalaryCommand(CliCall& call);
QString salaryCommandUsage();
int runIncomeYearCommand(CliCall& call);
QString incomeYearCommandUsage();
// lunar DATE / remind birthday|balance|times|valid.
int runLunarCommand(CliCall& call);
int runRemindCommand(CliCall& call);
QString reminderCommandUsage();
// list KIND for the member detail lists (deposits, withdrawals, …), routed
// by the list command.
bool isMemberDetailListKind(const QString& kind);
int runMemberDetailList(CliCall& call);
QString memberDetailListUsage();
// report member-spending|member-deposits|product-sales; yearly-money and
// yearly-counts are routed on to the yearly report.
int runReportCommand(CliCall& call);
int runYearlyReport(CliCall& call);
QString reportCommandUsage();
QString yearlyReportUsage();
int runUsersCommand(CliCall& call);
QString usersCommandUsage();
// restore / compact / clear / initialise.
int runRestoreCommand(CliCall& call);
int runCompactCommand(CliCall& call);
int runClearCommand(CliCall& call);
int runInitialiseCommand(CliCall& call);
QString maintenanceCommandUsage();
// migrate-to-pg --pg CONNINFO: the SQLite database moved to a server.
int runMigrateCommand(CliCall& call);
QString migrateCommandUsage();
