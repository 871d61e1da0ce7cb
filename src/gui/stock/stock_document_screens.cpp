/*
 * Supplies the menu entries for the stock-in, stock-out and customer-return screens, each running
 * a modal StockDocumentScreen of its kind.
 */
#include "gui/shell/screens.h"
#include "gui/stock/stock_document_screen.h"

namespace {

ScreenEntry documentScreen(const QString& caption, StockDocumentKind::Id kind)
{
    // kind is captured by value, so each entry keeps its own; the screen exists only for its modal
    // exec.
    return {caption, [kind](QWidget* parent, AppContext& context) {
                StockDocumentScreen screen(context, kind, parent);
                screen.exec();
            }};
}

}  // namespace

// The menu entries of the stock documents.
QList<ScreenEntry> stockDocumentScreens()
{
    return {
        documentScreen(QStringLiteral("商品入库"), StockDocumentKind::StockIn),
        documentScreen(QStringLiteral("商品出库"), StockDocumentKind::StockOut),
        documentScreen(QStringLiteral("顾客退货"), StockDocumentKind::CustomerReturn),
    };
}
