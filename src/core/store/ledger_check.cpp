/*
 * Checks a shop database for bookkeeping disagreements, collecting each one into a LedgerReport
 * instead of failing. run() opens one snapshot, then runs the sales, count-use, member and stock
 * checks in that order, and rolls the snapshot back at the end. Each fault carries a subject, a
 * key, what was compared, the recorded value and the value it should equal. Amounts are integers
 * of fen. Only query errors end a check early, as a Refusal. select and sumsByMember wrap prepare,
 * positional binding and execution for the checks.
 */
#include "core/store/ledger_check.h"

#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/store/money.h"
#include "core/store/sql_engine.h"

namespace {

QString yuan(qint64 fen)
{
    // Money::fromFen turns the integer fen read from a column into the text a fault shows.
    return Money::fromFen(fen).toString();
}

// A statement over whole tables, read forward once.
Result<> select(QSqlQuery& query, const QString& sql, const QVariantList& values = {})
{
    // The same QSqlQuery is reused across statements; prepare replaces whatever it held before.
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        return Refusal::error(query.lastError().text());
    }
    // Values bind in the order of the ? placeholders.
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return {};
}

// Sums of one column by member number, as one grouped statement.
Result<QHash<QString, qint64>> sumsByMember(QSqlDatabase db, const QString& sql)
{
    QSqlQuery query(db);
    if (const Result<> done = select(query, sql); !done) {
        return done.refusal();
    }
    QHash<QString, qint64> sums;
    while (query.next()) {
        // Grouping gives one row per key. A NULL member number becomes an empty-string key, and a
        // NULL sum becomes 0.
        sums.insert(query.value(0).toString(), query.value(1).toLongLong());
    }
    // next() returning false means either the end or an error; lastError tells the two apart.
    if (query.lastError().isValid()) {
        return Refusal::error(query.lastError().text());
    }
    return sums;
}

const QString CashBehavior = QStringLiteral("积分返现");
const QString UsesBehavior = QStringLiteral("积分返次");
const QString Audited = QStringLiteral("已审核");

}  // namespace

LedgerCheck::LedgerCheck(QSqlDatabase db) : m_db(std::move(db)) {}

