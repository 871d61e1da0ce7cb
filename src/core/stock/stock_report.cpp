/*
 * Builds the stock-in and stock-out summaries as grid tables. The kind picks the header table, and
 * whether the report lists lines joined to their headers or the headers alone. queryFields and
 * columns describe the screen, valueChoices fills the value list for a chosen field, and run
 * filters by a date range and an optional field value. In product mode run computes each line's
 * SAM itself, so those rows are built one by one instead of being copied from the query.
 */
#include "core/stock/stock_report.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/common/decimal.h"
#include "core/stock/product_catalog.h"
#include "core/store/money.h"

namespace {

// True for both stock-in kinds; every other kind reads the stock-out tables.
bool isStockIn(StockReport::Kind kind)
{
    return kind == StockReport::Kind::InProducts || kind == StockReport::Kind::InDocuments;
}

bool isProductMode(StockReport::Kind kind)
{
    return kind == StockReport::Kind::InProducts || kind == StockReport::Kind::OutProducts;
}

}  // namespace

StockReport::StockReport(QSqlDatabase db) : m_db(std::move(db)) {}

QStringList StockReport::queryFields(Kind kind)
{
    // The order returned here is the screen's order, and run maps these same texts to columns, so
    // a change to a text must be made in both places.
    if (isProductMode(kind)) {
        return {QStringLiteral("供应商"), QStringLiteral("商品类别")};
    }
    return {isStockIn(kind) ? QStringLiteral("入库方式") : QStringLiteral("出库方式")};
}

GridColumns StockReport::columns(Kind kind)
{
    const bool in = isStockIn(kind);
    const QString code = in ? QStringLiteral("入库单据") : QStringLiteral("出库单据");
    const QString date = in ? QStringLiteral("入库日期") : QStringLiteral("出库日期");
    if (isProductMode(kind)) {
        return {
            GridColumn::text(QStringLiteral("RKCode"), code),
            GridColumn::text(QStringLiteral("ProCode"), QStringLiteral("商品编号")),
            GridColumn::text(QStringLiteral("ProName"), QStringLiteral("商品名称")),
            GridColumn::text(QStringLiteral("ProType"), QStringLiteral("商品类别")),
            GridColumn::integer(QStringLiteral("Inventory"), QStringLiteral("库存数量")),
            GridColumn::text(QStringLiteral("MeasurementUnit"), QStringLiteral("计量单位")),
            GridColumn::money(QStringLiteral("Cost"),
                              in ? QStringLiteral("采购单价") : QStringLiteral("出库单价")),
            GridColumn::money(QStringLiteral("SAM"), QStringLiteral("合计")),
            GridColumn::text(QStringLiteral("VendorName"), QStringLiteral("供应商")),
            GridColumn::date(QStringLiteral("ProductionDate"), QStringLiteral("生产日期")),
            GridColumn::date(QStringLiteral("RKTate"), date),
        };
    }
    return {
        GridColumn::text(QStringLiteral("RKCode"), code),
        GridColumn::text(QStringLiteral("RKMode"),
                         in ? QStringLiteral("入库方式") : QStringLiteral("出库方式")),
        GridColumn::date(QStringLiteral("RKTate"), date),
        GridColumn::text(QStringLiteral("Buyers"),
                         in ? QStringLiteral("采购员") : QStringLiteral("操作员")),
        GridColumn::money(QStringLiteral("PurchaseMoney"),
                          in ? QStringLiteral("采购总款") : QStringLiteral("出库总款")),
    };
}

