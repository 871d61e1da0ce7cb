/*
 * Manages the time clock's shifts in AttendanceSet. It lists them with their rowid as ID, offers
 * the shift names from the data dictionary, adds a checked shift and deletes one by rowid. Each
 * write runs its check and its statement inside one transaction, and every refusal returns before
 * commit.
 */
#include "core/staff/attendance_settings_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

#include "core/common/date_texts.h"
#include "core/common/decimal.h"
#include "core/staff/staff_form_checks.h"
#include "core/store/data_dictionary_service.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = AttendanceSettingsService::Field;
using StaffFormChecks::failed;
using StaffFormChecks::oneDecimalAmount;

const QString NameTaken = QStringLiteral("该班次名称已经存在!");
const QString NoName = QStringLiteral("班次名称不可为空!");
const QString NoPenalty = QStringLiteral("罚款金额不可为空, 可为零!");
const QString BadInput = QStringLiteral("输入错误!");
const QString AddFailed = QStringLiteral("添加失败!");
const QString LastRow = QStringLiteral("最后一条记录不允许删除!");
const QString DeleteFailed = QStringLiteral("删除失败!");

}  // namespace

AttendanceSettingsService::AttendanceSettingsService(QSqlDatabase db) : m_db(std::move(db)) {}

Result<GridRows> AttendanceSettingsService::shifts() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT StaffName, StartTime, EndTime, Penalties, rowid AS ID "
                                   "FROM AttendanceSet ORDER BY rowid"))) {
        return Refusal::error(query.lastError().text());
    }
    return GridRows::fromQuery(query);
}

Result<QStringList> AttendanceSettingsService::shiftNames() const
{
    return DataDictionaryService::entriesOf(m_db, QStringLiteral("班次设置"));
}

Result<> AttendanceSettingsService::add(const ShiftForm& form) const
{
    // A name of only spaces is refused here, but the duplicate check below compares the name as
    // typed, untrimmed.
    if (form.name.trimmed().isEmpty()) {
        return Refusal::refused(NoName, Field::Name);
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(AddFailed, transaction.errorString());
    }
    QSqlQuery exists(m_db);
    exists.prepare(QStringLiteral("SELECT 1 FROM AttendanceSet WHERE StaffName = ?"));
    exists.addBindValue(form.name);
    if (!exists.exec()) {
        return failed(AddFailed, exists.lastError().text());
    }
    // This is checked before the penalty, so a taken name is reported even when the penalty is
    // also wrong.
    if (exists.next()) {
        return Refusal::refused(NameTaken, Field::Name);
    }
    // The penalty is not trimmed here: a penalty of spaces passes this check and is left to the
    // parse below.
    if (form.penalty.isEmpty()) {
        return Refusal::refused(NoPenalty, Field::Penalty);
    }
    // A text longer than PenaltyLength (10) is refused without parsing; otherwise oneDecimalAmount
    // decides.
    const std::optional<Decimal> penalty =
        form.penalty.size() > PenaltyLength ? std::nullopt : oneDecimalAmount(form.penalty);
    // A failed parse and a failed column conversion end the same way, in the BadInput refusal with
    // the penalty focused.
    const Result<QVariant> fen = penalty ? Money::toColumn(*penalty) : Refusal::refused(BadInput);
    if (!fen) {
        return Refusal::refused(BadInput, Field::Penalty);
    }
    if (!form.start.isValid() || !form.end.isValid()) {
        // Example: with both times invalid, Start is focused; with only the end invalid, End is
        // focused.
        return Refusal::refused(BadInput, form.start.isValid() ? Field::End : Field::Start);
    }
    QSqlQuery insert(m_db);
    insert.prepare(
        QStringLiteral("INSERT INTO AttendanceSet (StaffName, StartTime, EndTime, Penalties) "
                       "VALUES (?, ?, ?, ?)"));
    insert.addBindValue(form.name);
    insert.addBindValue(DateTexts::timeText(form.start));
    insert.addBindValue(DateTexts::timeText(form.end));
    insert.addBindValue(*fen);
    if (!insert.exec()) {
        return failed(AddFailed, insert.lastError().text());
    }
    if (!transaction.commit()) {
        return failed(AddFailed, transaction.errorString());
    }
    return Result<>::success();
}

Result<> AttendanceSettingsService::remove(qint64 rowId) const
{
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(DeleteFailed, transaction.errorString());
    }
    QSqlQuery count(m_db);
    // The count covers every shift. A table with one row or none refuses the delete, so deleting
    // through this method never leaves the table empty.
    if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM AttendanceSet")) || !count.next()) {
        return failed(DeleteFailed, count.lastError().text());
    }
    if (count.value(0).toLongLong() < 2) {
        return Refusal::refused(LastRow);
    }
    QSqlQuery remove(m_db);
    remove.prepare(QStringLiteral("DELETE FROM AttendanceSet WHERE rowid = ?"));
    remove.addBindValue(rowId);
    if (!remove.exec()) {
        return failed(DeleteFailed, remove.lastError().text());
    }
    if (!transaction.commit()) {
        return failed(DeleteFailed, transaction.errorString());
    }
    return Result<>::success();
}
