/*
 * Carries out backup, compaction, initialisation and the two clearings. Each public operation
 * first asks m_rights for the right named by RightCaption, then checks its own input, and only
 * then touches the database. The three clearings differ only in their table list, their WHERE
 * template and their bound values, and all of them go through clearTables. clearTables opens one
 * Transaction, updates the ledger gap notes, runs one DELETE per table in list order and commits.
 * Any failed statement returns early, so the uncommitted Transaction is rolled back by its
 * destructor. told and failure turn the store's result into the messages the operator sees.
 */
#include "core/store/database_maintenance.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include "core/common/date_texts.h"
#include "core/store/database.h"
#include "core/store/installation.h"
#include "core/store/ledger_gaps.h"

namespace {

// The reason goes under the operator's message, for whoever looks into it.
Refusal failure(const QString& message, const QString& reason)
{
    // When the reason is empty only the message is shown; otherwise the reason goes on its own
    // line under the message, so "X" and "disk full" become "X\ndisk full".
    Refusal refusal =
        Refusal::error(reason.isEmpty() ? message : message + QLatin1Char('\n') + reason);
    // Every failure built here is untimed, whatever Refusal::error itself sets.
    refusal.timeoutMs = Refusal::Untimed;
    return refusal;
}

// A clearing's outcome under the operation's own message, or its failure
// message over the store's reason.
Result<ClearOutcome> told(Result<ClearOutcome> outcome, const QString& doneMessage,
                          const QString& failedMessage)
{
    if (!outcome) {
        // The store's own message survives only as the reason under the operation's failure
        // message.
        return failure(failedMessage, outcome.refusal().message);
    }
    // The per-table counts from clearTables are kept as they are; only the message, which
    // clearTables leaves empty, is set here.
    outcome.value().message = doneMessage;
    return outcome;
}

}  // namespace

qint64 ClearOutcome::total() const
{
    // Sums the counts of every table in the outcome: {ConsumerRecord, 5} and {Prepaid, 2} give 7,
    // and an empty list gives 0.
    qint64 sum = 0;
    for (const auto& table : deleted) {
        sum += table.second;
    }
    return sum;
}

QString DatabaseMaintenance::backupFileFor(const QString& chosen)
{
    if (chosen.isEmpty()) {
        // An empty choice yields an empty path rather than ".bak" alone.
        return {};
    }
    return chosen + QStringLiteral(".bak");
}

QDate DatabaseMaintenance::defaultStartDate(QDate today)
{
    // QDate::addMonths keeps the day, or takes the month's last when the
    // day does not exist there.
    return today.addMonths(-3);
}

const QStringList& DatabaseMaintenance::initialisationTables()
{
    // Each of these tables loses every row in initialise; the list order is the order of the
    // DELETE statements. Built once on first use and shared by every call.
    static const QStringList tables = {
        QStringLiteral("AttendanceDetails"),
        QStringLiteral("CommodityOutOfLibrary"),
        QStringLiteral("CommodityOutOfLibraryList"),
        QStringLiteral("CommodityWarehousing"),
        QStringLiteral("CommodityWarehousingList"),
        QStringLiteral("ChangingCardRecord"),
        QStringLiteral("ConsumerRecord"),
        QStringLiteral("ConsumerRecordList"),
        QStringLiteral("ConsumerTimeRecord"),
        QStringLiteral("CustomerInfo"),
        QStringLiteral("CustomerReturn"),
        QStringLiteral("CustomerReturnList"),
        QStringLiteral("Deposit"),
        QStringLiteral("DepositRanking"),
        QStringLiteral("DetailsOfRewardAndPunishment"),
        QStringLiteral("Including"),
        QStringLiteral("IncomeAndExpenseItems"),
        QStringLiteral("MemberAddAndDelRecords"),
        QStringLiteral("MemberBirthdayReminder"),
        QStringLiteral("MemberConsumerRanking"),
        QStringLiteral("MembershipInfoSetList"),
        QStringLiteral("MembershipRenewalList"),
        QStringLiteral("MonthlySalary"),
        QStringLiteral("PointCashback"),
        QStringLiteral("PointSetRecord"),
        QStringLiteral("PointProSet"),
        QStringLiteral("Prepaid"),
        QStringLiteral("ProductInfo"),
        QStringLiteral("ProductSaleRanking"),
        QStringLiteral("RewardsAndPunishmentList"),
        QStringLiteral("StaffInfo"),
        QStringLiteral("Suppliers"),
        QStringLiteral("UnitInfo"),
    };
    return tables;
}

