/*
 * Builds the grid columns and runs the reads behind a stock document screen. documentColumns and
 * lineColumns set both the headings and the SQL field list, so documents() and lines() select
 * exactly the columns the grid shows, in that order. documents() filters one kind's header table
 * by code and date range. lines() reads one document's lines and computes the SAM subtotal in C++,
 * since it is not a stored column.
 */
#include "core/stock/stock_document_list.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/common/decimal.h"
#include "core/common/like_pattern.h"
#include "core/store/money.h"

namespace {

using Kind = StockDocumentKind::Id;

// Picks the text for the kind. StockOut gets out and CustomerReturn gets back. StockIn, or any
// value outside the enum, gets in, because the switch only breaks to the final return.
QString word(Kind kind, const char* in, const char* out, const char* back)
{
    switch (kind) {
        case Kind::StockOut:
            return QString::fromUtf8(out);
        case Kind::CustomerReturn:
            return QString::fromUtf8(back);
        case Kind::StockIn:
            break;
    }
    return QString::fromUtf8(in);
}

// Only a–z: SQLite's UPPER() leaves every other letter alone, and the
// pattern must be changed exactly as the column is.
QString asciiUpper(const QString& text)
{
    // Works on a copy and shifts only the 26 ASCII lower-case letters to upper case. For example,
    // "rk-é" becomes "RK-é".
    QString upper = text;
    for (QChar& c : upper) {
        if (c >= u'a' && c <= u'z') {
            c = QChar(c.unicode() - u'a' + u'A');
        }
    }
    return upper;
}

}  // namespace

StockDocumentList::StockDocumentList(QSqlDatabase db) : m_db(std::move(db)) {}

GridColumns StockDocumentList::documentColumns(Kind kind)
{
    // Returns have their own header table with different field names, so they get a separate list.
    // This early return is why the empty return texts passed to word() below are never shown.
    if (kind == Kind::CustomerReturn) {
        return {
            GridColumn::text(QStringLiteral("THCode"), QStringLiteral("退货编号")),
            GridColumn::text(QStringLiteral("MCode"), QStringLiteral("会员编号")),
            GridColumn::text(QStringLiteral("CName"), QStringLiteral("顾客姓名")),
            GridColumn::money(QStringLiteral("RefundAmount"), QStringLiteral("退款金额")),
            GridColumn::date(QStringLiteral("THdate"), QStringLiteral("退款日期")),
            GridColumn::text(QStringLiteral("Audit"), QStringLiteral("审核")),
            GridColumn::text(QStringLiteral("Operator"), QStringLiteral("操作员")),
            GridColumn::text(QStringLiteral("Notes"), QStringLiteral("备注")),
            GridColumn::date(QStringLiteral("THDateTimt"), QStringLiteral("退款时间")).hidden(),
        };
    }
    // Stock-in and stock-out headers share field names and differ only in headings. The last
    // column's heading is the only one chosen by this flag.
    const bool in = kind == Kind::StockIn;
    return {
        GridColumn::text(QStringLiteral("RKCode"), word(kind, "入库单据", "出库单据", "")),
        GridColumn::text(QStringLiteral("RKMode"), word(kind, "入库方式", "出库方式", "")),
        GridColumn::date(QStringLiteral("RKTate"), word(kind, "入库日期", "出库日期", "")),
        GridColumn::text(QStringLiteral("Notes"), word(kind, "入库备注", "出库备注", "")),
        GridColumn::text(QStringLiteral("Audit"), word(kind, "入库审核", "出库审核", "")),
        GridColumn::text(QStringLiteral("Buyers"),
                         in ? QStringLiteral("采购员") : QStringLiteral("操作员")),
    };
}

