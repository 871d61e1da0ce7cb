#pragma once

#include <QSqlDatabase>
#include <QStringList>

#include "core/common/result.h"
#include "core/stock/stock_document_kind.h"

// The choices the stock document dialogs offer: the ways of stock-in and
// stock-out from the data dictionary, the buyers and operators, and the
// suppliers.
class StockPickLists {
public:
    explicit StockPickLists(QSqlDatabase db);

    // The dictionary entries "入库方式" or "出库方式"; empty for returns.
    Result<QStringList> modes(StockDocumentKind::Id kind) const;
    // "admin", then every staff name.
    Result<QStringList> buyers() const;
    Result<QStringList> suppliers() const;

private:
    Result<QStringList> column(const QString& sql, const QVariantList& values = {}) const;

    QSqlDatabase m_db;
};
