/*
 * Lists the two catalogue menu entries, products and suppliers, each a title with an opener that
 * builds that dialog on the given parent and context and runs it modally.
 */
#include "gui/shell/screens.h"
#include "gui/stock/product_management.h"
#include "gui/stock/supplier_management.h"

// The menu entries of the catalogue and suppliers.
QList<ScreenEntry> goodsScreens()
{
    return {
        {QStringLiteral("商品品种管理"),
         [](QWidget* parent, AppContext& context) {
             ProductManagement screen(context, parent);
             screen.exec();
         }},
        {QStringLiteral("供应商管理"),
         [](QWidget* parent, AppContext& context) {
             SupplierManagement screen(context, parent);
             screen.exec();
         }},
    };
}
