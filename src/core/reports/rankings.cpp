#include "core/reports/rankings.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/reports/ranking_source.h"
#include "core/store/database.h"

namespace {

// The grouping of each ranking, rows in display order, `extra` added to
// the selected columns (the till's name when filling). Sums are integer fen
// (and whole quantities) added in SQL, so they are exact. A group's name
// and unit are those of its first row in the range (lowest rowid), and that
// rowid also orders equal amounts by first occurrence. Only date-led
// columns of the source are read for the grouping, so an index led by the
// date and holding them covers it.
QString rankingSelect(RankingKind kind, const QString& extra = {})
{
    switch (kind) {
        case RankingKind::MemberSpending:
            // Hundreds of thousands of groups: the first row's name rides
            // along in the index scan, prefixed by its rowid as twelve
            // digits so that the smallest text is the first row's, instead
            // of being looked up in the table row by row.
            return QStringLiteral(
                       "SELECT MemberCode, substr(min(substr(CAST(1000000000000 + rowid AS TEXT), "
                       "2) || coalesce(MemberName, '')), 13) AS MemberName, "
                       "CAST(coalesce(sum(PaidMoney), 0) AS BIGINT) AS PaidMoney%1 "
                       "FROM ConsumerRecord "
                       "WHERE QueryDate BETWEEN ? AND ? AND MemberCode <> '-' GROUP BY MemberCode "
                       "ORDER BY PaidMoney DESC, min(rowid)")
                .arg(extra);
        case RankingKind::MemberDeposits:
            // Grouped first, so each member is looked up once; numbers no
            // longer among the members drop out in the join. The name is
            // the member's current one.
            return QStringLiteral(
                       "SELECT g.MemberNO AS MemberNO, c.CName1 AS MemberName, g.Amount AS Cash%1 "
                       "FROM (SELECT MemberNO, min(rowid) AS FirstRow, "
                       "CAST(sum(Cash) AS BIGINT) AS Amount FROM Deposit "
                       "WHERE querydate BETWEEN ? AND ? AND Cash > 0 GROUP BY MemberNO) AS g "
                       "JOIN CustomerInfo AS c ON c.CardsName1 = g.MemberNO "
                       "ORDER BY g.Amount DESC, g.FirstRow")
                .arg(extra);
        case RankingKind::ProductSales:
            // A catalogue's worth of groups: each first row is read back by
            // its rowid.
            return QStringLiteral(
                       "SELECT f.ProCode AS ProCode, f.ProName AS ProName, "
                       "f.MeasurementUnit AS MeasurementUnit, g.Qs AS Qs, "
                       "g.Amount AS Aggregate%1 FROM ("
                       "SELECT min(rowid) AS FirstRow, CAST(coalesce(sum(Qs), 0) AS BIGINT) AS Qs, "
                       "CAST(coalesce(sum(Qs * UnitPrice), 0) AS BIGINT) AS Amount "
                       "FROM ConsumerRecordList WHERE QueryDate BETWEEN ? AND ? GROUP BY ProCode) "
                       "AS g JOIN ConsumerRecordList AS f ON f.rowid = g.FirstRow "
                       "ORDER BY g.Amount DESC, g.FirstRow")
                .arg(extra);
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
            // A catalogue's worth of groups: each first row is read back by
            // its rowid.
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
            // A catalogue's worth of groups: each first row is read back by
            // its rowid.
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
            // A catalogue's worth of groups: each first row is read back by
            // its rowid.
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
            // A catalogue's worth of groups: each first row is read back by
            // its rowid.
            return QStringLiteral("ProName");
    }
    return {};
}

Result<> Ranking::fill(const QDate& from, const QDate& to)
{
    QString why;
    {
        // Kept past the transaction: on PostgreSQL a statement is freed by
        // the server, which refuses while a failed transaction is open.
        QSqlQuery sql(m_db);
        Transaction transaction(m_db);
        if (!transaction.isActive()) {
            why = transaction.errorString();
        } else {
            const QString table = scratchTable(m_kind);
            QStringList fields;
            for (const GridColumn& column : columns(m_kind)) {
                fields << column.field;
            }
            const QString till = Database::tillName(m_db);
            if (!sql.prepare(QStringLiteral("DELETE FROM %1 WHERE TillName = ?").arg(table))) {
                why = sql.lastError().text();
            } else if (sql.addBindValue(till); !sql.exec()) {
                why = sql.lastError().text();
            } else if (!sql.prepare(QStringLiteral("INSERT INTO %1 (%2, TillName) ")
                                        .arg(table, fields.join(QStringLiteral(", "))) +
                                    rankingSelect(m_kind, QStringLiteral(", CAST(? AS TEXT)")))) {
                why = sql.lastError().text();
            } else {
                sql.addBindValue(till);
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
    QString statement = QStringLiteral("SELECT %1 FROM %2 WHERE TillName = ? ORDER BY rowid")
                            .arg(fields.join(QStringLiteral(", ")), scratchTable(m_kind));
    QVariantList values{Database::tillName(m_db)};
    if (count >= 0) {
        statement += QStringLiteral(" LIMIT ?");
        values << qint64(count);
    }
    return read(statement, values);
}

Result<> Ranking::clear()
{
    QSqlQuery sql(m_db);
    if (!sql.prepare(
            QStringLiteral("DELETE FROM %1 WHERE TillName = ?").arg(scratchTable(m_kind)))) {
        return Refusal::error(failed(sql.lastError().text()));
    }
    sql.addBindValue(Database::tillName(m_db));
    if (!sql.exec()) {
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
