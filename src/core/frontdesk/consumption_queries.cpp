/*
 * Builds and runs the front desk's read-only lists: sales, one sale's lines, count consumptions
 * and shifts. sourceOf turns a list and a ListQuery into FROM, WHERE with bound values and ORDER
 * BY. select adds the list's select list and LIMIT/OFFSET, runs it through statements kept in
 * ConsumptionStatements, and copies the rows into GridRows named after columns(). summary() runs
 * COUNT and SUM over the same FROM and WHERE, so footers cover every row, not just one page.
 * ListSource reads block after block, seeking the sales by (QueryDate, ID) after the last row
 * given rather than by offset. A ConsumptionQueries, its copies and every source it makes share
 * one statement cache.
 */
#include "core/frontdesk/consumption_queries.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <optional>
#include <unordered_map>

#include "core/common/date_texts.h"
#include "core/common/like_pattern.h"
#include "core/export/grid_cell.h"
#include "core/store/kept_query.h"
#include "core/store/money.h"

// Keeps one KeptQuery per distinct statement text on one connection. The sales list alone yields
// several texts (with or without a member key, either date bound or the seek condition), and each
// gets its own entry.
class ConsumptionStatements {
public:
    explicit ConsumptionStatements(QSqlDatabase db) : m_db(std::move(db)) {}

    // The statement for `sql`, prepared once; null with the reason in
    // `error` when it cannot be.
    QSqlQuery* prepared(const QString& sql, QString& error)
    {
        // operator[] adds an empty KeptQuery the first time a text is seen; the connection and
        // text are passed on every call.
        return m_queries[sql].on(m_db, sql, &error);
    }

private:
    QSqlDatabase m_db;
    std::unordered_map<QString, KeptQuery> m_queries;
};

namespace {

using List = ConsumptionQueries::List;

// Footer sums of money show two decimals ("#.#0"), as do the lines' prices.
constexpr int TwoPlaces = 2;

// The MemberName that consumeWalkIn writes on the ConsumerRecord money row of a walk-in count
// consumption; the sales list leaves such rows out.
const QString WalkInCountMoney = QStringLiteral("计次消费");

// The statement of one list without its select list: FROM, WHERE (with its
// bound values) and the order.
struct Source {
    QString from;
    QStringList conditions;
    QVariantList values;
    QString order;

