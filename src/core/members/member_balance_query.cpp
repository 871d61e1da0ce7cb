/*
 * Describes the member balance grid. columns() names the seven columns. footer() puts a record
 * count under the name column and sums under balance and remaining counts. source() builds a
 * MemberListSource over those columns for one normalised number. The two summed keys it passes are
 * the same columns as the footer's sum cells.
 */
#include "core/members/member_balance_query.h"

#include "core/members/member_list.h"
#include "core/members/member_list_source.h"

MemberBalanceQuery::MemberBalanceQuery(QSqlDatabase db) : m_db(std::move(db)) {}

GridColumns MemberBalanceQuery::columns()
{
    return {
        GridColumn::text(QStringLiteral("CardsName1"), QStringLiteral("会员编号")),
        GridColumn::text(QStringLiteral("CName1"), QStringLiteral("顾客姓名")),
        GridColumn::text(QStringLiteral("CardsType1"), QStringLiteral("卡片类型")),
        GridColumn::text(QStringLiteral("Levels"), QStringLiteral("会员级别")),
        GridColumn::text(QStringLiteral("sex1"), QStringLiteral("性别")),
        GridColumn::money(QStringLiteral("Balance"), QStringLiteral("卡片余额")),
        // The title reads so in the screens operators know.
        GridColumn::integer(QStringLiteral("Budget1"), QStringLiteral("片卡余次")),
    };
}

GridFooterCells MemberBalanceQuery::footer()
{
    using Cell = GridFooterCell;
    return {
        Cell::label(QStringLiteral("CardsName1"), QStringLiteral("记录数:")),
        Cell::count(QStringLiteral("CName1")),
        Cell::label(QStringLiteral("sex1"), QStringLiteral("总计:")),
        Cell::sum(QStringLiteral("Balance")),
        Cell::sum(QStringLiteral("Budget1")),
    };
}

// Delegates to MemberList, so this query and the member list read a typed number the same way.
QString MemberBalanceQuery::normalizedNumber(const QString& typed)
{
    return MemberList::normalizedNumber(typed);
}

std::unique_ptr<GridRowSource> MemberBalanceQuery::source(const QString& typedNumber) const
{
    return std::make_unique<MemberListSource>(
        m_db, columns(), QStringList{QStringLiteral("Balance"), QStringLiteral("Budget1")},
        normalizedNumber(typedNumber));
}
