#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_rows.h"

// The four stock summaries: lines (product mode) or headers (document mode)
// of the stock-in or stock-out documents dated within a period, both ends
// included, audited or not.
class StockReport {
public:
    enum class Kind { InProducts, InDocuments, OutProducts, OutDocuments };
    // Money cells are the stored fen, the product mode's SAM a Decimal of
    // yuan (see GridKind).
    struct Table {
        GridColumns columns;
        GridRows rows;
    };

    explicit StockReport(QSqlDatabase db);

    // The query fields the report offers, in the screen's order:
    // 供应商, 商品类别 (product mode); 入库方式 or 出库方式 (document mode).
    static QStringList queryFields(Kind kind);
    static GridColumns columns(Kind kind);
    // What the value list offers for a query field: the supplier names, the
    // type names (without "全部类别") or the dictionary's stock-in or
    // stock-out modes.
    Result<QStringList> valueChoices(Kind kind, const QString& field) const;

    // An empty value means all; a field the report does not offer is refused.
    Result<Table> run(Kind kind, QDate from, QDate to, const QString& field = {},
                      const QString& value = {}) const;

private:
    QSqlDatabase m_db;
};