Result<LedgerReport> LedgerCheck::run() const
{
    // All statements read one moment of the shop: a sale settled by a till
    // between two of them would otherwise show as a disagreement.
    QSqlQuery snapshot(m_db);
    // The snapshot statement depends on the engine. If it fails, nothing is checked.
    if (!snapshot.exec(SqlDialect::snapshotStatement(SqlDialect::engineOf(m_db)))) {
        return Refusal::error(snapshot.lastError().text());
    }
    // The guard rolls back on every return, including early refusals, and ends the snapshot. Its
    // result is ignored.
    const auto end = qScopeGuard([this] { QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK")); });
    LedgerReport report;
    for (auto step : {&LedgerCheck::checkSales, &LedgerCheck::checkCountUses,
                      &LedgerCheck::checkMembers, &LedgerCheck::checkStock}) {
        // The first failing step returns its refusal, and the faults gathered so far are dropped
        // with the report.
        if (const Result<> done = (this->*step)(report); !done) {
            return done.refusal();
        }
    }
    return report;
}

// A sale: its sum less the discount is what was paid, the three ways of
// paying make up what was paid, a member card pays only for a member, and
// the lines (quantity times unit price) make up the sum. The till lets the
// operator type the totals over an empty basket: a sale without lines is
// counted, not faulted.
Result<> LedgerCheck::checkSales(LedgerReport& report) const
{
    QSqlQuery query(m_db);
    // The SQL returns only sales that disagree somewhere. TCP serials are count uses, checked
    // separately. The lines are summed per serial, and the LEFT JOIN leaves Amount NULL for a sale
    // without lines, so that case is never a fault.
    Result<> done = select(
        query,
        QStringLiteral(
            "SELECT r.SerialNO, COALESCE(r.SumMoney, 0), COALESCE(r.FavorableMoney, 0), "
            "COALESCE(r.PaidMoney, 0), COALESCE(r.CashPay, 0) + COALESCE(r.MCardPay, 0) + "
            "COALESCE(r.CreditCardPay, 0), COALESCE(r.MCardPay, 0), r.MemberCode, l.Amount "
            "FROM ConsumerRecord r LEFT JOIN (SELECT SerialNO, SUM(Qs * UnitPrice) AS Amount "
            "FROM ConsumerRecordList GROUP BY SerialNO) l ON l.SerialNO = r.SerialNO "
            "WHERE substr(r.SerialNO, 1, 3) <> 'TCP' AND ("
            "COALESCE(r.SumMoney, 0) - COALESCE(r.FavorableMoney, 0) <> COALESCE(r.PaidMoney, 0) "
            "OR COALESCE(r.CashPay, 0) + COALESCE(r.MCardPay, 0) + COALESCE(r.CreditCardPay, 0) "
            "<> COALESCE(r.PaidMoney, 0) OR (r.MemberCode = '-' AND COALESCE(r.MCardPay, 0) <> 0) "
            "OR (l.Amount IS NOT NULL AND l.Amount <> COALESCE(r.SumMoney, 0))) "
            "ORDER BY r.SerialNO"));
    if (!done) {
        return done;
    }
    const QString sale = QStringLiteral("sale");
    while (query.next()) {
        const QString serial = query.value(0).toString();
        const qint64 sum = query.value(1).toLongLong();
        const qint64 favorable = query.value(2).toLongLong();
        const qint64 paid = query.value(3).toLongLong();
        const qint64 payments = query.value(4).toLongLong();
        const qint64 memberCard = query.value(5).toLongLong();
        if (!query.value(7).isNull() && query.value(7).toLongLong() != sum) {
            report.faults.append({sale, serial, QStringLiteral("sum of lines"), yuan(sum),
                                  yuan(query.value(7).toLongLong())});
        }
        // Sum 5000, discount 500 and paid 4400 report 4400 recorded against 4500 computed.
        if (sum - favorable != paid) {
            report.faults.append({sale, serial, QStringLiteral("paid (sum less discount)"),
                                  yuan(paid), yuan(sum - favorable)});
        }
        if (payments != paid) {
            report.faults.append({sale, serial, QStringLiteral("cash + member card + bank card"),
                                  yuan(paid), yuan(payments)});
        }
        // A member code of "-" marks a sale without a member.
        if (query.value(6).toString() == QStringLiteral("-") && memberCard != 0) {
            report.faults.append({sale, serial, QStringLiteral("member card paid without member"),
                                  yuan(memberCard), yuan(0)});
        }
    }
    if (query.lastError().isValid()) {
        return Refusal::error(query.lastError().text());
    }

    // Gives one row of three counts: checked sales, those among them with no lines, and distinct
    // line serials that have no sale record of any kind.
    done = select(
        query,
        QStringLiteral(
            "SELECT (SELECT COUNT(*) FROM ConsumerRecord WHERE substr(SerialNO, 1, 3) <> 'TCP'), "
            "(SELECT COUNT(*) FROM ConsumerRecord r WHERE substr(r.SerialNO, 1, 3) <> 'TCP' AND "
            "NOT EXISTS (SELECT 1 FROM ConsumerRecordList l WHERE l.SerialNO = r.SerialNO)), "
            "(SELECT COUNT(*) FROM (SELECT DISTINCT l.SerialNO FROM ConsumerRecordList l WHERE "
            "NOT EXISTS (SELECT 1 FROM ConsumerRecord r WHERE r.SerialNO = l.SerialNO)) o)"));
    if (!done) {
        return done;
    }
    // An aggregate always yields one row, so a missing row means the statement failed.
    if (!query.next()) {
        return Refusal::error(query.lastError().text());
    }
    report.salesChecked = query.value(0).toLongLong();
    report.salesWithoutLines = query.value(1).toLongLong();
    report.linesWithoutSale = query.value(2).toLongLong();
    return {};
}

// A walk-in count use leaves two rows under one serial: the use
// (ConsumerTimeRecord, member "-") and its money (ConsumerRecord, no lines,
// the uses in Points, cash and bank card making up what was paid).
Result<> LedgerCheck::checkCountUses(LedgerReport& report) const
{
    QSqlQuery query(m_db);
    // Only TCP serials are read here. The LEFT JOIN lets a missing use record show as a NULL
    // t.SerialNO, and the uses are compared with Points.
    Result<> done = select(
        query,
        QStringLiteral(
            "SELECT r.SerialNO, COALESCE(r.PaidMoney, 0), COALESCE(r.CashPay, 0) + "
            "COALESCE(r.MCardPay, 0) + COALESCE(r.CreditCardPay, 0), COALESCE(r.Points, 0), "
            "t.CTimes, t.SerialNO "
            "FROM ConsumerRecord r LEFT JOIN ConsumerTimeRecord t ON t.SerialNO = r.SerialNO "
            "WHERE substr(r.SerialNO, 1, 3) = 'TCP' AND (t.SerialNO IS NULL OR "
            "COALESCE(t.CTimes, 0) <> COALESCE(r.Points, 0) OR COALESCE(r.CashPay, 0) + "
            "COALESCE(r.MCardPay, 0) + COALESCE(r.CreditCardPay, 0) <> COALESCE(r.PaidMoney, 0)) "
            "ORDER BY r.SerialNO"));
    if (!done) {
        return done;
    }
    const QString use = QStringLiteral("count use");
    while (query.next()) {
        const QString serial = query.value(0).toString();
        const qint64 paid = query.value(1).toLongLong();
        const qint64 payments = query.value(2).toLongLong();
        const qint64 uses = query.value(3).toLongLong();
        // Without a use record there is no CTimes to compare, so only the missing record is
        // reported.
        if (query.value(5).isNull()) {
            report.faults.append({use, serial, QStringLiteral("use record"),
                                  QStringLiteral("missing"), QString::number(uses)});
        } else if (query.value(4).toLongLong() != uses) {
            report.faults.append({use, serial, QStringLiteral("uses"),
                                  QString::number(query.value(4).toLongLong()),
                                  QString::number(uses)});
        }
        if (payments != paid) {
            report.faults.append(
                {use, serial, QStringLiteral("cash + bank card"), yuan(paid), yuan(payments)});
        }
    }
    if (query.lastError().isValid()) {
        return Refusal::error(query.lastError().text());
    }

    // This is the reverse direction: walk-in use rows (CardName1 "-") that have no money record. A
    // member's uses are not expected to have one.
    done = select(
        query,
        QStringLiteral("SELECT t.SerialNO, COALESCE(t.CTimes, 0) FROM ConsumerTimeRecord t "
                       "WHERE t.CardName1 = '-' AND NOT EXISTS (SELECT 1 FROM "
                       "ConsumerRecord r WHERE r.SerialNO = t.SerialNO) ORDER BY t.SerialNO"));
    if (!done) {
        return done;
    }
    while (query.next()) {
        report.faults.append({use, query.value(0).toString(), QStringLiteral("money record"),
                              QStringLiteral("missing"),
                              QString::number(query.value(1).toLongLong())});
    }
    if (query.lastError().isValid()) {
        return Refusal::error(query.lastError().text());
    }
    return {};
}

// A member's balance is what the records moved: deposits with their bonus
// (a card fee row credits nothing, a withdrawal row holds the negative
// amount taken out), less what member cards paid, plus points cashed back.
// Counts likewise: packages bought, less uses, plus points turned into uses.
// Every card starts at zero, made singly or in a batch.
Result<> LedgerCheck::checkMembers(LedgerReport& report) const
{
    // A row with negative Cash is a withdrawal and counts as that negative amount. Other rows
    // credit AmountCash, with NULL counting as 0.
    const Result<QHash<QString, qint64>> deposits = sumsByMember(
        m_db, QStringLiteral("SELECT MemberNO, SUM(CASE WHEN Cash < 0 THEN Cash ELSE "
                             "COALESCE(AmountCash, 0) END) FROM Deposit GROUP BY MemberNO"));
    if (!deposits) {
        return deposits.refusal();
    }
    // Sales without a member are left out, since their card payment is checked with the sales.
    const Result<QHash<QString, qint64>> cardPaid = sumsByMember(
        m_db, QStringLiteral("SELECT MemberCode, SUM(COALESCE(MCardPay, 0)) FROM ConsumerRecord "
                             "WHERE MemberCode <> '-' GROUP BY MemberCode"));
    if (!cardPaid) {
        return cardPaid.refusal();
    }
    const Result<QHash<QString, qint64>> bought =
        sumsByMember(m_db, QStringLiteral("SELECT MemberNo1, SUM(COALESCE(Times1, 0)) FROM Prepaid "
                                          "GROUP BY MemberNo1"));
    if (!bought) {
        return bought.refusal();
    }
    const Result<QHash<QString, qint64>> used = sumsByMember(
        m_db, QStringLiteral("SELECT CardName1, SUM(COALESCE(CTimes, 0)) FROM ConsumerTimeRecord "
                             "WHERE CardName1 <> '-' GROUP BY CardName1"));
    if (!used) {
        return used.refusal();
    }

    // Points records keep the number they were written with; a number
    // changed since hands them on to the member who carries it now.
    struct Change {
        QString from, to, at;
    };
    QList<Change> changes;
    QSet<QString> changedFrom;
    QSqlQuery query(m_db);
    // The changes are read in rowid order, so carrierOf applies them in the order they were
    // recorded.
    Result<> done = select(query, QStringLiteral("SELECT OriginalCard, NewCard, SETDate FROM "
                                                 "ChangingCardRecord ORDER BY rowid"));
    if (!done) {
        return done;
    }
    while (query.next()) {
        changes.append(
            {query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
        changedFrom.insert(changes.last().from);
    }
    // Follows the number through later changes in one ordered pass. A record for A at t1, with A→B
    // at t2 and B→C at t3, where t1 ≤ t2 ≤ t3, ends at C. A record made after A→B stays with A.
    // The times are compared as text.
    const auto carrierOf = [&](const QString& number, const QString& at) {
        // A number that was never changed is returned without scanning.
        if (!changedFrom.contains(number)) {
            return number;
        }
        QString current = number;
        for (const Change& change : std::as_const(changes)) {
            if (change.from == current && change.at >= at) {
                current = change.to;
            }
        }
        return current;
    };
    QHash<QString, qint64> cashedBack;
    QHash<QString, qint64> usesBack;
    done = select(query,
                  QStringLiteral("SELECT MemberTID, Behavior, CashBack, DateTimes FROM "
                                 "PointCashback WHERE Behavior IN (?, ?) ORDER BY rowid"),
                  {CashBehavior, UsesBehavior});
    if (!done) {
        return done;
    }
    while (query.next()) {
        const QString member = carrierOf(query.value(0).toString(), query.value(3).toString());
        bool ok = false;
        // CashBack is read as text, trimmed and parsed. A value that is not a whole number is
        // reported and skipped, so that member's balance or counts may also disagree below.
        const qint64 value = query.value(2).toString().trimmed().toLongLong(&ok);
        if (!ok) {
            report.faults.append({QStringLiteral("member"), member,
                                  QStringLiteral("points record amount"), query.value(2).toString(),
                                  QStringLiteral("a whole number")});
            continue;
        }
        if (query.value(1).toString() == CashBehavior) {
            // Cash-back is scaled by 100 to fen: 12 becomes 1200.
            cashedBack[member] += value * 100;
        } else {
            usesBack[member] += value;
        }
    }

    // A cleared period's members, noted when it was cleared. The note stays
    // with the number: a card cancelled and made again under it inherits
    // what is left of the old records.
    done = select(query, QStringLiteral("SELECT c.CardsName1 FROM CustomerInfo c WHERE EXISTS "
                                        "(SELECT 1 FROM HistoryGap g WHERE g.MemberNO = "
                                        "c.CardsName1) ORDER BY c.CardsName1"));
    if (!done) {
        return done;
    }
    QSet<QString> incomplete;
    // These members are listed as incomplete and left out of the comparison below, because their
    // records no longer add up to their balance.
    while (query.next()) {
        incomplete.insert(query.value(0).toString());
        report.incomplete.append(query.value(0).toString());
    }

    done = select(query, QStringLiteral("SELECT CardsName1, COALESCE(Balance, 0), "
                                        "COALESCE(Budget1, 0) FROM CustomerInfo "
                                        "ORDER BY CardsName1"));
    if (!done) {
        return done;
    }
    const QString member = QStringLiteral("member");
    while (query.next()) {
        const QString number = query.value(0).toString();
        if (incomplete.contains(number)) {
            continue;
        }
        ++report.membersChecked;
        const qint64 balance = query.value(1).toLongLong();
        const qint64 counts = query.value(2).toLongLong();
        // A member missing from a sum gets 0 from value(), so a card with no records must hold
        // zero. Deposits 10000, card paid 3500 and cash-back 1200 give 7700.
        const qint64 computedBalance =
            deposits->value(number) - cardPaid->value(number) + cashedBack.value(number);
        const qint64 computedCounts =
            bought->value(number) - used->value(number) + usesBack.value(number);
        if (balance != computedBalance) {
            report.faults.append(
                {member, number, QStringLiteral("balance"), yuan(balance), yuan(computedBalance)});
        }
        if (counts != computedCounts) {
            report.faults.append({member, number, QStringLiteral("counts"), QString::number(counts),
                                  QString::number(computedCounts)});
        }
    }
    if (query.lastError().isValid()) {
        return Refusal::error(query.lastError().text());
    }
    return {};
}

// An audited stock-in or stock-out document holds the total of its lines
// (quantity times cost) as it was when audited; its lines cannot change
// until the audit is cancelled.
Result<> LedgerCheck::checkStock(LedgerReport& report) const
{
    // Gives the table pair for each document kind. The names go into the SQL text, and only the
    // audit state is bound.
    struct Kind {
        const char* subject;
        const char* header;
        const char* lines;
    };
    static constexpr Kind kinds[] = {
        {"stock in", "CommodityWarehousing", "CommodityWarehousingList"},
        {"stock out", "CommodityOutOfLibrary", "CommodityOutOfLibraryList"},
    };
    QSqlQuery query(m_db);
    for (const Kind& kind : kinds) {
        // Table names are our own constants; the state is bound.
        const Result<> done =
            select(query,
                   QStringLiteral("SELECT h.RKCode, COALESCE(h.PurchaseMoney, 0), "
                                  "COALESCE(l.Total, 0) FROM %1 h LEFT JOIN (SELECT RKCode, "
                                  "SUM(Inventory * Cost) AS Total "
                                  "FROM %2 GROUP BY RKCode) l ON l.RKCode = h.RKCode "
                                  "WHERE h.Audit = ? AND COALESCE(h.PurchaseMoney, 0) <> "
                                  "COALESCE(l.Total, 0) ORDER BY h.RKCode")
                       .arg(QLatin1String(kind.header), QLatin1String(kind.lines)),
                   {Audited});
        if (!done) {
            return done;
        }
        // Each row is an audited document whose header total differs from its lines. A document
        // without lines has a line total of 0.
        while (query.next()) {
            report.faults.append({QLatin1String(kind.subject), query.value(0).toString(),
                                  QStringLiteral("total of lines"),
                                  yuan(query.value(1).toLongLong()),
                                  yuan(query.value(2).toLongLong())});
        }
        if (query.lastError().isValid()) {
            return Refusal::error(query.lastError().text());
        }
        // All audited documents are counted, including those just faulted.
        const Result<> counted = select(query,
                                        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Audit = ?")
                                            .arg(QLatin1String(kind.header)),
                                        {Audited});
        if (!counted) {
            return counted;
        }
        // When no row comes back, the count is left unchanged.
        if (query.next()) {
            report.documentsChecked += query.value(0).toLongLong();
        }
    }
    return {};
}