GridColumns StockDocumentList::lineColumns(Kind kind)
{
    GridColumns columns{
        GridColumn::text(QStringLiteral("ProCode"), QStringLiteral("商品编号")),
        GridColumn::text(QStringLiteral("ProName"), QStringLiteral("商品名称")),
        GridColumn::text(QStringLiteral("ProType"), QStringLiteral("商品类别")),
        GridColumn::text(QStringLiteral("MeasurementUnit"), QStringLiteral("计量单位")),
        GridColumn::integer(QStringLiteral("Inventory"),
                            word(kind, "采购数量", "出库数量", "退货数量")),
        GridColumn::money(QStringLiteral("Cost"), word(kind, "采购价格", "出库价格", "退货单价")),
        GridColumn::money(QStringLiteral("SAM"), QStringLiteral("金额小计")),
    };
    // The two supplier columns are appended last, so the first seven fields sit at the same
    // positions for every kind.
    if (StockDocumentKind::of(kind).hasSupplier) {
        columns << GridColumn::text(QStringLiteral("VendorName"), QStringLiteral("供应商"))
                << GridColumn::date(QStringLiteral("ProductionDate"), QStringLiteral("生产日期"));
    }
    return columns;
}

Result<GridRows> StockDocumentList::documents(Kind id, const Query& filter) const
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    QStringList fields;
    // The SELECT list is taken from the grid columns, so a column added there is also read from
    // the table.
    for (const GridColumn& column : documentColumns(id)) {
        fields << column.field;
    }
    // Conditions and bound values grow in step, so each placeholder lines up with its value.
    QStringList conditions;
    QVariantList values;
    if (!filter.code.isEmpty()) {
        // UPPER on both sides: codes match whatever the letter case, as
        // SQLite's LIKE does and PostgreSQL's does not.
        conditions << QStringLiteral("UPPER(%1) LIKE ? ESCAPE '\\'").arg(kind.codeColumn);
        values << LikePattern::contains(asciiUpper(filter.code));
    }
    // A date range applies only when both ends are set; a single end filters nothing. Both ends
    // are bound as the texts DateTexts::dateText produces.
    if (filter.from && filter.to) {
        conditions << QStringLiteral("%1 BETWEEN ? AND ?").arg(kind.dateColumn);
        values << DateTexts::dateText(*filter.from) << DateTexts::dateText(*filter.to);
    }
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(fields.join(QStringLiteral(", ")), kind.headerTable);
    if (!conditions.isEmpty()) {
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    }
    sql += QStringLiteral(" ORDER BY ID DESC");
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    // Values are bound by position in the order the conditions were added: the code pattern first,
    // then from and to.
    for (const QVariant& value : std::as_const(values)) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return GridRows::fromQuery(query);
}

Result<GridRows> StockDocumentList::lines(Kind id, const QString& code) const
{
    const StockDocumentKind& kind = StockDocumentKind::of(id);
    QStringList fields;
    for (const GridColumn& column : lineColumns(id)) {
        fields << column.field;
    }
    // SAM is not read from the table. Its slot is selected as NULL so the result keeps the grid's
    // column order, and it is filled below. indexOf always finds it because lineColumns always
    // includes SAM.
    QStringList selected = fields;
    selected.replace(fields.indexOf(QStringLiteral("SAM")), QStringLiteral("NULL AS SAM"));
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // ORDER BY rowid lists the lines in the order they were inserted.
    query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY rowid")
                      .arg(selected.join(QStringLiteral(", ")), kind.lineTable, kind.codeColumn));
    query.addBindValue(code);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    GridRows rows = GridRows::fromQuery(query);
    const int quantity = rows.fieldIndex(QStringLiteral("Inventory"));
    const int price = rows.fieldIndex(QStringLiteral("Cost"));
    const int amount = rows.fieldIndex(QStringLiteral("SAM"));
    // Each subtotal is quantity times price, with the quantity read as a whole number. For
    // example, Inventory 3 and Cost 2.50 give SAM 7.50.
    for (int row = 0; row < rows.rowCount(); ++row) {
        const Decimal sam = Decimal::fromInt(rows.at(row, quantity).toLongLong()) *
                            Money::fromColumn(rows.at(row, price));
        rows.set(row, amount, QVariant::fromValue(sam));
    }
    return rows;
}
