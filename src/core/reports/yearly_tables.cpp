/*
 * Builds the twelve monthly rows of one business year, as money sums or as count sums, from the
 * deposit, prepaid and consumption records, and keeps them in the kind's scratch table for the
 * current till. compute runs one SQL statement that joins the month list to per-month sums and
 * turns each result row into a "N月份" label followed by integer sums. fill empties this till's
 * rows, runs compute and inserts one row per month, all in one transaction. empty removes this
 * till's rows after a failed fill or when the screen closes. columns, footer and fieldsOf name the
 * same fields in the same order, so grid rows and inserts line up by position.
 */
#include "core/reports/yearly_tables.h"

#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

#include "core/store/database.h"

namespace {

// Every source is summed by day first: the date-led covering index hands
// the days over in order, so no sort is needed; only the few hundred day
// sums are then grouped by month. Dates are yyyy/MM/dd texts, so the year's
// rows lie between "yyyy/01" and "yyyy/13" and characters 6-7 are the
// month. A month without rows gets its 0 from the outer join.
QString monthsTable()
{
    // Opens the WITH clause with the month numbers 1 to 12 and ends in a comma, so the caller
    // appends its own named subqueries and the final SELECT. Every result row comes from this
    // list, which is why compute can insist on exactly twelve rows.
    return QStringLiteral(
        "WITH Months (m) AS (VALUES (1), (2), (3), (4), (5), (6), (7), (8), (9), (10), (11), "
        "(12)), ");
}

// Sales splits each day's PaidMoney three ways: the :none code with the :counted name, any other
// code whose name is not :walkIn, and the :none code with the :walkIn name. A row that fits none
// of the three is summed nowhere. Only deposits with positive Cash count. The output columns
// follow fieldsOf(Money), so the counted sum fills TimeMoney and the walk-in sum fills
// ConsumerMoney.
QString moneySelect()
{
    return monthsTable() +
           QStringLiteral(
               "Deposits (m, cash) AS ("
               " SELECT CAST(SUBSTR(d, 6, 2) AS INTEGER), SUM(s) FROM ("
               "  SELECT querydate AS d, SUM(Cash) AS s FROM Deposit"
               "  WHERE querydate >= :from AND querydate < :to AND Cash > 0 GROUP BY querydate) AS "
               "days"
               " GROUP BY SUBSTR(d, 6, 2)), "
               "Recharges (m, amount) AS ("
               " SELECT CAST(SUBSTR(d, 6, 2) AS INTEGER), SUM(s) FROM ("
               "  SELECT QueryDate AS d, SUM(Amounts1) AS s FROM Prepaid"
               "  WHERE QueryDate >= :from AND QueryDate < :to GROUP BY QueryDate) AS days"
               " GROUP BY SUBSTR(d, 6, 2)), "
               "Sales (m, counted, member, walkIn) AS ("
               " SELECT CAST(SUBSTR(d, 6, 2) AS INTEGER), SUM(counted), SUM(member), SUM(walkIn) "
               "FROM ("
               "  SELECT QueryDate AS d,"
               "   SUM(CASE WHEN MemberCode = :none AND MemberName = :counted THEN PaidMoney ELSE "
               "0 END)"
               "    AS counted,"
               "   SUM(CASE WHEN MemberCode <> :none AND MemberName <> :walkIn THEN PaidMoney ELSE "
               "0 END)"
               "    AS member,"
               "   SUM(CASE WHEN MemberCode = :none AND MemberName = :walkIn THEN PaidMoney ELSE 0 "
               "END)"
               "    AS walkIn"
               "  FROM ConsumerRecord WHERE QueryDate >= :from AND QueryDate < :to GROUP BY "
               "QueryDate) AS days"
               " GROUP BY SUBSTR(d, 6, 2)) "
               "SELECT Months.m, COALESCE(Deposits.cash, 0), COALESCE(Recharges.amount, 0),"
               " COALESCE(Sales.counted, 0), COALESCE(Sales.member, 0), COALESCE(Sales.walkIn, 0) "
               "FROM Months LEFT JOIN Deposits ON Deposits.m = Months.m"
               " LEFT JOIN Recharges ON Recharges.m = Months.m"
               " LEFT JOIN Sales ON Sales.m = Months.m "
               "ORDER BY Months.m");
}

// Has the same shape as moneySelect, but for counts. Prepaid.Times1 gives the recharges, and
// ConsumerTimeRecord.CTimes is split on whether CardName1 equals the :none marker. The columns
// follow fieldsOf(Counts): month, MemberPTime, MemberCTime, CTime.
QString countsSelect()
{
    return monthsTable() +
           QStringLiteral(
               "Recharges (m, times) AS ("
               " SELECT CAST(SUBSTR(d, 6, 2) AS INTEGER), SUM(s) FROM ("
               "  SELECT QueryDate AS d, SUM(Times1) AS s FROM Prepaid"
               "  WHERE QueryDate >= :from AND QueryDate < :to GROUP BY QueryDate) AS days"
               " GROUP BY SUBSTR(d, 6, 2)), "
               "Uses (m, member, walkIn) AS ("
               " SELECT CAST(SUBSTR(d, 6, 2) AS INTEGER), SUM(member), SUM(walkIn) FROM ("
               "  SELECT QueryDate AS d,"
               "   SUM(CASE WHEN CardName1 <> :none THEN CTimes ELSE 0 END) AS member,"
               "   SUM(CASE WHEN CardName1 = :none THEN CTimes ELSE 0 END) AS walkIn"
               "  FROM ConsumerTimeRecord WHERE QueryDate >= :from AND QueryDate < :to GROUP BY "
               "QueryDate) AS days"
               " GROUP BY SUBSTR(d, 6, 2)) "
               "SELECT Months.m, COALESCE(Recharges.times, 0), COALESCE(Uses.member, 0),"
               " COALESCE(Uses.walkIn, 0) "
               "FROM Months LEFT JOIN Recharges ON Recharges.m = Months.m"
               " LEFT JOIN Uses ON Uses.m = Months.m "
               "ORDER BY Months.m");
}

// Scratch-table column names, in the order the SELECTs return them. compute labels its GridRows
// with these names and fill inserts by them, so reordering either list without the other would
// shift the values into the wrong columns.
QStringList fieldsOf(YearlyTables::Kind kind)
{
    if (kind == YearlyTables::Kind::Money) {
        return {QStringLiteral("Months"),         QStringLiteral("MemberDeposit"),
                QStringLiteral("MemberTDeposit"), QStringLiteral("TimeMoney"),
                QStringLiteral("MConsumerMoney"), QStringLiteral("ConsumerMoney")};
    }
    return {QStringLiteral("Months"), QStringLiteral("MemberPTime"), QStringLiteral("MemberCTime"),
            QStringLiteral("CTime")};
}

// Zero-pads the year to the four-digit yyyy of the stored dates. For 2014, compute's bounds become
// "2014/01" and "2014/13".
QString yearText(int year)
{
    return QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0'));
}

// Appends the driver's text to the fixed failure message, and leaves out the separating space when
// the driver gives no text.
Refusal failed(const QSqlError& error)
{
    const QString detail = error.text().trimmed();
    QString message = YearlyTables::failedMessage();
    if (!detail.isEmpty()) {
        message += QLatin1Char(' ') + detail;
    }
    return Refusal::error(message);
}

}  // namespace

