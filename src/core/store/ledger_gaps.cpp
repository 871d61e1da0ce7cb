/*
 * Records which members lose part of their history when the records dated in a period are deleted.
 * notePeriod collects every member number found in six record tables for the range, follows each
 * through the number changes to the numbers it later became, and writes one HistoryGap row per
 * number with the range and a set stamp. forget removes those notes for one member, or for all
 * members.
 */
#include "core/store/ledger_gaps.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/date_texts.h"
#include "core/store/batch_insert.h"

namespace LedgerGaps {

Result<> notePeriod(QSqlDatabase db, const QString& from, const QString& toExclusive,
                    const QDateTime& at)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral(
        "SELECT MemberNO FROM Deposit WHERE querydate >= ? AND querydate < ? "
        "UNION SELECT MemberNo1 FROM Prepaid WHERE QueryDate >= ? AND QueryDate < ? "
        "UNION SELECT MemberCode FROM ConsumerRecord WHERE QueryDate >= ? AND QueryDate < ? "
        "UNION SELECT CardName1 FROM ConsumerTimeRecord WHERE QueryDate >= ? AND QueryDate < ? "
        "UNION SELECT MemberTID FROM PointCashback WHERE QueryDate >= ? AND QueryDate < ? "
        "UNION SELECT NewCard FROM ChangingCardRecord WHERE QueryDate >= ? AND QueryDate < ?"));
    // Six SELECTs with two placeholders each make twelve values, bound in order as from and then
    // toExclusive for each table.
    for (int i = 0; i < 6; ++i) {
        query.addBindValue(from);
        query.addBindValue(toExclusive);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    // UNION already removes duplicate rows, and the set also removes any left over.
    QSet<QString> touched;
    while (query.next()) {
        const QString number = query.value(0).toString();
        // Walk-in records carry "-" for the member.
        if (!number.isEmpty() && number != QStringLiteral("-")) {
            touched.insert(number);
        }
    }
    // Releases the result so the same query object can run the number-change query next.
    query.finish();
    // With no member touched, nothing is written and HistoryGap is left as it was.
    if (touched.isEmpty()) {
        return {};
    }

    // Points records stay under the number they were written with: follow
    // each number through its later changes to the member who has it now.
    QList<QPair<QString, QString>> changes;
    if (!query.exec(QStringLiteral(
            "SELECT OriginalCard, NewCard FROM ChangingCardRecord ORDER BY rowid"))) {
        return Refusal::error(query.lastError().text());
    }
    while (query.next()) {
        changes.append({query.value(0).toString(), query.value(1).toString()});
    }
    query.finish();
    // Starts from the touched numbers, so the numbers the records were written with stay noted
    // beside the numbers they became.
    QSet<QString> noted = touched;
    for (const QString& number : touched) {
        QString current = number;
        // A single pass in rowid order follows a chain of changes: for A→B then B→C, current
        // becomes B and then C, and both are noted.
        for (const auto& [original, renamed] : changes) {
            if (original == current) {
                current = renamed;
                noted.insert(current);
            }
        }
    }

    // Every row of this call shares one SetDate.
    const QString setDate = DateTexts::dateTimeText(at);
    BatchInsert insert(db, QStringLiteral("HistoryGap"),
                       {QStringLiteral("MemberNO"), QStringLiteral("FromDate"),
                        QStringLiteral("ToDate"), QStringLiteral("SetDate")});
    // Set iteration order is unspecified, so the rows go in without any fixed order.
    for (const QString& number : noted) {
        if (!insert.add({number, from, toExclusive, setDate})) {
            return Refusal::error(insert.errorString());
        }
    }
    // A failure in add or finish comes back as a refusal that carries the insert's error text.
    if (!insert.finish()) {
        return Refusal::error(insert.errorString());
    }
    return {};
}

Result<> forget(QSqlDatabase db, const QString& memberNo)
{
    QSqlQuery query(db);
    // An empty number selects the whole table rather than a member whose number is empty.
    if (memberNo.isEmpty()) {
        query.prepare(QStringLiteral("DELETE FROM HistoryGap"));
    } else {
        query.prepare(QStringLiteral("DELETE FROM HistoryGap WHERE MemberNO = ?"));
        query.addBindValue(memberNo);
    }
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    return {};
}

}  // namespace LedgerGaps
