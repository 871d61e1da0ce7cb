/*
 * Fills the stock dialogs' choice lists from the store. Each list is the first column of one
 * query, read through the shared column helper in rowid order, so entries appear in the order they
 * were entered. A failed query becomes an error refusal that carries the driver's text.
 */
#include "core/stock/stock_pick_lists.h"

#include <QSqlError>
#include <QSqlQuery>

StockPickLists::StockPickLists(QSqlDatabase db) : m_db(std::move(db)) {}

// Binds the values positionally, in order, and turns each row's first column into text. An empty
// result is an empty list, not a refusal.
Result<QStringList> StockPickLists::column(const QString& sql, const QVariantList& values) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(sql);
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    QStringList texts;
    while (query.next()) {
        texts << query.value(0).toString();
    }
    return texts;
}

Result<QStringList> StockPickLists::modes(StockDocumentKind::Id kind) const
{
    // Returns have no mode, so no query is run for them.
    if (kind == StockDocumentKind::CustomerReturn) {
        return QStringList();
    }
    const QString type = kind == StockDocumentKind::StockIn ? QStringLiteral("入库方式")
                                                            : QStringLiteral("出库方式");
    return column(
        QStringLiteral("SELECT Units FROM UnitOfMeasurement WHERE MTypes = ? ORDER BY rowid"),
        {type});
}

Result<QStringList> StockPickLists::buyers() const
{
    Result<QStringList> staff = column(QStringLiteral(
        "SELECT StaffName FROM StaffInfo WHERE COALESCE(StaffName, '') <> '' ORDER BY rowid"));
    if (!staff) {
        return staff;
    }
    // "admin" comes first even when no staff row has a name.
    return QStringList{QStringLiteral("admin")} + *staff;
}

Result<QStringList> StockPickLists::suppliers() const
{
    return column(QStringLiteral(
        "SELECT VendorName FROM Suppliers WHERE COALESCE(VendorName, '') <> '' ORDER BY rowid"));
}
