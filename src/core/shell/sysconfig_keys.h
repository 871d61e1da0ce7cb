#pragma once

// Every section and key of Sysconfig.ini. Readers pass their own default:
// where two screens read one key with different defaults, both are right.
namespace SysconfigKeys {

struct Key {
    const char* section;
    const char* name;
};

namespace BasicConfiguration {
inline constexpr Key UnitName{"BasicConfiguration", "UnitName"};
inline constexpr Key Version{"BasicConfiguration", "Version"};
inline constexpr Key AutoBackup{"BasicConfiguration", "AutoBackup"};
inline constexpr Key AutoBackupPath{"BasicConfiguration", "AutoBackupPath"};
inline constexpr Key CardValidDate{"BasicConfiguration", "CardValidDate"};
// The screenshot command of the issue screen (leaves a picture on the clipboard).
inline constexpr Key ScreenshotTool{"BasicConfiguration", "ScreenshotTool"};
// The name of this till among several on one server (default the host name).
inline constexpr Key TillName{"BasicConfiguration", "TillName"};
}  // namespace BasicConfiguration

// Where the shop's data lives: nothing set (or Driver=QSQLITE) is the file
// DataBase/SoftBase.mdb; Driver=QPSQL with ConnInfo (a libpq connection
// string) a PostgreSQL server shared by several tills. ExitBackup=1 on the
// one till that makes the backup at exit (a server's is made once, not by
// every till).
namespace DatabaseSection {
inline constexpr Key Driver{"Database", "Driver"};
inline constexpr Key ConnInfo{"Database", "ConnInfo"};
inline constexpr Key ExitBackup{"Database", "ExitBackup"};
}  // namespace DatabaseSection

// "自动关闭窗口" state of each screen.
namespace FormAutoClose {
inline constexpr Key addmembers{"FormAutoClose", "addmembers"};
inline constexpr Key MemberDeposit{"FormAutoClose", "MemberDeposit"};
inline constexpr Key MemberMTDeposit{"FormAutoClose", "MemberMTDeposit"};
inline constexpr Key Withdrawal{"FormAutoClose", "Withdrawal"};
inline constexpr Key setpassword{"FormAutoClose", "setpassword"};
inline constexpr Key MePinCard{"FormAutoClose", "MePinCard"};
inline constexpr Key setcardno{"FormAutoClose", "setcardno"};
inline constexpr Key membersSET{"FormAutoClose", "membersSET"};
inline constexpr Key MemberValidSet{"FormAutoClose", "MemberValidSet"};
inline constexpr Key Points{"FormAutoClose", "Points"};
inline constexpr Key PointSet{"FormAutoClose", "PointSet"};
inline constexpr Key PointCashing{"FormAutoClose", "PointCashing"};
inline constexpr Key PointBackTime{"FormAutoClose", "PointBackTime"};
inline constexpr Key PointConvert{"FormAutoClose", "PointConvert"};
inline constexpr Key ProductInfoAS{"FormAutoClose", "ProductInfoAS"};
inline constexpr Key SuppliersAdd{"FormAutoClose", "SuppliersAdd"};
inline constexpr Key SelectProduct{"FormAutoClose", "SelectProduct"};
inline constexpr Key SystemConfiguration{"FormAutoClose", "SystemConfiguration"};
inline constexpr Key UserConfiguration{"FormAutoClose", "UserConfiguration"};
inline constexpr Key operationguide{"FormAutoClose", "operationguide"};
}  // namespace FormAutoClose

namespace GetDateTimeFormat {
inline constexpr Key GPrevShortDate{"GetDateTimeFormat", "GPrevShortDate"};
inline constexpr Key GPrevLongDate{"GetDateTimeFormat", "GPrevLongDate"};
inline constexpr Key GPrevTimeFormat{"GetDateTimeFormat", "GPrevTimeFormat"};
}  // namespace GetDateTimeFormat

namespace Points {
inline constexpr Key Start{"Points", "Start"};
inline constexpr Key Start1{"Points", "Start1"};
inline constexpr Key Start2{"Points", "Start2"};
inline constexpr Key Start3{"Points", "Start3"};
inline constexpr Key RecordMode{"Points", "RecordMode"};
inline constexpr Key RecordYuan{"Points", "RecordYuan"};
inline constexpr Key RecordPoint{"Points", "RecordPoint"};
inline constexpr Key CashedYuan{"Points", "CashedYuan"};
inline constexpr Key CashedPoint{"Points", "CashedPoint"};
inline constexpr Key TimeYuan{"Points", "TimeYuan"};
inline constexpr Key TimePoint{"Points", "TimePoint"};
}  // namespace Points

namespace Printer {
inline constexpr Key SetPrint{"Printer", "SetPrint"};
inline constexpr Key IsPrint{"Printer", "IsPrint"};
inline constexpr Key PrintAD1{"Printer", "PrintAD1"};
inline constexpr Key PrintAD2{"Printer", "PrintAD2"};
inline constexpr Key Spending{"Printer", "Spending"};
inline constexpr Key SpendingCopies{"Printer", "SpendingCopies"};
inline constexpr Key Prepaid{"Printer", "Prepaid"};
inline constexpr Key PrepaidCopies{"Printer", "PrepaidCopies"};
inline constexpr Key Adding{"Printer", "Adding"};
inline constexpr Key AddingCopies{"Printer", "AddingCopies"};
inline constexpr Key PrintShift{"Printer", "PrintShift"};
}  // namespace Printer

namespace RemindContent {
inline constexpr Key MemberBalance{"RemindContent", "MemberBalance"};
inline constexpr Key BalanceCondition{"RemindContent", "BalanceCondition"};
inline constexpr Key MemberTime{"RemindContent", "MemberTime"};
inline constexpr Key TimeCondition{"RemindContent", "TimeCondition"};
inline constexpr Key MemberValid{"RemindContent", "MemberValid"};
inline constexpr Key ValidCondition{"RemindContent", "ValidCondition"};
inline constexpr Key MemberBirthday{"RemindContent", "MemberBirthday"};
inline constexpr Key BirthdayCondition{"RemindContent", "BirthdayCondition"};
}  // namespace RemindContent

namespace SMS {
inline constexpr Key SpendingSend{"SMS", "SpendingSend"};
inline constexpr Key SpendingMode{"SMS", "SpendingMode"};
inline constexpr Key SpendingInfo{"SMS", "SpendingInfo"};
inline constexpr Key AddingSend{"SMS", "AddingSend"};
inline constexpr Key AddingMode{"SMS", "AddingMode"};
inline constexpr Key AddingInfo{"SMS", "AddingInfo"};
inline constexpr Key PrepaidSend{"SMS", "PrepaidSend"};
inline constexpr Key PrepaidMode{"SMS", "PrepaidMode"};
inline constexpr Key PrepaidInfo{"SMS", "PrepaidInfo"};
inline constexpr Key TimeSpendingInfo{"SMS", "TimeSpendingInfo"};
inline constexpr Key SMSA{"SMS", "SMSA"};
inline constexpr Key SMSP{"SMS", "SMSP"};
inline constexpr Key CGID{"SMS", "CGID"};
inline constexpr Key CSID{"SMS", "CSID"};
// Base address of the text-message gateway (ours; the path is fixed).
inline constexpr Key Gateway{"SMS", "Gateway"};
}  // namespace SMS

namespace UserConfiguration {
inline constexpr Key ReadDevice{"UserConfiguration", "ReadDevice"};
inline constexpr Key CardUID{"UserConfiguration", "CardUID"};
inline constexpr Key ShowWindows{"UserConfiguration", "ShowWindows"};
inline constexpr Key CheckoutCounter{"UserConfiguration", "CheckoutCounter"};
inline constexpr Key InventoryOverrun{"UserConfiguration", "InventoryOverrun"};
inline constexpr Key SpendingAmount{"UserConfiguration", "SpendingAmount"};
inline constexpr Key FederationMode{"UserConfiguration", "FederationMode"};
inline constexpr Key StartTime{"UserConfiguration", "StartTime"};
}  // namespace UserConfiguration

// Our own reader layer: which reader, and the key for block 1.
namespace CardReader {
inline constexpr Key Backend{"CardReader", "Backend"};
inline constexpr Key Reader{"CardReader", "Reader"};
inline constexpr Key KeyA{"CardReader", "KeyA"};
}  // namespace CardReader

}  // namespace SysconfigKeys
