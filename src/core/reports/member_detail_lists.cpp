/*
 * Defines the member detail lists and runs their queries. definitions() builds each
 * MemberDetailList once: its table, an optional fixed condition with bound values, member and date
 * columns, grid columns and footer. all() keeps those lists in a function-local static that of()
 * and kindNamed() search. query() normalises the member number, has selectOf() assemble the SELECT
 * from the list's fields, and binds condition values, the two date texts and, when a number is
 * given, the number, in the order selectOf() placed their placeholders.
 */
#include "core/reports/member_detail_lists.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/common/date_texts.h"
#include "core/frontdesk/consumption_queries.h"

namespace {

using K = MemberDetailKind;

// The four helpers take u"" literals so the tables below stay short; each converts with
// QString::fromUtf16 and forwards to the GridColumn factory of the same name.
GridColumn text(const char16_t* field, const char16_t* title)
{
    return GridColumn::text(QString::fromUtf16(field), QString::fromUtf16(title));
}

GridColumn integer(const char16_t* field, const char16_t* title)
{
    return GridColumn::integer(QString::fromUtf16(field), QString::fromUtf16(title));
}

GridColumn money(const char16_t* field, const char16_t* title)
{
    return GridColumn::money(QString::fromUtf16(field), QString::fromUtf16(title));
}

GridColumn date(const char16_t* field, const char16_t* title)
{
    return GridColumn::date(QString::fromUtf16(field), QString::fromUtf16(title));
}

// The sums of a list's footer; its label is added with the others.
GridFooterCells sumFooter(std::initializer_list<const char16_t*> fields)
{
    // Sum cells come in the order given; definitions() later prepends the "总计:" label.
    GridFooterCells cells;
    for (const char16_t* field : fields) {
        cells << GridFooterCell::sum(QString::fromUtf16(field));
    }
    return cells;
}

QList<MemberDetailList> definitions()
{
    // The order here is the order all() returns and kindNamed() searches. Two pairs share a table:
    // open-cards and cancelled-cards read MemberAddAndDelRecords and are told apart by the bound
    // Behavior value, while deposits and withdrawals read Deposit and are split by the sign of
    // Cash.
    QList<MemberDetailList> lists{
        {.kind = K::OpenCards,
         .unit = QStringLiteral("MembershipOpenCardList"),
         .caption = QStringLiteral("会员开卡明细表"),
         .menuCaption = QStringLiteral("会员开卡明细表"),
         .name = QStringLiteral("open-cards"),
         .table = QStringLiteral("MemberAddAndDelRecords"),
         .condition = QStringLiteral("Behavior = ?"),
         .conditionValues = {QStringLiteral("发卡")},
         .memberColumn = QStringLiteral("CardNO"),
         .dateColumn = QStringLiteral("ADDDate"),
         .columns = {text(u"CardNO", u"会员编号"), text(u"Behavior", u"发卡"),
                     text(u"Operator", u"操作员"), date(u"Datetimes", u"发卡日期")}},
        // A deposit row with Cash exactly 0 belongs to both money lists.
        {.kind = K::Deposits,
         .unit = QStringLiteral("MemberPrepaidList"),
         .caption = QStringLiteral("会员存款明细表"),
         .menuCaption = QStringLiteral("会员存款明细表"),
         .name = QStringLiteral("deposits"),
         .table = QStringLiteral("Deposit"),
         .condition = QStringLiteral("Cash >= 0"),
         .memberColumn = QStringLiteral("MemberNO"),
         .dateColumn = QStringLiteral("querydate"),
         .columns = {text(u"SerialNO", u"流水编号"), text(u"MemberNO", u"会员编号"),
                     money(u"Cash", u"实收金额"), money(u"AmountCash", u"充值金额"),
                     integer(u"Points", u"获得积份"), text(u"Operator", u"操作员"),
                     date(u"adddatetime", u"存款日期")},
         .footer = sumFooter({u"Cash", u"AmountCash", u"Points"})},
        {.kind = K::CountRecharges,
         .unit = QStringLiteral("MemberPrepaidGCList"),
         .caption = QStringLiteral("会员计次充值明细表"),
         .menuCaption = QStringLiteral("会员计次充值明细表"),
         .name = QStringLiteral("count-recharges"),
         .table = QStringLiteral("Prepaid"),
         .memberColumn = QStringLiteral("MemberNo1"),
         .dateColumn = QStringLiteral("QueryDate"),
         .columns = {text(u"SerialNO1", u"流水编号"), text(u"MemberNo1", u"会员编号"),
                     text(u"RechargeWay1", u"充值方式"), money(u"Amounts1", u"实收金额"),
                     integer(u"Times1", u"充值次数"), integer(u"Points1", u"获得积分"),
                     text(u"Operator", u"操作员"), date(u"datetimes1", u"充值日期")},
         .footer = sumFooter({u"Amounts1", u"Times1", u"Points1"})},
        {.kind = K::Withdrawals,
         .unit = QStringLiteral("MemberWithdrawalsList"),
         .caption = QStringLiteral("会员提现明细表"),
         .menuCaption = QStringLiteral("会员提现明细表"),
         .name = QStringLiteral("withdrawals"),
         .table = QStringLiteral("Deposit"),
         .condition = QStringLiteral("Cash <= 0"),
         .memberColumn = QStringLiteral("MemberNO"),
         .dateColumn = QStringLiteral("querydate"),
         .columns = {text(u"SerialNO", u"流水编号"), text(u"MemberNO", u"会员编号"),
                     money(u"Cash", u"提现金额"), text(u"Operator", u"操作员"),
                     date(u"adddatetime", u"存款日期")},
         .footer = sumFooter({u"Cash"}),
         .sortable = false},
        // A change is found by its new number only.
        {.kind = K::CardChanges,
         .unit = QStringLiteral("MemberChangingCardList"),
         .caption = QStringLiteral("会员卡更换明细表"),
         .menuCaption = QStringLiteral("会员换卡明细表"),
         .name = QStringLiteral("card-changes"),
         .table = QStringLiteral("ChangingCardRecord"),
         .memberColumn = QStringLiteral("NewCard"),
         .dateColumn = QStringLiteral("QueryDate"),
         .columns = {text(u"OriginalCard", u"原会员编号"), text(u"NewCard", u"新会员编号"),
                     text(u"Operator", u"操作员"), date(u"SETDate", u"操作日期")}},
        {.kind = K::CancelledCards,
         .unit = QStringLiteral("MembershipKillCardList"),
         .caption = QStringLiteral("会员销卡明细表"),
         .menuCaption = QStringLiteral("会员销卡明细表"),
         .name = QStringLiteral("cancelled-cards"),
         .table = QStringLiteral("MemberAddAndDelRecords"),
         .condition = QStringLiteral("Behavior = ?"),
         .conditionValues = {QStringLiteral("销卡")},
         .memberColumn = QStringLiteral("CardNO"),
         .dateColumn = QStringLiteral("ADDDate"),
         .columns = {text(u"CardNO", u"会员编号"), text(u"Behavior", u"销卡"),
                     text(u"Operator", u"操作员"), date(u"Datetimes", u"销卡日期")}},
        {.kind = K::Renewals,
         .unit = QStringLiteral("MembershipRenewalList"),
         .caption = QStringLiteral("会员续期明细表"),
         .menuCaption = QStringLiteral("会员续期明细表"),
         .name = QStringLiteral("renewals"),
         .table = QStringLiteral("MembershipRenewalList"),
         .memberColumn = QStringLiteral("MemberNO"),
         .dateColumn = QStringLiteral("QueryDate"),
         .columns = {text(u"MemberNO", u"会员编号"), text(u"MemberName", u"顾客姓名"),
                     text(u"MemberLevel", u"会员级别"), text(u"CardType", u"卡片类型"),
                     integer(u"Renewal", u"续期月数"), date(u"ValidDate", u"有效期至"),
                     text(u"operator", u"操作员"), date(u"SetDate", u"操作日期")}},
        {.kind = K::InfoChanges,
         .unit = QStringLiteral("MembershipInfoSetList"),
         .caption = QStringLiteral("会员信息变更明细表"),
         .menuCaption = QStringLiteral("会员信息更变明细表"),
         .name = QStringLiteral("info-changes"),
         .table = QStringLiteral("MembershipInfoSetList"),
         .memberColumn = QStringLiteral("MemberNO"),
         .dateColumn = QStringLiteral("QueryDate"),
         .columns = {text(u"MemberNO", u"会员编号"), text(u"MemberName", u"顾客姓名"),
                     text(u"MemberLevel", u"会员级别"), text(u"CardType", u"卡片类型"),
                     text(u"operator", u"操作员"), date(u"SetDate", u"操作日期")}},
    };
    // The label stands under the first column; a count goes under the
    // second, sums under their own columns.
    for (MemberDetailList& list : lists) {
        // OpenCards gets "记录数:" under CardNO and a count under Behavior; Deposits gets "总计:" under
        // SerialNO ahead of its three sums. Every list has at least two columns, so at(1) exists.
        if (list.footer.isEmpty()) {
            list.footer = {
                GridFooterCell::label(list.columns.at(0).field, QStringLiteral("记录数:")),
                GridFooterCell::count(list.columns.at(1).field)};
        } else {
            list.footer.prepend(
                GridFooterCell::label(list.columns.at(0).field, QStringLiteral("总计:")));
        }
    }
    return lists;
}

QString selectOf(const MemberDetailList& list, bool ofMember)
{
    // The selected fields are exactly the grid columns, in grid order; field, table and condition
    // texts go into the SQL as written, and only values are bound.
    QStringList fields;
    for (const GridColumn& column : list.columns) {
        fields << column.field;
    }
    QStringList conditions;
    if (!list.condition.isEmpty()) {
        // The fixed condition comes first, so its placeholders precede the date ones; query()
        // binds conditionValues first to match.
        conditions << list.condition;
    }
    // The date filter uses dateColumn, which in each list differs from the date column shown: for
    // deposits, querydate is filtered while adddatetime is displayed.
    conditions << list.dateColumn + QStringLiteral(" >= ?")
               << list.dateColumn + QStringLiteral(" <= ?");
    if (ofMember) {
        // The member placeholder comes last, matching query()'s last bind. With a number,
        // withdrawals read "SELECT SerialNO, MemberNO, Cash, Operator, adddatetime FROM Deposit
        // WHERE Cash <= 0 AND querydate >= ? AND querydate <= ? AND MemberNO = ? ORDER BY rowid".
        conditions << list.memberColumn + QStringLiteral(" = ?");
    }
    // The rows are written in time order, so the table's order is theirs.
    return QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM ") + list.table + QStringLiteral(" WHERE ") +
           conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY rowid");
}

}  // namespace

