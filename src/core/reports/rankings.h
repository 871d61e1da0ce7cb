#pragma once

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <memory>

#include "core/common/result.h"
#include "core/export/grid_column.h"
#include "core/export/grid_footer.h"
#include "core/export/grid_row_source.h"
#include "core/export/grid_rows.h"

// The three rankings of the business over a date range (both days
// inclusive): members by spending, members by deposits, products by sales.
// A ranking is computed into its own scratch table and shown from there.
enum class RankingKind { MemberSpending, MemberDeposits, ProductSales };

class Ranking {
public:
    Ranking(QSqlDatabase db, RankingKind kind);

    RankingKind kind() const { return m_kind; }

    static QString caption(RankingKind kind);
    static QString scratchTable(RankingKind kind);
    static GridColumns columns(RankingKind kind);
    static GridFooterCells footer(RankingKind kind);
    // The field ranked on, largest first (fen).
    static QString amountField(RankingKind kind);
    // The field naming a bar of the chart: member number or product name.
    static QString categoryField(RankingKind kind);

    // Empties the scratch table and writes the ranking of [from, to] in one
    // transaction, rows in display order: amount descending, equal amounts
    // in the order their groups first occur. On any failure nothing of the
    // fill stays and the table is left empty, as the screen then shows it.
    Result<> fill(const QDate& from, const QDate& to);
    // The same rows computed without writing anything (a screen may be
    // showing the scratch table meanwhile).
    Result<GridRows> compute(const QDate& from, const QDate& to) const;

    // The scratch table in display order, read a block at a time; totals
    // (count and sums) from SQL.
    std::unique_ptr<GridRowSource> source() const;
    // Every row of the scratch table in display order.
    Result<GridRows> rows() const;
    // The first `count` rows of the scratch table (the chart's bars).
    Result<GridRows> top(int count) const;

    // Deletes every row of the scratch table (the screen closes).
    Result<> clear();

    static QString failedMessage() { return QStringLiteral("对不起, 排行榜生成失败!"); }

private:
    Result<GridRows> read(const QString& sql, const QVariantList& values) const;

    QSqlDatabase m_db;
    RankingKind m_kind;
};
