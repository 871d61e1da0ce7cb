/*
 * Records and deletes entries of the reward and penalty register, stamping each with the operator
 * name given at construction. add first checks the form without touching the database. Then, in
 * one transaction, it confirms the staff member is still in service before inserting. remove
 * deletes one row by rowid and reports a row that is already gone. Static helpers give the screen
 * its kind texts and fixed messages, and staffInService fills its staff list.
 */
#include "core/staff/reward_register_service.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <optional>

#include "core/common/date_texts.h"
#include "core/common/decimal.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = RewardRegisterService::Field;

const QString InService = QStringLiteral("在职");
const QString NoStaff = QStringLiteral("对不起, 当前无员工信息!");
const QString NotInService = QStringLiteral("对不起, 该员工不是在职员工!");
const QString BadAmount = QStringLiteral("金额输入错误!");
const QString BadDate = QStringLiteral("日期输入错误!");
const QString RemarkTooLong = QStringLiteral("备注不能超过200个字符!");
const QString AddFailed = QStringLiteral("添加失败!");
const QString DeleteFailed = QStringLiteral("删除失败!");
const QString NoRow = QStringLiteral("该奖罚信息已不存在!");

// Example: AddFailed with a detail gives the two joined by a newline, and an empty detail gives
// the message alone.
Refusal failed(const QString& message, const QString& detail)
{
    return Refusal::error(detail.isEmpty() ? message : message + QStringLiteral("\n") + detail);
}

// Whole yuan: "5." reads as 5; "12.5", "." and anything else are no amount.
std::optional<Decimal> wholeAmount(QString text)
{
    // Example: "5." becomes "5", parses with scale 0 and is 5. "12.5" has a fractional scale and
    // is refused, and "+5" parses but is refused for its sign. "-5" passes here and is left to the
    // caller's lower bound.
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    const std::optional<Decimal> amount = Decimal::parse(text);
    if (!amount || amount->scale() > 0 || text.startsWith(QLatin1Char('+'))) {
        return std::nullopt;
    }
    return amount;
}

}  // namespace

RewardRegisterService::RewardRegisterService(QSqlDatabase db, QString operatorName)
    : m_db(std::move(db)), m_operator(std::move(operatorName))
{
}

QString RewardRegisterService::kindText(RewardEntry::Kind kind)
{
    return kind == RewardEntry::Kind::Punish ? QStringLiteral("处罚") : QStringLiteral("奖励");
}

QStringList RewardRegisterService::kindTexts()
{
    return {kindText(RewardEntry::Kind::Reward), kindText(RewardEntry::Kind::Punish)};
}

QString RewardRegisterService::noStaffMessage()
{
    return NoStaff;
}

QString RewardRegisterService::deleteQuestion()
{
    return QStringLiteral("正在删除一条奖罚信息，是否继续?");
}

QString RewardRegisterService::deleteTitle()
{
    return QStringLiteral("删除确认");
}

Result<QList<StaffMember>> RewardRegisterService::staffInService() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT StaffID, StaffName FROM StaffInfo WHERE Status = ? ORDER BY rowid"));
    query.addBindValue(InService);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    QList<StaffMember> staff;
    while (query.next()) {
        staff.append({query.value(0).toString(), query.value(1).toString()});
    }
    return staff;
}

Result<> RewardRegisterService::add(const RewardEntry& entry) const
{
    if (entry.staffName.isEmpty()) {
        return Refusal::refused(NoStaff, Field::StaffName);
    }
    const QString text = entry.amount.trimmed();
    // A blank amount, and below an amount under 1, only move the focus, because their message is
    // empty.
    if (text.isEmpty()) {
        return Refusal::refused(QString(), Field::Amount);
    }
    // A text longer than AmountLength is refused without parsing and gets the same message as an
    // unparsable one.
    const std::optional<Decimal> amount =
        text.size() > AmountLength ? std::nullopt : wholeAmount(text);
    if (!amount) {
        return Refusal::refused(BadAmount, Field::Amount);
    }
    // This catches zero and negatives such as "-5", which wholeAmount lets through.
    if (*amount < Decimal::fromInt(1)) {
        return Refusal::refused(QString(), Field::Amount);
    }
    if (entry.remark.size() > RemarkLength) {
        return Refusal::refused(RemarkTooLong, Field::Remark);
    }
    if (!entry.date.isValid()) {
        return Refusal::refused(BadDate, Field::Date);
    }
    // The amount is at least 1 here. A punishment is stored negated, so the register's Moneys sum
    // nets rewards against penalties.
    const Decimal signedAmount = entry.kind == RewardEntry::Kind::Punish ? -*amount : *amount;
    const Result<QVariant> fen = Money::toColumn(signedAmount);
    if (!fen) {
        return Refusal::refused(BadAmount, Field::Amount);
    }

    // Every return from here on that comes before commit leaves the transaction uncommitted.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(AddFailed, transaction.errorString());
    }
    // The lists may be older than the register: only someone still in
    // service gets a row.
    QSqlQuery staff(m_db);
    staff.prepare(QStringLiteral(
        "SELECT 1 FROM StaffInfo WHERE StaffID = ? AND StaffName = ? AND Status = ?"));
    // The id and the name must both match, so an entry from a stale list whose name or id has
    // since changed is refused as well.
    staff.addBindValue(entry.staffId);
    staff.addBindValue(entry.staffName);
    staff.addBindValue(InService);
    if (!staff.exec()) {
        return failed(AddFailed, staff.lastError().text());
    }
    if (!staff.next()) {
        return Refusal::refused(NotInService, Field::StaffName);
    }
    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO RewardsAndPunishmentList (SCode, SName, Penalties, Moneys, Status, AddDate, "
        "Operator) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(entry.staffId);
    insert.addBindValue(entry.staffName);
    // Penalties holds the kind's text, not an amount. The amount goes to Moneys and the remark to
    // Status.
    insert.addBindValue(kindText(entry.kind));
    insert.addBindValue(*fen);
    insert.addBindValue(entry.remark);
    insert.addBindValue(DateTexts::dateText(entry.date));
    insert.addBindValue(m_operator);
    if (!insert.exec()) {
        return failed(AddFailed, insert.lastError().text());
    }
    if (!transaction.commit()) {
        return failed(AddFailed, transaction.errorString());
    }
    return Result<>::success();
}

Result<> RewardRegisterService::remove(qint64 rowId) const
{
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed(DeleteFailed, transaction.errorString());
    }
    QSqlQuery remove(m_db);
    remove.prepare(QStringLiteral("DELETE FROM RewardsAndPunishmentList WHERE rowid = ?"));
    remove.addBindValue(rowId);
    if (!remove.exec()) {
        return failed(DeleteFailed, remove.lastError().text());
    }
    // Zero affected rows means the entry no longer exists. It is reported as NotFound rather than
    // as an error, and the transaction is not committed.
    if (remove.numRowsAffected() != 1) {
        return Refusal::notFound(NoRow);
    }
    if (!transaction.commit()) {
        return failed(DeleteFailed, transaction.errorString());
    }
    return Result<>::success();
}