Result<QStringList> StockReport::valueChoices(Kind kind, const QString& field) const
{
    // A field the report does not offer gives an empty list, not a refusal; run is where such a
    // field is refused.
    if (!queryFields(kind).contains(field)) {
        return QStringList();
    }
    if (field == QStringLiteral("商品类别")) {
        return ProductCatalog(m_db).typeNames();
    }
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (field == QStringLiteral("供应商")) {
        query.prepare(QStringLiteral("SELECT VendorName FROM Suppliers ORDER BY rowid"));
    } else {
        // Document mode's only field is the mode itself, so the field text doubles as the
        // dictionary's MTypes value: "入库方式" lists the stock-in modes.
        query.prepare(
            QStringLiteral("SELECT Units FROM UnitOfMeasurement WHERE MTypes = ? ORDER BY rowid"));
        query.addBindValue(field);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    QStringList choices;
    while (query.next()) {
        const QString choice = query.value(0).toString();
        // Empty entries are dropped so the list offers no blank choice.
        if (!choice.isEmpty()) {
            choices << choice;
        }
    }
    return choices;
}

Result<StockReport::Table> StockReport::run(Kind kind, QDate from, QDate to, const QString& field,
                                            const QString& value) const
{
    const QString header = isStockIn(kind) ? QStringLiteral("CommodityWarehousing")
                                           : QStringLiteral("CommodityOutOfLibrary");
    QString filterColumn;
    // With an empty value the field is not checked and no filter is added, which is how "all" is
    // asked for.
    if (!value.isEmpty()) {
        const QStringList fields = queryFields(kind);
        if (!fields.contains(field)) {
            return Refusal::refused(
                QStringLiteral("查询字段应为 %1").arg(fields.join(QStringLiteral(" / "))));
        }
        if (field == QStringLiteral("供应商")) {
            filterColumn = QStringLiteral("l.VendorName");
        } else if (field == QStringLiteral("商品类别")) {
            filterColumn = QStringLiteral("l.ProType");
        } else {
            filterColumn = QStringLiteral("h.RKMode");
        }
    }

    QString sql;
    if (isProductMode(kind)) {
        // Each line table is named after its header table plus "List" and joined on RKCode; the
        // date filter always applies to the header's RKTate.
        sql = QStringLiteral(
                  "SELECT l.RKCode, l.ProCode, l.ProName, l.ProType, l.Inventory, "
                  "l.MeasurementUnit, l.Cost, l.VendorName, l.ProductionDate, h.RKTate "
                  "FROM %1 h JOIN %1List l ON l.RKCode = h.RKCode "
                  "WHERE h.RKTate BETWEEN ? AND ?")
                  .arg(header);
    } else {
        sql = QStringLiteral(
                  "SELECT h.RKCode, h.RKMode, h.RKTate, h.Buyers, h.PurchaseMoney "
                  "FROM %1 h WHERE h.RKTate BETWEEN ? AND ?")
                  .arg(header);
    }
    if (!filterColumn.isEmpty()) {
        // The column name comes only from the fixed texts above, never from the caller; only the
        // value is bound.
        sql += QStringLiteral(" AND %1 = ?").arg(filterColumn);
    }
    // Headers come in ID order, and within a document its lines come in rowid order.
    sql += isProductMode(kind) ? QStringLiteral(" ORDER BY h.ID, l.rowid")
                               : QStringLiteral(" ORDER BY h.ID");

    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    // Both ends are bound as date texts and BETWEEN includes them, so a from equal to to gives
    // that single day.
    query.addBindValue(DateTexts::dateText(from));
    query.addBindValue(DateTexts::dateText(to));
    if (!filterColumn.isEmpty()) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }

    if (!isProductMode(kind)) {
        return Table{columns(kind), GridRows::fromQuery(query)};
    }
    // SAM worked out here in exact decimals, not by the store's arithmetic.
    Table table{
        columns(kind),
        GridRows({QStringLiteral("RKCode"), QStringLiteral("ProCode"), QStringLiteral("ProName"),
                  QStringLiteral("ProType"), QStringLiteral("Inventory"),
                  QStringLiteral("MeasurementUnit"), QStringLiteral("Cost"), QStringLiteral("SAM"),
                  QStringLiteral("VendorName"), QStringLiteral("ProductionDate"),
                  QStringLiteral("RKTate")})};
    while (query.next()) {
        const qint64 quantity = query.value(4).toLongLong();
        // SAM is Inventory times the cost as Money::fromColumn reads it, worked in Decimal: a line
        // with Inventory 3 and a cost read as 2.50 gets 7.50, with no rounding of the product. The
        // row keeps the stored Cost cell beside it.
        const Decimal amount = Decimal::fromInt(quantity) * Money::fromColumn(query.value(6));
        // Values follow the column order given above, with SAM inserted after Cost, which shifts
        // the later query columns by one.
        table.rows.appendRow({query.value(0), query.value(1), query.value(2), query.value(3),
                              query.value(4), query.value(5), query.value(6),
                              QVariant::fromValue(amount), query.value(7), query.value(8),
                              query.value(9)});
    }
    return table;
}
