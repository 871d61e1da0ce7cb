/*
 * Builds the menu entries for the inventory check and one entry for each stock summary variant;
 * each entry holds a function that opens its dialog modally when chosen.
 */
#include "gui/shell/screens.h"
#include "gui/stock/inventory_check.h"
#include "gui/stock/stock_report_screen.h"

// The menu entries of the inventory check and stock summaries.
QList<ScreenEntry> stockReportScreens()
{
    QList<ScreenEntry> entries{
        {QStringLiteral("库存盘查"),
         [](QWidget* parent, AppContext& context) {
             InventoryCheck screen(context, parent);
             screen.exec();
         }},
    };
    for (const StockReportScreen::Variant& variant : StockReportScreen::variants()) {
        // The variant is copied into each function, so every entry keeps its own caption and kind
        // after the loop ends.
        entries.append({variant.caption, [variant](QWidget* parent, AppContext& context) {
                            StockReportScreen screen(context, variant, parent);
                            screen.exec();
                        }});
    }
    return entries;
}