const QList<ClearedTable>& DatabaseMaintenance::periodTables()
{
    // Each table with the column clearPeriod compares against the two bound date texts. Column
    // names keep the spelling they have in the schema, mixed case included.
    static const QList<ClearedTable> tables = {
        {QStringLiteral("ChangingCardRecord"), QStringLiteral("QueryDate")},
        {QStringLiteral("ConsumerRecord"), QStringLiteral("QueryDate")},
        {QStringLiteral("ConsumerRecordList"), QStringLiteral("QueryDate")},
        {QStringLiteral("ConsumerTimeRecord"), QStringLiteral("QueryDate")},
        {QStringLiteral("CustomerReturn"), QStringLiteral("THdate")},
        {QStringLiteral("Deposit"), QStringLiteral("querydate")},
        {QStringLiteral("DetailsOfRewardAndPunishment"), QStringLiteral("QueryDate")},
        {QStringLiteral("Including"), QStringLiteral("QueryDate")},
        {QStringLiteral("IncomeAndExpenseItems"), QStringLiteral("AddDate")},
        {QStringLiteral("MemberAddAndDelRecords"), QStringLiteral("ADDDate")},
        {QStringLiteral("MembershipInfoSetList"), QStringLiteral("QueryDate")},
        {QStringLiteral("MembershipRenewalList"), QStringLiteral("QueryDate")},
        {QStringLiteral("PointCashback"), QStringLiteral("QueryDate")},
        {QStringLiteral("PointSetRecord"), QStringLiteral("OperatorTime")},
        {QStringLiteral("Prepaid"), QStringLiteral("QueryDate")},
        {QStringLiteral("RewardsAndPunishmentList"), QStringLiteral("AddDate")},
    };
    return tables;
}

const QList<ClearedTable>& DatabaseMaintenance::memberTables()
{
    // Each table with the column that holds a member number, compared by clearMember with "= ?".
    // PointsAdd appears here but not in initialisationTables.
    static const QList<ClearedTable> tables = {
        {QStringLiteral("CustomerInfo"), QStringLiteral("CardsName1")},
        {QStringLiteral("ChangingCardRecord"), QStringLiteral("NewCard")},
        {QStringLiteral("ConsumerRecord"), QStringLiteral("MemberCode")},
        {QStringLiteral("ConsumerTimeRecord"), QStringLiteral("CardName1")},
        {QStringLiteral("CustomerReturn"), QStringLiteral("MCode")},
        {QStringLiteral("Deposit"), QStringLiteral("MemberNO")},
        {QStringLiteral("DepositRanking"), QStringLiteral("MemberNO")},
        {QStringLiteral("MemberAddAndDelRecords"), QStringLiteral("CardNO")},
        {QStringLiteral("MemberBirthdayReminder"), QStringLiteral("CardsName1")},
        {QStringLiteral("MemberConsumerRanking"), QStringLiteral("MemberCode")},
        {QStringLiteral("MembershipInfoSetList"), QStringLiteral("MemberNO")},
        {QStringLiteral("MembershipRenewalList"), QStringLiteral("MemberNO")},
        {QStringLiteral("PointCashback"), QStringLiteral("MemberTID")},
        {QStringLiteral("PointsAdd"), QStringLiteral("TID")},
        {QStringLiteral("PointSetRecord"), QStringLiteral("TID")},
        {QStringLiteral("Prepaid"), QStringLiteral("MemberNo1")},
    };
    return tables;
}

DatabaseMaintenance::DatabaseMaintenance(Database& database, const Installation& installation,
                                         const Clock& clock, OperatorRights rights)
    : m_database(database),
      m_installation(installation),
      m_clock(clock),
      m_rights(std::move(rights))
{
}

