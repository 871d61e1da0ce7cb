#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"

// What "奖罚明细" asks for: AddDate from..to inclusive, and one name or all.
struct RewardQuery {
    QDate from;
    QDate to;
    QString name;  // empty: every employee
};

// The register rows of a period ("奖罚明细"). Each row carries its row id in
// the hidden field RowID, so that the one selected is the one deleted.
class RewardRegisterQuery {
public:
    explicit RewardRegisterQuery(QSqlDatabase db);

    static GridColumns columns();
    static GridFooterCells footer();
    static QString rowIdField();

    // Names of the employees in service, for the name list.
    Result<QStringList> staffNames() const;
    // Fields SCode, SName, Penalties, Moneys (fen), Status, AddDate, RowID in
    // table order.
    Result<GridRows> rows(const RewardQuery& query) const;

private:
    QSqlDatabase m_db;
};