YearlyTables::YearlyTables(QSqlDatabase db, Kind kind) : m_db(std::move(db)), m_kind(kind) {}

QString YearlyTables::caption(Kind kind)
{
    return kind == Kind::Money ? QStringLiteral("营业年消费明细表")
                               : QStringLiteral("营业年计次消费明细表");
}

QString YearlyTables::scratchTable(Kind kind)
{
    return kind == Kind::Money ? QStringLiteral("SalesYearList")
                               : QStringLiteral("TimeSalesYearList");
}

GridColumns YearlyTables::columns(Kind kind)
{
    if (kind == Kind::Money) {
        return {
            GridColumn::text(QStringLiteral("Months"), QStringLiteral("月份")),
            GridColumn::money(QStringLiteral("MemberDeposit"), QStringLiteral("会员存款"),
                              GridColumn::BareCents),
            GridColumn::money(QStringLiteral("MemberTDeposit"), QStringLiteral("计次充值金额"),
                              GridColumn::BareCents),
            GridColumn::money(QStringLiteral("TimeMoney"), QStringLiteral("非会员计次消费金额"),
                              GridColumn::BareCents),
            GridColumn::money(QStringLiteral("MConsumerMoney"), QStringLiteral("会员消费金额"),
                              GridColumn::BareCents),
            GridColumn::money(QStringLiteral("ConsumerMoney"), QStringLiteral("非会员消费金额"),
                              GridColumn::BareCents),
        };
    }
    return {
        GridColumn::text(QStringLiteral("Months"), QStringLiteral("月份")),
        GridColumn::integer(QStringLiteral("MemberPTime"), QStringLiteral("会员充值次数")),
        GridColumn::integer(QStringLiteral("MemberCTime"), QStringLiteral("会员消费次数")),
        GridColumn::integer(QStringLiteral("CTime"), QStringLiteral("非会员消费次数")),
    };
}