Result<QString> DatabaseMaintenance::backup(const QString& targetFile)
{
    // The right is checked before the path, so an operator without the right gets that refusal
    // whatever was chosen.
    if (Result<> allowed = m_rights.require(RightCaption); !allowed) {
        return allowed.refusal();
    }
    if (targetFile.isEmpty()) {
        // An empty path is refused with the focus on the path field, and nothing is written.
        return Refusal::refused(BackupFailedMessage, Field::BackupPath, Refusal::Untimed);
    }
    const QFileInfo target(targetFile);
    // A backup named like the live file would replace it with itself.
    if (target.absoluteFilePath() == QFileInfo(m_database.filePath()).absoluteFilePath()) {
        // The message is composed through failure, then made a Refused refusal that puts the focus
        // on the path field, like the empty-path case.
        Refusal refusal =
            failure(BackupFailedMessage, QStringLiteral("备份文件不能是正在使用的数据库文件"));
        refusal.kind = Refusal::Kind::Refused;
        refusal.focus = static_cast<int>(Field::BackupPath);
        return refusal;
    }
    // The absolute path is passed, so a relative name resolves against the process's working
    // directory. Comparing absolute paths above, not canonical ones, lets a link to the live file
    // pass that check.
    if (!m_database.backupTo(target.absoluteFilePath())) {
        return failure(BackupFailedMessage, m_database.errorString());
    }
    return BackupDoneMessage;
}

