#include "gui/reports/income_detail_screen.h"
#include "gui/reports/income_register_screen.h"
#include "gui/reports/income_year_screen.h"
#include "gui/shell/screens.h"

// The menu entries of the income and expense register. The placeholder
// TradingPosition has none: its menu entry is hidden and the Menu file
// grants no right to it.
QList<ScreenEntry> incomeScreens()
{
    return {
        {QStringLiteral("收支登记"),
         [](QWidget* parent, AppContext& context) {
             OperatingIncomeReconciliationList screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("收支明细"),
         [](QWidget* parent, AppContext& context) {
             IncomeAndExpenseItemsList screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("收支项目年报表"),
         [](QWidget* parent, AppContext& context) {
             IncomeAndExpenseItemsSet screen(context, parent);
             screen.exec();
         }},
    };
}
