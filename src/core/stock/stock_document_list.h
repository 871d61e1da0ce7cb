#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_rows.h"
#include "core/stock/stock_document_kind.h"

// What a document screen lists: the documents of one kind and the lines of
// the selected one.
class StockDocumentList {
public:
    struct Query {
        QString code;               // the code holds it anywhere, literally; empty for all
        std::optional<QDate> from;  // with the date box checked: both ends included
        std::optional<QDate> to;
    };

    explicit StockDocumentList(QSqlDatabase db);

    static GridColumns documentColumns(StockDocumentKind::Id kind);
    static GridColumns lineColumns(StockDocumentKind::Id kind);

    // Newest first. Returns also carry THDateTimt, hidden, for the edit dialog.
    Result<GridRows> documents(StockDocumentKind::Id kind, const Query& query = {}) const;
    // In the order they were entered; SAM is a Decimal of yuan.
    Result<GridRows> lines(StockDocumentKind::Id kind, const QString& code) const;

private:
    QSqlDatabase m_db;
};