Result<QString> DatabaseMaintenance::compact()
{
    if (Result<> allowed = m_rights.require(RightCaption); !allowed) {
        return allowed.refusal();
    }
    QSqlQuery query(m_database.connection());
    // A server and a SQLite file need different statements; each branch returns the driver's text
    // under CompactFailedMessage when its statement fails.
    if (m_database.isServer()) {
        // The server frees dead rows and renews the planner's figures while
        // the tills go on; like VACUUM on SQLite it refuses to run inside a
        // transaction.
        if (!query.exec(QStringLiteral("VACUUM (ANALYZE)"))) {
            return failure(CompactFailedMessage, query.lastError().text());
        }
    } else {
        // VACUUM rebuilds the file inside one transaction of its own: a
        // failure halfway leaves the file as it was.
        if (!query.exec(QStringLiteral("VACUUM"))) {
            return failure(CompactFailedMessage, query.lastError().text());
        }
        // In WAL mode the rebuilt pages reach the file at the checkpoint; a
        // busy reader only delays that, the data is safe in the log either way.
        query.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
    // The statement is released before check runs its own queries on the same connection.
    query.finish();
    // Compaction counts as failed when the integrity check or the schema version check fails
    // afterwards, even though VACUUM itself succeeded.
    if (!m_database.check()) {
        return failure(CompactFailedMessage, m_database.errorString());
    }
    return CompactDoneMessage;
}

Result<> DatabaseMaintenance::checkInitialise(const QString& loginUser) const
{
    if (Result<> allowed = m_rights.require(RightCaption); !allowed) {
        return allowed;
    }
    // An exact, case-sensitive comparison: "Admin" or "ADMIN" is refused, with the refusal timed
    // by NotAdminTimeoutMs (5000).
    if (loginUser != QStringLiteral("admin")) {
        return Refusal::refused(NotAdminMessage, Refusal::NoField, NotAdminTimeoutMs);
    }
    return {};
}

Result<> DatabaseMaintenance::checkPeriod(QDate from, QDate to) const
{
    if (Result<> allowed = m_rights.require(RightCaption); !allowed) {
        return allowed;
    }
    // An invalid start puts the focus on the start date. An invalid end, or a start after the end,
    // puts it on the end date. Equal dates pass as a one-day period.
    if (!from.isValid()) {
        return Refusal::refused(StartAfterEndMessage, Field::StartDate, Refusal::Untimed);
    }
    if (!to.isValid() || from > to) {
        return Refusal::refused(StartAfterEndMessage, Field::EndDate, Refusal::Untimed);
    }
    return {};
}

Result<> DatabaseMaintenance::checkMember(const QString& memberNo) const
{
    if (Result<> allowed = m_rights.require(RightCaption); !allowed) {
        return allowed;
    }
    // A number of blanks only is refused. The clearing binds the trimmed number, so " 1001 "
    // clears member "1001".
    if (memberNo.trimmed().isEmpty()) {
        return Refusal::refused(NoMemberNoMessage, Field::MemberNo, Refusal::Untimed);
    }
    return {};
}

Result<ClearOutcome> DatabaseMaintenance::initialise(const QString& loginUser)
{
    // The same checks a screen may have run already are run again, so the clearing never depends
    // on the caller having asked first.
    if (Result<> allowed = checkInitialise(loginUser); !allowed) {
        return allowed.refusal();
    }
    QList<ClearedTable> tables;
    // An empty column means DELETE without WHERE, so clearTables uses neither the empty condition
    // nor the empty value list.
    for (const QString& table : initialisationTables()) {
        tables.append({table, QString()});
    }
    // Initialising removes every record, so every gap note goes too (ForgetAll).
    return told(clearTables(tables, {}, QString(), Gaps::ForgetAll), InitialiseDoneMessage,
                InitialiseFailedMessage);
}

Result<ClearOutcome> DatabaseMaintenance::clearPeriod(QDate from, QDate to)
{
    if (Result<> allowed = checkPeriod(from, to); !allowed) {
        return allowed.refusal();
    }
    // Up to the next day, not "<= to": a column holding a date and time
    // keeps its last day whole.
    const QVariantList values = {DateTexts::dateText(from), DateTexts::dateText(to.addDays(1))};
    return told(
        clearTables(periodTables(), values, QStringLiteral("%1 >= ? AND %1 < ?"), Gaps::NotePeriod),
        ClearDoneMessage, ClearFailedMessage);
}

Result<ClearOutcome> DatabaseMaintenance::clearMember(const QString& memberNo)
{
    if (Result<> allowed = checkMember(memberNo); !allowed) {
        return allowed.refusal();
    }
    // The same trimmed number is bound for every table and handed to LedgerGaps::forget as
    // values[0].
    return told(clearTables(memberTables(), {memberNo.trimmed()}, QStringLiteral("%1 = ?"),
                            Gaps::ForgetMember),
                ClearDoneMessage, ClearFailedMessage);
}

Result<ClearOutcome> DatabaseMaintenance::clearTables(const QList<ClearedTable>& tables,
                                                      const QVariantList& values,
                                                      const QString& condition, Gaps gaps)
{
    // The transaction starts before the gap notes, so the notes and the deletions commit together
    // or not at all.
    Transaction transaction(m_database.connection());
    if (!transaction.isActive()) {
        // When the transaction cannot begin, nothing has been written and the transaction's own
        // text is the reason.
        return Refusal::error(transaction.errorString());
    }
    // notePeriod gets values[0] and values[1], the first day and the day after the last. forget
    // gets the member number, or an empty string for ForgetAll. values.value(i) yields an empty
    // variant when the list is shorter, as it is for initialise.
    const Result<> noted =
        gaps == Gaps::NotePeriod
            ? LedgerGaps::notePeriod(m_database.connection(), values.value(0).toString(),
                                     values.value(1).toString(), m_clock.now())
            : LedgerGaps::forget(m_database.connection(), gaps == Gaps::ForgetMember
                                                              ? values.value(0).toString()
                                                              : QString());
    if (!noted) {
        // Like every early return below, this leaves the Transaction uncommitted, and its
        // destructor rolls back everything done so far.
        return noted.refusal();
    }
    ClearOutcome outcome;
    // One query object is prepared again for each table.
    QSqlQuery query(m_database.connection());
    for (const ClearedTable& table : tables) {
        // Table and column names are our own constants; only values are bound.
        QString sql = QStringLiteral("DELETE FROM ") + table.table;
        if (!table.column.isEmpty()) {
            // For the member template and column MemberCode this gives "DELETE FROM ConsumerRecord
            // WHERE MemberCode = ?".
            sql += QStringLiteral(" WHERE ") + condition.arg(table.column);
        }
        if (!query.prepare(sql)) {
            return Refusal::error(table.table + QStringLiteral(": ") + query.lastError().text());
        }
        if (!table.column.isEmpty()) {
            // Values are bound in order, two for a period (lower then upper bound) and one for a
            // member, matching the placeholders of the template.
            for (const QVariant& value : values) {
                query.addBindValue(value);
            }
        }
        if (!query.exec()) {
            return Refusal::error(table.table + QStringLiteral(": ") + query.lastError().text());
        }
        // The count is whatever the driver reports for this statement, recorded in statement
        // order.
        outcome.deleted.append({table.table, query.numRowsAffected()});
    }
    // The last statement is released before the commit.
    query.finish();
    // Inside an outer Transaction on the same connection this commit writes nothing and only
    // reports whether the operation is still sound; the outer commit writes.
    if (!transaction.commit()) {
        return Refusal::error(transaction.errorString());
    }
    // The message is still empty here; told fills it in.
    return outcome;
}
