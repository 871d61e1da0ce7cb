#include "core/reports/rankings.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/reports/ranking_source.h"
#include "core/store/database.h"

namespace {

// The grouping of each ranking, rows in display order. Sums are integer
// fen (and whole quantities) added by SQLite, so they are exact. A group's
// name and unit come from its first row in the range: with exactly one
// min() in an aggregate query SQLite takes the bare columns from the row
// holding the minimum, here the lowest rowid. That rowid also orders equal
// amounts by first occurrence. Only date-led columns of the source are
// read, so an index led by the date and holding them covers the query.
QString rankingSelect(RankingKind kind)
{
    switch (kind) {
        case RankingKind::MemberSpending:
            return QStringLiteral(
                "SELECT MemberCode, MemberName, coalesce(sum(PaidMoney), 0) AS PaidMoney "
                "FROM ConsumerRecord WHERE QueryDate BETWEEN ? AND ? AND MemberCode <> '-' "
                "GROUP BY MemberCode ORDER BY PaidMoney DESC, min(rowid)");
        case RankingKind::MemberDeposits:
            // Grouped first, so each member is looked up once; numbers no
            // longer among the members drop out in the join.
            return QStringLiteral(
                "SELECT g.MemberNO AS MemberNO, c.CName1 AS MemberName, g.Amount AS Cash FROM ("
                "SELECT MemberNO, min(rowid) AS FirstRow, sum(Cash) AS Amount FROM Deposit "
                "WHERE querydate BETWEEN ? AND ? AND Cash > 0 GROUP BY MemberNO) AS g "
                "JOIN CustomerInfo AS c ON c.CardsName1 = g.MemberNO "
                "ORDER BY g.Amount DESC, g.FirstRow");
        case RankingKind::ProductSales:
            return QStringLiteral(
                "SELECT ProCode, ProName, MeasurementUnit, coalesce(sum(Qs), 0) AS Qs, "
                "coalesce(sum(Qs * UnitPrice), 0) AS Aggregate FROM ConsumerRecordList "
                "WHERE QueryDate BETWEEN ? AND ? GROUP BY ProCode "
                "ORDER BY Aggregate DESC, min(rowid)");
    }
    return {};
}

QVariantList rangeValues(const QDate& from, const QDate& to)
{
    return {DateTexts::dateText(from), DateTexts::dateText(to)};
}

QString failed(const QString& why)
{
    return Ranking::failedMessage() + QLatin1Char('\n') + why;
}

}  // namespace

Ranking::Ranking(QSqlDatabase db, RankingKind kind) : m_db(db), m_kind(kind) {}

QString Ranking::caption(RankingKind kind)
{
    switch (kind) {
        case RankingKind::MemberSpending:
            return QStringLiteral("会员消费排行榜");
        case RankingKind::MemberDeposits:
            return QStringLiteral("会员存款排行榜");
        case RankingKind::ProductSales:
            return QStringLiteral("商品销售排行榜");
    }
    return {};
}

QString Ranking::scratchTable(RankingKind kind)
{
    switch (kind) {
        case RankingKind::MemberSpending:
            return QStringLiteral("MemberConsumerRanking");
        case RankingKind::MemberDeposits:
            return QStringLiteral("DepositRanking");
        case RankingKind::ProductSales:
            return QStringLiteral("ProductSaleRanking");
    }
    return {};
}

GridColumns Ranking::columns(RankingKind kind)
{
    switch (kind) {
        case RankingKind::MemberSpending:
            return {GridColumn::text(QStringLiteral("MemberCode"), QStringLiteral("会员编号")),
                    GridColumn::text(QStringLiteral("MemberName"), QStringLiteral("顾客姓名")),
                    GridColumn::money(QStringLiteral("PaidMoney"), QStringLiteral("消费金额"),
                                      GridColumn::BareCents)};
        case RankingKind::MemberDeposits:
            return {GridColumn::text(QStringLiteral("MemberNO"), QStringLiteral("会员编号")),
                    GridColumn::text(QStringLiteral("MemberName"), QStringLiteral("顾客姓名")),
                    GridColumn::money(QStringLiteral("Cash"), QStringLiteral("存款金额"),
                                      GridColumn::BareCents)};
        case RankingKind::ProductSales:
            return {GridColumn::text(QStringLiteral("ProCode"), QStringLiteral("商品编号")),
                    GridColumn::text(QStringLiteral("ProName"), QStringLiteral("商品名称")),
                    GridColumn::text(QStringLiteral("MeasurementUnit"), QStringLiteral("单位")),
                    GridColumn::integer(QStringLiteral("Qs"), QStringLiteral("数量")),
                    GridColumn::money(QStringLiteral("Aggregate"), QStringLiteral("总计(元)"),
                                      GridColumn::BareCents)};
    }
    return {};
}

