#pragma once

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_rows.h"

// The eight read-only lists of what the member operations recorded.
enum class MemberDetailKind {
    OpenCards,
    Deposits,
    CountRecharges,
    Withdrawals,
    CardChanges,
    CancelledCards,
    Renewals,
    InfoChanges,
};

// What tells one list from another: where its rows come from and how the
// grid shows them.
struct MemberDetailList {
    MemberDetailKind kind = MemberDetailKind::OpenCards;
    QString unit = {};         // the screen's unit name, e.g. "MemberPrepaidList"
    QString caption = {};      // the screen's header and window title
    QString menuCaption = {};  // its entry in the main menu
    QString name = {};         // the command line's name for it, e.g. "deposits"
    QString table = {};
    // The fixed row condition with its bound values; empty for none.
    QString condition = {};
    QVariantList conditionValues = {};
    QString memberColumn = {};  // compared with the member number, exactly
    QString dateColumn = {};    // a yyyy/MM/dd text, compared with the range
    GridColumns columns = {};
    GridFooterCells footer = {};
    bool sortable = true;
};

class MemberDetailLists {
public:
    explicit MemberDetailLists(QSqlDatabase db);

    // In menu order.
    static const QList<MemberDetailList>& all();
    static const MemberDetailList& of(MemberDetailKind kind);
    static std::optional<MemberDetailKind> kindNamed(const QString& name);

    // The list's rows dated from `from` to `to`, both included, in the
    // table's order; only those of one member when the number (blanks
    // dropped, a-z as capitals) is not empty. Start after end: no rows.
    // Money cells hold the stored fen.
    Result<GridRows> query(MemberDetailKind kind, const QString& memberNumber, QDate from,
                           QDate to) const;

private:
    QSqlDatabase m_db;
};