    // With no conditions there is no WHERE at all. Conditions are ANDed in the order they were
    // added, which must match the order of `values` filling the ? placeholders.
    QString where() const
    {
        return conditions.isEmpty()
                   ? QString()
                   : QString(QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND ")));
    }
};

// Each column's position must match columns(list), because rowsOf reads values by index and names
// them by the columns' fields. The sales list carries ID as an extra last field, which emptyRows
// adds too; SAM is computed as Qs * UnitPrice.
QString selectList(List list)
{
    switch (list) {
        case List::Sales:
            return QStringLiteral(
                "SerialNO, MemberCode, MemberName, SumMoney, FavorableMoney, PaidMoney, "
                "CashPay, MCardPay, CreditCardPay, Points, Cashier, QueryDate, ID");
        case List::SaleLines:
            return QStringLiteral(
                "ProCode, ProName, MeasurementUnit, Qs, UnitPrice, Qs * UnitPrice AS SAM");
        case List::CountConsumptions:
            return QStringLiteral(
                "SerialNO, CardName1, MemberName, CardType, CTimes, Operator1, QueryDate");
        case List::Shifts:
            return QStringLiteral(
                "SerialNo, ShiftName, StartTime, EndTime, TCMoney, TMoney, TTMoney, "
                "TimeConsumer, TimePrepaid, GetPoint, CPoint, CashIncome, CreditCIncome, "
                "operator, Notes, QueryDate");
    }
    // Reached only by a value outside the enum; the statement then has an empty select list.
    return {};
}

// Each valid end adds an inclusive bound, compared as date text against QueryDate; an invalid date
// adds nothing, so that end stays open.
void addDates(Source& source, const ListQuery& query)
{
    if (query.from.isValid()) {
        source.conditions << QStringLiteral("QueryDate >= ?");
        source.values << DateTexts::dateText(query.from);
    }
    if (query.to.isValid()) {
        source.conditions << QStringLiteral("QueryDate <= ?");
        source.values << DateTexts::dateText(query.to);
    }
}

Source sourceOf(List list, const ListQuery& query)
{
    // For example, " cp 12a" becomes "CP12A".
    const QString key = ConsumptionQueries::normalizedKey(query.key);
    Source source;
    switch (list) {
        case List::Sales:
            source.from = QStringLiteral(" FROM ConsumerRecord");
            // The IS NULL arm keeps sales with no name, which `MemberName <> ?` alone would drop
            // because a comparison with NULL is not true.
            source.conditions << QStringLiteral("(MemberName IS NULL OR MemberName <> ?)");
            source.values << WalkInCountMoney;
            // An empty key adds no member condition, so every sale except the walk-in count money
            // rows is listed.
            if (!key.isEmpty()) {
                // The key is in capitals; SQLite's LIKE ignores the case of
                // ASCII letters, PostgreSQL's does not.
                source.conditions << QStringLiteral("upper(MemberCode) LIKE ? ESCAPE '\\'");
                // The pattern from LikePattern::contains is matched with backslash as the escape
                // character.
                source.values << LikePattern::contains(key);
            }
            addDates(source, query);
            // The date index holds the ID (the row id) behind each date, so
            // this order needs no sort and the first page comes at once;
            // sales are written in time order, so it is the ID order.
            source.order = QStringLiteral(" ORDER BY QueryDate DESC, ID DESC");
            break;
        case List::SaleLines:
            source.from = QStringLiteral(" FROM ConsumerRecordList");
            // Always filtered by serial; an empty key never gets here through select or summary,
            // because listsNothing answers first. No ORDER BY is set, so lines come in whatever
            // order the database returns.
            source.conditions << QStringLiteral("SerialNO = ?");
            source.values << key;
            break;
        case List::CountConsumptions:
            source.from = QStringLiteral(" FROM ConsumerTimeRecord");
            if (!key.isEmpty()) {
                source.conditions << QStringLiteral("CardName1 = ?");
                source.values << key;
            }
            addDates(source, query);
            // AddDateTime holds the serial text written with each row (see insertCountRecord), so
            // rows within one day also come newest first.
            source.order = QStringLiteral(" ORDER BY QueryDate DESC, AddDateTime DESC");
            break;
        case List::Shifts:
            source.from = QStringLiteral(" FROM Including");
            if (!key.isEmpty()) {
                source.conditions << QStringLiteral("SerialNo = ?");
                source.values << key;
            }
            addDates(source, query);
            // Shifts ascend by serial, with no date order.
            source.order = QStringLiteral(" ORDER BY SerialNo");
            break;
    }
    return source;
}

// Cases answered as empty without a query: sale lines with no serial once normalized, or both
// dates valid with from after to (e.g. from the 10th to the 3rd). A single open end never counts
// as empty.
bool listsNothing(List list, const ListQuery& query)
{
    if (list == List::SaleLines) {
        return ConsumptionQueries::normalizedKey(query.key).isEmpty();
    }
    return query.from.isValid() && query.to.isValid() && query.from > query.to;
}

// The summed fields of a list, with the SQL of each sum.
struct SummedField {
    QString field;
    QString expression;
    GridKind kind;
};

// For each Sum cell of footer(list): the field, the SQL summed, and the column kind that decides
// whether summary() reads the sum as money or as a whole number. Each Sum cell's field must be one
// of columns(list), because the found column is used without checking for the end.
QList<SummedField> summedFields(List list)
{
    QList<SummedField> fields;
    const GridColumns columns = ConsumptionQueries::columns(list);
    for (const GridFooterCell& cell : ConsumptionQueries::footer(list)) {
        if (cell.kind != GridFooterCell::Kind::Sum) {
            continue;
        }
        const auto column =
            std::find_if(columns.cbegin(), columns.cend(),
                         [&](const GridColumn& c) { return c.field == cell.field; });
        const QString expression =
            cell.field == QStringLiteral("SAM") ? QStringLiteral("Qs * UnitPrice") : cell.field;
        fields << SummedField{cell.field, expression, column->kind};
    }
    return fields;
}

// The field names of columns(list), plus ID for the sales, in selectList's order. This is the
// shape of every result, including the empty one returned when nothing is listed or a source is at
// its end.
GridRows emptyRows(List list)
{
    QStringList fields;
    for (const GridColumn& column : ConsumptionQueries::columns(list)) {
        fields << column.field;
    }
    if (list == List::Sales) {
        fields << QStringLiteral("ID");
    }
    return GridRows(fields);
}

// The remaining rows of a list's statement under the fields as the schema
// spells them (PostgreSQL names unquoted columns in lower case).
GridRows rowsOf(QSqlQuery& query, List list)
{
    // The column count comes from emptyRows, so the sales' extra ID field is read as well.
    GridRows rows = emptyRows(list);
    const int columns = rows.columnCount();
    QVariantList row;
    while (query.next()) {
        row.clear();
        for (int i = 0; i < columns; ++i) {
            row.append(query.value(i));
        }
        rows.appendRow(row);
    }
    return rows;
}

// Where the sales list stands: the date and ID of the last row given.
struct SaleKey {
    QString date;
    qint64 id = 0;
};

// One page of a list: the list's statement with LIMIT and OFFSET, plus the seek condition when
// `after` is given. The SQL text depends only on which conditions are present, so pages of the
// same query reuse one kept statement.
Result<GridRows> select(ConsumptionStatements& statements, List list, const ListQuery& query,
                        int offset, int limit, const std::optional<SaleKey>& after = std::nullopt)
{
    if (listsNothing(list, query)) {
        return emptyRows(list);
    }
    Source source = sourceOf(list, query);
    // Only ListSource passes `after`, and only for the sales, since the condition names QueryDate
    // and ID.
    if (after) {
        // A row value, so the date index serves it as a range.
        source.conditions << QStringLiteral("(QueryDate, ID) < (?, ?)");
        source.values << after->date << after->id;
    }
    QString error;
    QSqlQuery* sql =
        statements.prepared(QStringLiteral("SELECT ") + selectList(list) + source.from +
                                source.where() + source.order + QStringLiteral(" LIMIT ? OFFSET ?"),
                            error);
    if (!sql) {
        return Refusal::error(error);
    }
    // The conditions' values are bound first, then LIMIT and OFFSET, in the order of their
    // placeholders.
    int at = 0;
    for (const QVariant& value : source.values) {
        sql->bindValue(at++, value);
    }
    // A negative limit binds the largest qint64, so "all rows from offset" uses the same statement
    // text; for example, rows(list, q) with its default -1 returns every row.
    sql->bindValue(at++, limit < 0 ? std::numeric_limits<qint64>::max() : qint64(limit));
    // A negative offset is read as 0.
    sql->bindValue(at++, qint64(std::max(offset, 0)));
    if (!sql->exec()) {
        const QString why = sql->lastError().text();
        // finish() tells the driver no more rows will be fetched, so the kept statement is
        // released for the next call, here and after reading below.
        sql->finish();
        return Refusal::error(why);
    }
    GridRows rows = rowsOf(*sql, list);
    sql->finish();
    return rows;
}

// A list read on a block at a time: the sales after the last row given, the
// other lists (a few rows a day at most) by position.
class ListSource final : public GridRowSource {
public:
    // Holds a copy of the queries (for totals()), the shared statement cache and the query by
    // value. m_read counts the rows given so far.
    ListSource(ConsumptionQueries queries, std::shared_ptr<ConsumptionStatements> statements,
               List list, ListQuery query)
        : m_queries(std::move(queries)),
          m_statements(std::move(statements)),
          m_list(list),
          m_query(std::move(query))
    {
    }

