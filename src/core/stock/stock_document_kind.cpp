/*
 * Defines the three fixed kinds of stock document and maps a document code back to its kind. Each
 * kind is a static instance built once and returned by reference from of(), so callers share it. A
 * kind carries its code prefix, its header and line table names, its code and date columns, a +1
 * or −1 sign, seven flags and the dialog texts. fromCode() tests prefixes through of().
 */
#include "core/stock/stock_document_kind.h"

// The fields are set by position in declaration order, so a new field means updating all three
// lists. Only customerReturn fills the last two texts; the other kinds leave them empty.
const StockDocumentKind& StockDocumentKind::of(Id id)
{
    static const StockDocumentKind stockIn{
        StockIn,
        QStringLiteral("RK"),
        QStringLiteral("CommodityWarehousing"),
        QStringLiteral("CommodityWarehousingList"),
        QStringLiteral("RKCode"),
        QStringLiteral("RKTate"),
        +1,
        true,
        false,
        true,
        false,
        false,
        true,
        QStringLiteral("对不起, 该入库信息已经通过审核, 不允许编辑."),
        QStringLiteral("对不起, 该入库信息已经通过审核, 不允许删除."),
        QStringLiteral("对不起, 该入库信息已经通过审核, 不允许再编辑."),
        QStringLiteral("正在删除一条入库信息，是否继续?"),
        QStringLiteral("正在删除一条商品入库信息，是否继续?"),
        QStringLiteral("采购数量不能小于1!"),
        QStringLiteral("采购价格不能小于0!"),
        QStringLiteral("对不起, 入库信息保存失败!"),
        QStringLiteral("对不起, 入库信息添加失败!"),
        QStringLiteral("正在添加入库信息，是否继续?"),
        QStringLiteral("入库信息"),
        {},
        {},
    };
    static const StockDocumentKind stockOut{
        StockOut,
        QStringLiteral("CK"),
        QStringLiteral("CommodityOutOfLibrary"),
        QStringLiteral("CommodityOutOfLibraryList"),
        QStringLiteral("RKCode"),
        QStringLiteral("RKTate"),
        -1,
        true,
        false,
        true,
        true,
        true,
        true,
        QStringLiteral("对不起, 该出库信息已经通过审核, 不允许再编辑."),
        QStringLiteral("对不起, 该出库信息已经通过审核, 不允许删除."),
        QStringLiteral("对不起, 该出库信息已经通过审核, 不允许再编辑."),
        QStringLiteral("正在删除一条出库信息，是否继续?"),
        QStringLiteral("正在删除一条商品出库信息，是否继续?"),
        QStringLiteral("出库数量不能小于1!"),
        QStringLiteral("出库价格不能小于0!"),
        QStringLiteral("对不起, 出库信息保存失败!"),
        QStringLiteral("对不起, 出库信息添加失败!"),
        QStringLiteral("正在添加出库信息，是否继续?"),
        QStringLiteral("出库信息"),
        {},
        {},
    };
    static const StockDocumentKind customerReturn{
        CustomerReturn,
        QStringLiteral("TH"),
        QStringLiteral("CustomerReturn"),
        QStringLiteral("CustomerReturnList"),
        QStringLiteral("THCode"),
        QStringLiteral("THdate"),
        +1,
        false,
        true,
        false,
        false,
        false,
        false,
        QStringLiteral("对不起, 该退货信息已经通过审核, 不允许编辑."),
        QStringLiteral("对不起, 该顾客退货信息已经通过审核, 不允许删除."),
        QStringLiteral("对不起, 该顾客退货信息已经通过审核, 不允许再编辑."),
        QStringLiteral("正在删除一条顾客退货信息，是否继续?"),
        QStringLiteral("正在删除一条顾客退货信息，是否继续?"),
        QStringLiteral("退货数量不能小于1!"),
        QStringLiteral("退货单价不能小于0!"),
        QStringLiteral("对不起, 顾客退货信息保存失败!"),
        QStringLiteral("对不起, 顾客退货信息添加失败!"),
        QStringLiteral("正在添加顾客退货信息，是否继续?"),
        QStringLiteral("顾客退货信息"),
        QStringLiteral("审核即为确认退货信息, 是否继续?"),
        QStringLiteral("取消审核即为取消退货信息, 是否继续?"),
    };
    // StockIn and any value outside the three cases fall through to stockIn.
    switch (id) {
        case StockOut:
            return stockOut;
        case CustomerReturn:
            return customerReturn;
        case StockIn:
            break;
    }
    return stockIn;
}

// The prefixes are tried in the order StockIn, StockOut, CustomerReturn, and the first match wins.
// For example, "CK2301…" gives StockOut. An empty or unknown code gives nullopt.
std::optional<StockDocumentKind::Id> StockDocumentKind::fromCode(const QString& code)
{
    for (Id id : {StockIn, StockOut, CustomerReturn}) {
        if (code.startsWith(of(id).prefix)) {
            return id;
        }
    }
    return std::nullopt;
}