MemberDetailLists::MemberDetailLists(QSqlDatabase db) : m_db(std::move(db)) {}

const QList<MemberDetailList>& MemberDetailLists::all()
{
    // Built on the first call only; every later call, and every reference handed out by of(),
    // shares this one list for the rest of the run.
    static const QList<MemberDetailList> lists = definitions();
    return lists;
}

const MemberDetailList& MemberDetailLists::of(MemberDetailKind kind)
{
    const QList<MemberDetailList>& lists = all();
    // Precondition: kind has an entry in definitions(), since the find_if result is dereferenced
    // as it stands.
    return *std::find_if(lists.cbegin(), lists.cend(),
                         [kind](const MemberDetailList& list) { return list.kind == kind; });
}

// Exact, case-sensitive match on the name: "deposits" gives Deposits, and any name not in the
// lists gives none.
std::optional<MemberDetailKind> MemberDetailLists::kindNamed(const QString& name)
{
    for (const MemberDetailList& list : all()) {
        if (list.name == name) {
            return list.kind;
        }
    }
    return std::nullopt;
}

Result<GridRows> MemberDetailLists::query(MemberDetailKind kind, const QString& memberNumber,
                                          QDate from, QDate to) const
{
    // Both ends are required; there is no default span.
    if (!from.isValid() || !to.isValid()) {
        return Refusal::refused(QStringLiteral("请选择查询的日期范围!"));
    }
    const MemberDetailList& list = of(kind);
    // An empty result means no member filter: no placeholder is added and no value is bound for
    // it.
    const QString number = ConsumptionQueries::normalizedKey(memberNumber);
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    // The same test decides the placeholder here and the bind below, so the two must change
    // together.
    if (!query.prepare(selectOf(list, !number.isEmpty()))) {
        // The driver's own error text is appended to the message.
        return Refusal::error(QStringLiteral("查询失败: ") + query.lastError().text());
    }
    for (const QVariant& value : list.conditionValues) {
        query.addBindValue(value);
    }
    // Both dates are bound as text, and each end is included.
    query.addBindValue(DateTexts::dateText(from));
    query.addBindValue(DateTexts::dateText(to));
    if (!number.isEmpty()) {
        query.addBindValue(number);
    }
    if (!query.exec()) {
        return Refusal::error(QStringLiteral("查询失败: ") + query.lastError().text());
    }
    // Rows come back in rowid order, with the fields of list.columns.
    return GridRows::fromQuery(query);
}