// Built from columns(kind), so there is one footer cell per column. The label goes under Months
// and a sum goes under every other column, using that column's decimals.
GridFooterCells YearlyTables::footer(Kind kind)
{
    GridFooterCells cells;
    for (const GridColumn& column : columns(kind)) {
        if (column.field == QLatin1String("Months")) {
            cells << GridFooterCell::label(column.field, kind == Kind::Money
                                                             ? QStringLiteral("总计(元):")
                                                             : QStringLiteral("总计:"));
        } else {
            cells << GridFooterCell::sum(column.field, column.decimals);
        }
    }
    return cells;
}

QString YearlyTables::frameCaption(int year)
{
    return QStringLiteral(" %1年 ").arg(year);
}

// Examples: 12000 gives 9999, 1850 gives 1900, and 2014 is unchanged. compute and fill use this to
// detect an out-of-range year, not to correct it.
int YearlyTables::keptYear(int year)
{
    return std::clamp(year, FirstYear, LastYear);
}

Result<GridRows> YearlyTables::compute(int year) const
{
    // A year outside FirstYear..LastYear is refused outright, before any SQL runs.
    if (year != keptYear(year)) {
        return Refusal::refused(yearMessage());
    }
    QSqlQuery sums(m_db);
    // The result is read once from first row to last, so no scrolling cursor is needed.
    sums.setForwardOnly(true);
    if (!sums.prepare(m_kind == Kind::Money ? moneySelect() : countsSelect())) {
        return failed(sums.lastError());
    }
    // Text comparison makes this a half-open range that covers the whole year. "2014/12/31" sorts
    // below "2014/13", and "2013/12/31" sorts below "2014/01".
    sums.bindValue(QStringLiteral(":from"), QString(yearText(year) + QStringLiteral("/01")));
    sums.bindValue(QStringLiteral(":to"), QString(yearText(year) + QStringLiteral("/13")));
    // "-" is the marker for no member code in ConsumerRecord and for no card name in
    // ConsumerTimeRecord.
    sums.bindValue(QStringLiteral(":none"), QStringLiteral("-"));
    // Only the money SELECT has :counted and :walkIn placeholders, so the counts kind binds just
    // the range and the marker.
    if (m_kind == Kind::Money) {
        sums.bindValue(QStringLiteral(":counted"), QStringLiteral("计次消费"));
        sums.bindValue(QStringLiteral(":walkIn"), QStringLiteral("非会员制"));
    }
    if (!sums.exec()) {
        return failed(sums.lastError());
    }
    const QStringList fields = fieldsOf(m_kind);
    GridRows rows(fields);
    rows.reserve(12);
    while (sums.next()) {
        QVariantList values;
        values.reserve(fields.size());
        // Column 0 is the month number, shown as text such as "3月份". The remaining columns are
        // read as 64-bit integers: fen for money, plain counts otherwise.
        values << QStringLiteral("%1月份").arg(sums.value(0).toInt());
        for (int column = 1; column < fields.size(); ++column) {
            values << sums.value(column).toLongLong();
        }
        rows.appendRow(values);
    }
    // A driver error during next() ends the loop just as the last row would, so the error state is
    // checked separately afterwards.
    if (sums.lastError().isValid()) {
        return failed(sums.lastError());
    }
    // The month list yields twelve rows from a working query, so any other number is reported as a
    // failure rather than shown.
    if (rows.rowCount() != 12) {
        return Refusal::error(failedMessage());
    }
    return rows;
}

