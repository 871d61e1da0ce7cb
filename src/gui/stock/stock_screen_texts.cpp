/*
 * Fills one StockScreenTexts for each document kind with its object names, captions and labels,
 * and of() returns the matching set. The three sets are built on the first call to of() and kept
 * in function statics, so a returned reference stays valid for the rest of the program.
 */
#include "gui/stock/stock_screen_texts.h"

namespace {

StockScreenTexts stockIn()
{
    StockScreenTexts t;
    t.screenName = QStringLiteral("commodityWarehousingDialog");
    t.caption = QStringLiteral("商品入库");
    t.documentsTitle = QStringLiteral(" 历史单据 ");
    t.linesTitle = QStringLiteral(" 入库明细 ");
    t.countLabel = QStringLiteral("记录数：");
    t.headerName = QStringLiteral("commodityWarehousingReceiptDialog");
    t.headerCaption = QStringLiteral("商品入库单据");
    t.codeLabel = QStringLiteral("入库单据：");
    t.modeLabel = QStringLiteral("入库方式：");
    t.dateLabel = QStringLiteral("入库日期：");
    t.notesLabel = QStringLiteral("入库备注：");
    t.buyersLabel = QStringLiteral("采购员：");
    t.pickerName = QStringLiteral("commodityWarehousingListDialog");
    t.pickerCaption = QStringLiteral("商品入库明细");
    t.pickerHeader = QStringLiteral("商品入库明细(选择商品)");
    t.pickButton = QStringLiteral("确  定 (&O)");
    t.lineName = QStringLiteral("commodityWarehousingListAddDialog");
    t.lineCaption = QStringLiteral("商品入库明细");
    t.lineHeader = QStringLiteral("商品入库明细(选择商品)");
    t.quantityLabel = QStringLiteral("采购数量：");
    t.priceLabel = QStringLiteral("采购单价：");
    return t;
}

StockScreenTexts stockOut()
{
    StockScreenTexts t;
    t.screenName = QStringLiteral("commodityOutOfLibraryDialog");
    t.caption = QStringLiteral("商品出库");
    t.documentsTitle = QStringLiteral(" 历史单据 ");
    t.linesTitle = QStringLiteral("出库明细 ");
    t.countLabel = QStringLiteral("记录数：");
    t.headerName = QStringLiteral("commodityOutOfLibraryReceiptDialog");
    t.headerCaption = QStringLiteral("商品出库单据");
    t.codeLabel = QStringLiteral("出库单据：");
    t.modeLabel = QStringLiteral("出库方式：");
    t.dateLabel = QStringLiteral("出库日期：");
    t.notesLabel = QStringLiteral("出库备注：");
    t.buyersLabel = QStringLiteral("操作员：");
    t.pickerName = QStringLiteral("commodityOutOfLibraryListDialog");
    t.pickerCaption = QStringLiteral("商品出库明细");
    t.pickerHeader = QStringLiteral("商品出库明细(选择商品)");
    t.pickButton = QStringLiteral("确  定 (&O)");
    t.lineName = QStringLiteral("commodityOutOfLibraryListAddDialog");
    t.lineCaption = QStringLiteral("商品出库明细");
    t.lineHeader = QStringLiteral("商品出库明细(选择商品)");
    t.quantityLabel = QStringLiteral("出库数量：");
    t.priceLabel = QStringLiteral("出库价格：");
    return t;
}

// Returns set no mode or buyer label, so those stay empty; they alone set screenNote and lineNote,
// which the line dialog shows only when non-empty.
StockScreenTexts customerReturn()
{
    StockScreenTexts t;
    t.screenName = QStringLiteral("customerReturnDialog");
    t.caption = QStringLiteral("顾客退货");
    t.documentsTitle = QStringLiteral(" 历史记录 ");
    t.linesTitle = QStringLiteral("退货明细 ");
    t.countLabel = QStringLiteral("记录数:");
    t.screenNote = QStringLiteral("* 退货信息必须通过审核后方为通过！");
    t.headerName = QStringLiteral("customerReturnReceiptDialog");
    t.headerCaption = QStringLiteral("顾客退货信息");
    t.codeLabel = QStringLiteral("退货编号：");
    t.dateLabel = QStringLiteral("退款日期：");
    t.notesLabel = QStringLiteral("退货备注：");
    t.pickerName = QStringLiteral("customerReturnListDialog");
    t.pickerCaption = QStringLiteral("顾客退货明细");
    t.pickerHeader = QStringLiteral("顾客退货明细(退货商品)");
    // Returns label the picker's button as insert with Alt+I, where the two other kinds use Alt+O.
    t.pickButton = QStringLiteral("插  入 (&I)");
    t.lineName = QStringLiteral("customerReturnListAddDialog");
    t.lineCaption = QStringLiteral("顾客退货明细");
    t.lineHeader = QStringLiteral("顾客退货明细(退货商品信息)");
    t.quantityLabel = QStringLiteral("退货数量：");
    t.priceLabel = QStringLiteral("退货单价：");
    t.lineNote = QStringLiteral(
        "* 本处退货单价为商品售价，与顾客实际购买单价可能存在差异，请修改为正确的退货单价！");
    return t;
}

}  // namespace

// Stock-out and returns get their own sets; stock-in and any other value fall through to the
// stock-in texts.
const StockScreenTexts& StockScreenTexts::of(StockDocumentKind::Id id)
{
    static const StockScreenTexts in = stockIn();
    static const StockScreenTexts out = stockOut();
    static const StockScreenTexts back = customerReturn();
    switch (id) {
        case StockDocumentKind::StockOut:
            return out;
        case StockDocumentKind::CustomerReturn:
            return back;
        case StockDocumentKind::StockIn:
            break;
    }
    return in;
}