GridFooterCells Ranking::footer(RankingKind kind)
{
    const GridColumns cols = columns(kind);
    GridFooterCells cells{GridFooterCell::label(cols.at(0).field, QStringLiteral("记录数:")),
                          GridFooterCell::count(cols.at(1).field)};
    if (kind == RankingKind::ProductSales) {
        cells << GridFooterCell::label(QStringLiteral("MeasurementUnit"), QStringLiteral("总计:"))
              << GridFooterCell::sum(QStringLiteral("Qs"));
    }
    cells << GridFooterCell::sum(amountField(kind), GridColumn::BareCents);
    return cells;
}

QString Ranking::amountField(RankingKind kind)
{
    switch (kind) {
        case RankingKind::MemberSpending:
            return QStringLiteral("PaidMoney");
        case RankingKind::MemberDeposits:
            return QStringLiteral("Cash");
        case RankingKind::ProductSales:
            return QStringLiteral("Aggregate");
    }
    return {};
}

QString Ranking::categoryField(RankingKind kind)
{
    switch (kind) {
        case RankingKind::MemberSpending:
            return QStringLiteral("MemberCode");
        case RankingKind::MemberDeposits:
            return QStringLiteral("MemberNO");
        case RankingKind::ProductSales:
            return QStringLiteral("ProName");
    }
    return {};
}

Result<> Ranking::fill(const QDate& from, const QDate& to)
{
    QString why;
    {
        Transaction transaction(m_db);
        if (!transaction.isActive()) {
            why = transaction.errorString();
        } else {
            const QString table = scratchTable(m_kind);
            QStringList fields;
            for (const GridColumn& column : columns(m_kind)) {
                fields << column.field;
            }
            QSqlQuery sql(m_db);
            if (!sql.exec(QStringLiteral("DELETE FROM ") + table)) {
                why = sql.lastError().text();
            } else if (!sql.prepare(QStringLiteral("INSERT INTO %1 (%2) ")
                                        .arg(table, fields.join(QStringLiteral(", "))) +
                                    rankingSelect(m_kind))) {
                why = sql.lastError().text();
            } else {
                for (const QVariant& value : rangeValues(from, to)) {
                    sql.addBindValue(value);
                }
                if (!sql.exec()) {
                    why = sql.lastError().text();
                } else if (!transaction.commit()) {
                    why = transaction.errorString();
                }
            }
        }
    }
    if (why.isEmpty()) {
        return {};
    }
    // The fill is rolled back; the previous ranking would no longer match
    // what the screen shows (nothing), so the table is emptied too.
    (void)clear();
    return Refusal::error(failed(why));
}

Result<GridRows> Ranking::compute(const QDate& from, const QDate& to) const
{
    return read(rankingSelect(m_kind), rangeValues(from, to));
}

std::unique_ptr<GridRowSource> Ranking::source() const
{
    QStringList summed;
    if (m_kind == RankingKind::ProductSales) {
        summed << QStringLiteral("Qs");
    }
    summed << amountField(m_kind);
    return std::make_unique<RankingSource>(m_db, scratchTable(m_kind), columns(m_kind), summed);
}

Result<GridRows> Ranking::rows() const
{
    return top(-1);
}

Result<GridRows> Ranking::top(int count) const
{
    QStringList fields;
    for (const GridColumn& column : columns(m_kind)) {
        fields << column.field;
    }
    // The fill writes in display order, so rowid order is the ranking.
    return read(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid LIMIT ?")
                    .arg(fields.join(QStringLiteral(", ")), scratchTable(m_kind)),
                {qint64(count)});
}

Result<> Ranking::clear()
{
    QSqlQuery sql(m_db);
    if (!sql.exec(QStringLiteral("DELETE FROM ") + scratchTable(m_kind))) {
        return Refusal::error(failed(sql.lastError().text()));
    }
    return {};
}

Result<GridRows> Ranking::read(const QString& statement, const QVariantList& values) const
{
    QSqlQuery sql(m_db);
    sql.setForwardOnly(true);
    if (!sql.prepare(statement)) {
        return Refusal::error(failed(sql.lastError().text()));
    }
    for (const QVariant& value : values) {
        sql.addBindValue(value);
    }
    if (!sql.exec()) {
        return Refusal::error(failed(sql.lastError().text()));
    }
    GridRows rows = GridRows::fromQuery(sql);
    if (sql.lastError().isValid()) {
        return Refusal::error(failed(sql.lastError().text()));
    }
    return rows;
}