    // For example, with count 200: the first call reads offset 0. A full block of 200 leaves
    // m_atEnd false and, for the sales, sets m_after from row 199. A later block of 150 sets
    // m_atEnd.
    Result<GridRows> next(int count) override
    {
        if (m_atEnd) {
            return emptyRows(m_list);
        }
        // A count below 1 is raised to 1, so a block always asks for at least one row.
        count = std::max(count, 1);
        Result<GridRows> block =
            select(*m_statements, m_list, m_query, m_after ? 0 : m_read, count, m_after);
        if (!block) {
            return block;
        }
        const int rows = block->rowCount();
        m_read += rows;
        // A short block ends the list. When the rows left exactly fill a block, one more call
        // returns no rows and only then sets m_atEnd.
        m_atEnd = rows < count;
        // The seek key is the last row's QueryDate and its ID, the extra field that selectList
        // adds for the sales.
        if (m_list == List::Sales && rows > 0) {
            m_after = SaleKey{block->value(rows - 1, QStringLiteral("QueryDate")).toString(),
                              block->value(rows - 1, QStringLiteral("ID")).toLongLong()};
        }
        return block;
    }

    bool atEnd() const override { return m_atEnd; }

    // Runs summary() anew on each call and turns its hash into a one-row GridRows of Decimal
    // cells. Fields and values are appended together, so they stay paired whatever order the hash
    // gives.
    Result<GridTotals> totals() override
    {
        const Result<ListSummary> summary = m_queries.summary(m_list, m_query);
        if (!summary) {
            return summary.refusal();
        }
        // Sums as Decimal cells (yuan for money), which every list reads.
        QStringList fields;
        QVariantList values;
        for (auto it = summary->sums.cbegin(); it != summary->sums.cend(); ++it) {
            fields << it.key();
            values << QVariant::fromValue(it.value());
        }
        GridTotals totals;
        totals.rowCount = summary->rowCount;
        totals.sums = GridRows(fields);
        totals.sums.appendRow(values);
        return totals;
    }

private:
    ConsumptionQueries m_queries;
    std::shared_ptr<ConsumptionStatements> m_statements;
    List m_list;
    ListQuery m_query;
    int m_read = 0;
    bool m_atEnd = false;
    std::optional<SaleKey> m_after;
};

}  // namespace

// One text per column, empty where no cell applies; cells whose field is not among the columns are
// skipped. A Sum cell whose field is missing from sums shows QHash::value's default Decimal.
QStringList ListSummary::footerTexts(const GridColumns& columns, const GridFooterCells& cells) const
{
    QStringList line(columns.size());
    for (const GridFooterCell& cell : cells) {
        const auto at = std::find_if(columns.cbegin(), columns.cend(),
                                     [&](const GridColumn& c) { return c.field == cell.field; });
        if (at == columns.cend()) {
            continue;
        }
        QString& text = line[at - columns.cbegin()];
        switch (cell.kind) {
            case GridFooterCell::Kind::Label:
                text = cell.text;
                break;
            case GridFooterCell::Kind::Count:
                text = QString::number(rowCount);
                break;
            case GridFooterCell::Kind::Sum:
                text = GridCell::numberText(sums.value(cell.field), cell.decimals);
                break;
        }
    }
    return line;
}

// QSqlDatabase is a handle, so m_db and the statement cache use the same connection.
ConsumptionQueries::ConsumptionQueries(QSqlDatabase db)
    : m_db(db), m_statements(std::make_shared<ConsumptionStatements>(std::move(db)))
{
}

// The order here must match selectList(list) position by position, since rowsOf names values by
// these fields.
GridColumns ConsumptionQueries::columns(List list)
{
    switch (list) {
        case List::Sales:
            return {
                GridColumn::text(QStringLiteral("SerialNO"), QStringLiteral("流水编号")),
                GridColumn::text(QStringLiteral("MemberCode"), QStringLiteral("会员编号")),
                GridColumn::text(QStringLiteral("MemberName"), QStringLiteral("顾客姓名")),
                GridColumn::money(QStringLiteral("SumMoney"), QStringLiteral("合计金额")),
                GridColumn::money(QStringLiteral("FavorableMoney"), QStringLiteral("优惠金额")),
                GridColumn::money(QStringLiteral("PaidMoney"), QStringLiteral("实收金额")),
                GridColumn::money(QStringLiteral("CashPay"), QStringLiteral("现金支付")),
                GridColumn::money(QStringLiteral("MCardPay"), QStringLiteral("会员卡支付")),
                GridColumn::money(QStringLiteral("CreditCardPay"), QStringLiteral("银行卡支付")),
                GridColumn::integer(QStringLiteral("Points"), QStringLiteral("获得积分")),
                GridColumn::text(QStringLiteral("Cashier"), QStringLiteral("收银员")),
                GridColumn::date(QStringLiteral("QueryDate"), QStringLiteral("日期")),
            };
        case List::SaleLines:
            return {
                GridColumn::text(QStringLiteral("ProCode"), QStringLiteral("商品编号")),
                GridColumn::text(QStringLiteral("ProName"), QStringLiteral("商品名称")),
                GridColumn::text(QStringLiteral("MeasurementUnit"), QStringLiteral("计量单位")),
                GridColumn::integer(QStringLiteral("Qs"), QStringLiteral("数量")),
                GridColumn::money(QStringLiteral("UnitPrice"), QStringLiteral("售价"), TwoPlaces),
                GridColumn::money(QStringLiteral("SAM"), QStringLiteral("合计(元)"), TwoPlaces),
            };
        case List::CountConsumptions:
            return {
                GridColumn::text(QStringLiteral("SerialNO"), QStringLiteral("流水编号")),
                GridColumn::text(QStringLiteral("CardName1"), QStringLiteral("会员编号")),
                GridColumn::text(QStringLiteral("MemberName"), QStringLiteral("顾客姓名")),
                GridColumn::text(QStringLiteral("CardType"), QStringLiteral("卡片类型")),
                GridColumn::integer(QStringLiteral("CTimes"), QStringLiteral("消费次数")),
                GridColumn::text(QStringLiteral("Operator1"), QStringLiteral("收银员")),
                GridColumn::date(QStringLiteral("QueryDate"), QStringLiteral("日期")),
            };
        case List::Shifts:
            return {
                GridColumn::text(QStringLiteral("SerialNo"), QStringLiteral("流水编号")),
                GridColumn::text(QStringLiteral("ShiftName"), QStringLiteral("班次名称")),
                GridColumn::date(QStringLiteral("StartTime"), QStringLiteral("开始时间")),
                GridColumn::date(QStringLiteral("EndTime"), QStringLiteral("结束时间")),
                GridColumn::money(QStringLiteral("TCMoney"), QStringLiteral("消费总额")),
                GridColumn::money(QStringLiteral("TMoney"), QStringLiteral("存款总额")),
                GridColumn::money(QStringLiteral("TTMoney"), QStringLiteral("计次充值总额")),
                GridColumn::integer(QStringLiteral("TimeConsumer"), QStringLiteral("计次消费")),
                GridColumn::integer(QStringLiteral("TimePrepaid"), QStringLiteral("计次充值")),
                GridColumn::integer(QStringLiteral("GetPoint"), QStringLiteral("赠送积分")),
                GridColumn::integer(QStringLiteral("CPoint"), QStringLiteral("兑换积分")),
                GridColumn::money(QStringLiteral("CashIncome"), QStringLiteral("现金收入")),
                GridColumn::money(QStringLiteral("CreditCIncome"), QStringLiteral("银行卡收入")),
                GridColumn::text(QStringLiteral("operator"), QStringLiteral("交班员")),
                GridColumn::text(QStringLiteral("Notes"), QStringLiteral("交班备注")),
                GridColumn::date(QStringLiteral("QueryDate"), QStringLiteral("交班日期")),
            };
    }
    return {};
}

GridFooterCells ConsumptionQueries::footer(List list)
{
    using Cell = GridFooterCell;
    switch (list) {
        case List::Sales:
            return {
                Cell::label(QStringLiteral("SerialNO"), QStringLiteral("记录数:")),
                Cell::count(QStringLiteral("MemberCode")),
                Cell::label(QStringLiteral("MemberName"), QStringLiteral("总计(元):")),
                Cell::sum(QStringLiteral("SumMoney"), TwoPlaces),
                Cell::sum(QStringLiteral("FavorableMoney"), TwoPlaces),
                Cell::sum(QStringLiteral("PaidMoney"), TwoPlaces),
                Cell::sum(QStringLiteral("CashPay"), TwoPlaces),
                Cell::sum(QStringLiteral("MCardPay"), TwoPlaces),
                Cell::sum(QStringLiteral("CreditCardPay"), TwoPlaces),
                // Points are whole: two decimals would only add ".00".
                Cell::sum(QStringLiteral("Points")),
            };
        case List::SaleLines:
            return {
                Cell::label(QStringLiteral("ProCode"), QStringLiteral("记录数:")),
                Cell::count(QStringLiteral("ProName")),
                Cell::label(QStringLiteral("MeasurementUnit"), QStringLiteral("总计:")),
                Cell::sum(QStringLiteral("Qs")),
                Cell::sum(QStringLiteral("SAM"), TwoPlaces),
            };
        case List::CountConsumptions:
            return {
                Cell::label(QStringLiteral("SerialNO"), QStringLiteral("记录数:")),
                Cell::count(QStringLiteral("CardName1")),
                Cell::label(QStringLiteral("CardType"), QStringLiteral("总计:")),
                Cell::sum(QStringLiteral("CTimes")),
            };
        case List::Shifts:
            return {
                Cell::label(QStringLiteral("SerialNo"), QStringLiteral("记录数:")),
                Cell::count(QStringLiteral("ShiftName")),
                Cell::label(QStringLiteral("EndTime"), QStringLiteral("总计:")),
                Cell::sum(QStringLiteral("TCMoney")),
                Cell::sum(QStringLiteral("TMoney")),
                Cell::sum(QStringLiteral("TTMoney")),
                Cell::sum(QStringLiteral("TimeConsumer")),
                Cell::sum(QStringLiteral("TimePrepaid")),
                Cell::sum(QStringLiteral("GetPoint")),
                Cell::sum(QStringLiteral("CPoint")),
                Cell::sum(QStringLiteral("CashIncome")),
                Cell::sum(QStringLiteral("CreditCIncome")),
            };
    }
    return {};
}

// Keeps the sales' serial, member number and customer name columns in place.
int ConsumptionQueries::frozenColumns(List list)
{
    return list == List::Sales ? 3 : 0;
}

// Any Unicode whitespace is dropped, and only ASCII a-z is raised. For example, "ab 1-c" becomes
// "AB1-C"; other letters are kept as typed.
QString ConsumptionQueries::normalizedKey(const QString& typed)
{
    QString key;
    key.reserve(typed.size());
    for (const QChar c : typed) {
        if (c.isSpace()) {
            continue;
        }
        key += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? c.toUpper() : c;
    }
    return key;
}

Result<GridRows> ConsumptionQueries::rows(List list, const ListQuery& query, int offset,
                                          int limit) const
{
    return select(*m_statements, list, query, offset, limit);
}

// When listsNothing holds, every summed field is present as a zero Decimal with rowCount 0, so
// footers show zeros without a query. Otherwise one statement is run without order or paging, such
// as "SELECT COUNT(*), SUM(Qs), SUM(Qs * UnitPrice) FROM ConsumerRecordList WHERE SerialNO = ?".
// It is prepared on each call rather than kept.
Result<ListSummary> ConsumptionQueries::summary(List list, const ListQuery& query) const
{
    ListSummary summary;
    const QList<SummedField> fields = summedFields(list);
    if (listsNothing(list, query)) {
        for (const SummedField& field : fields) {
            summary.sums.insert(field.field, Decimal());
        }
        return summary;
    }
    QStringList aggregates{QStringLiteral("COUNT(*)")};
    for (const SummedField& field : fields) {
        aggregates << QStringLiteral("SUM(%1)").arg(field.expression);
    }
    const Source source = sourceOf(list, query);
    QSqlQuery sql(m_db);
    sql.setForwardOnly(true);
    if (!sql.prepare(QStringLiteral("SELECT ") + aggregates.join(QStringLiteral(", ")) +
                     source.from + source.where())) {
        return Refusal::error(sql.lastError().text());
    }
    for (const QVariant& value : source.values) {
        sql.addBindValue(value);
    }
    // An aggregate always returns one row, so a missing row is treated as a failure.
    if (!sql.exec() || !sql.next()) {
        return Refusal::error(sql.lastError().text());
    }
    summary.rowCount = sql.value(0).toLongLong();
    for (int i = 0; i < fields.size(); ++i) {
        const QVariant value = sql.value(i + 1);
        // Money sums go through Money::fromColumn to give yuan; the other sums are read as whole
        // numbers, and a NULL sum over no rows reads as 0.
        summary.sums.insert(fields.at(i).field, fields.at(i).kind == GridKind::Money
                                                    ? Money::fromColumn(value)
                                                    : Decimal::fromInt(value.toLongLong()));
    }
    return summary;
}

// Reads every row (limit -1), then the summary for the footer line.
Result<Listing> ConsumptionQueries::listing(List list, const ListQuery& query) const
{
    Result<GridRows> found = rows(list, query);
    if (!found) {
        return found.refusal();
    }
    const Result<ListSummary> totals = summary(list, query);
    if (!totals) {
        return totals.refusal();
    }
    Listing listing;
    listing.columns = columns(list);
    listing.rows = std::move(found).value();
    listing.footer = totals->footerTexts(listing.columns, footer(list));
    return listing;
}

// The serial goes through normalizedKey like any key, so blanks are dropped and a-z raised; an
// empty serial lists nothing.
Result<GridRows> ConsumptionQueries::saleLines(const QString& saleSerial) const
{
    return rows(List::SaleLines, ListQuery{saleSerial, {}, {}});
}

std::unique_ptr<GridRowSource> ConsumptionQueries::source(List list, const ListQuery& query) const
{
    // The source keeps a copy of this object and a share of the statement cache, so it does not
    // depend on this object staying alive.
    return std::make_unique<ListSource>(*this, m_statements, list, query);
}