Result<GridRows> YearlyTables::fill(int year)
{
    if (year != keptYear(year)) {
        return Refusal::refused(yearMessage());
    }
    Result<GridRows> rows = Refusal::error(failedMessage());
    {
        // Kept past the transaction: on PostgreSQL a statement is freed by
        // the server, which refuses while a failed transaction is open.
        QSqlQuery write(m_db);
        // Declared after write, so the transaction is destroyed first. The statement therefore
        // outlives the transaction, as the comment above requires.
        Transaction transaction(m_db);
        if (!transaction.isActive()) {
            return Refusal::error(failedMessage() + QLatin1Char(' ') + transaction.errorString());
        }
        // Every failure inside the lambda returns before commit, leaving the transaction
        // uncommitted. The lambda's result becomes rows once the block closes.
        rows = [&]() -> Result<GridRows> {
            const QString table = scratchTable(m_kind);
            // The scratch table is shared by tills, and each fill deletes and writes only the rows
            // tagged with this connection's till name.
            const QString till = Database::tillName(m_db);
            // The table name comes from scratchTable's two fixed names; only values are bound as
            // parameters.
            if (!write.prepare(QStringLiteral("DELETE FROM %1 WHERE TillName = ?").arg(table))) {
                return failed(write.lastError());
            }
            write.addBindValue(till);
            if (!write.exec()) {
                return failed(write.lastError());
            }
            // Computed after the delete but inside the same transaction. compute reads only the
            // source records, never the scratch table.
            Result<GridRows> computed = compute(year);
            if (!computed) {
                return computed;
            }
            const QStringList fields = computed->fields();
            // With the six money fields this gives ", ?" six times. Together with the leading "?"
            // that makes seven placeholders: six fields plus TillName.
            const QString marks = QStringLiteral(", ?").repeated(fields.size());
            if (!write.prepare(QStringLiteral("INSERT INTO %1 (%2, TillName) VALUES (?%3)")
                                   .arg(table, fields.join(QStringLiteral(", ")), marks))) {
                return failed(write.lastError());
            }
            // Every month or none: a month that does not go in fails the fill.
            for (int row = 0; row < computed->rowCount(); ++row) {
                for (int column = 0; column < fields.size(); ++column) {
                    write.addBindValue(computed->at(row, column));
                }
                write.addBindValue(till);
                if (!write.exec()) {
                    return failed(write.lastError());
                }
            }
            // A failed commit counts as a failed fill, like any other step.
            if (!transaction.commit()) {
                return Refusal::error(failedMessage() + QLatin1Char(' ') +
                                      transaction.errorString());
            }
            return computed;
        }();
    }
    // The error returned stays the fill's own; whether the follow-up empty() succeeds is not
    // reported.
    if (!rows) {
        // Rolled back to what the table held before; the grid shows
        // nothing now, so neither does the table.
        (void)empty();
    }
    return rows;
}

Result<> YearlyTables::empty()
{
    // Runs outside any transaction and deletes only this till's rows of the kind's table.
    QSqlQuery clear(m_db);
    if (!clear.prepare(
            QStringLiteral("DELETE FROM %1 WHERE TillName = ?").arg(scratchTable(m_kind)))) {
        return failed(clear.lastError());
    }
    clear.addBindValue(Database::tillName(m_db));
    if (!clear.exec()) {
        return failed(clear.lastError());
    }
    return {};
}
