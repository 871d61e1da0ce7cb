/*
 * Hands a till over to a cashier. It lists the shift names and cashier accounts for the screen,
 * takes a "GZ" serial from Including, and checks the next cashier's name and password. handover()
 * repeats that check inside one transaction, recomputes the shift figures at the window's end and
 * takes the serial again. It then inserts a single Including row with the amounts converted by
 * Money::toColumn. After verification, every failure returns the same timed "操作失败" refusal without
 * committing.
 */
#include "core/frontdesk/shift_handover_service.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/frontdesk/serial_allocator.h"
#include "core/shell/login_service.h"
#include "core/store/data_dictionary_service.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

constexpr int TimedMs = 5000;
const QString Cashiers = QStringLiteral("收银员");
const QString ShiftPrefix = QStringLiteral("GZ");

// All write-stage failures map to this one timed message, so the screen cannot tell a lost lock
// from a failed insert.
Refusal writeFailed()
{
    Refusal refusal = Refusal::error(ShiftHandoverService::writeFailedMessage());
    refusal.timeoutMs = TimedMs;
    return refusal;
}

// Runs a prepared query and collects column 0 as strings, in the order the rows come back; a
// failed exec becomes an Error carrying the driver's text.
Result<QStringList> firstColumn(QSqlQuery& query)
{
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    QStringList values;
    while (query.next()) {
        values << query.value(0).toString();
    }
    return values;
}

// The moment a shown serial stands for; the window's end when it names none.
QDateTime momentOf(const QString& serial, const QDateTime& fallback)
{
    // "GZ" followed by 14 digits parses back to that second. A serial without the prefix, or with
    // unreadable digits, gives the fallback instead.
    if (serial.startsWith(ShiftPrefix)) {
        const QDateTime at =
            QDateTime::fromString(serial.mid(ShiftPrefix.size()), QStringLiteral("yyyyMMddHHmmss"));
        if (at.isValid()) {
            return at;
        }
    }
    return fallback;
}

}  // namespace

ShiftHandoverReceipt ShiftHandoverOutcome::receipt(const QString& shiftName,
                                                   const QString& operatorName,
                                                   const QString& remark, bool printTicked) const
{
    return figures.receipt(serial, shiftName, operatorName, remark, printTicked);
}

ShiftHandoverService::ShiftHandoverService(QSqlDatabase db, QString operatorName,
                                           ShiftTotals totals)
    : m_db(std::move(db)), m_operator(std::move(operatorName)), m_totals(std::move(totals))
{
}

QString ShiftHandoverService::failedMessage(const QString& name)
{
    return QStringLiteral("对不起! 用户 ") + name + QStringLiteral(" 验证失败!");
}

QString ShiftHandoverService::writeFailedMessage()
{
    return QStringLiteral("对不起, 操作失败!");
}

QString ShiftHandoverService::noCashierMessage()
{
    return QStringLiteral("对不起, 没有可以接班的收银员帐户!");
}

QString ShiftHandoverService::nextOperatorHint()
{
    return QStringLiteral("此交班权限只有收银员帐户");
}

QString ShiftHandoverService::confirmQuestion()
{
    return QStringLiteral("您正在进行工作交班，是否继续?");
}

QString ShiftHandoverService::confirmTitle()
{
    return QStringLiteral("交班确认");
}

Result<QStringList> ShiftHandoverService::shiftNames() const
{
    return DataDictionaryService::entriesOf(m_db, QStringLiteral("班次设置"));
}

Result<QStringList> ShiftHandoverService::nextOperators() const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT UserName FROM AdminInfo WHERE DeptName = ? ORDER BY rowid"));
    query.addBindValue(Cashiers);
    return firstColumn(query);
}

Result<QString> ShiftHandoverService::serialAt(const QDateTime& opened) const
{
    // The allocator returns the bare stamp; the prefix is added here so the shown serial has the
    // same form that Including.SerialNo will hold.
    const Result<QString> serial =
        takeFreeSerial(m_db, QStringLiteral("Including"), ShiftPrefix, opened);
    if (!serial) {
        return serial.refusal();
    }
    return QString(ShiftPrefix + *serial);
}

Result<> ShiftHandoverService::verify(const QString& nextOperator, const QString& password) const
{
    // An empty name means the list offered no cashier, so the message speaks of a missing cashier
    // account and focuses that field.
    if (nextOperator.isEmpty()) {
        return Refusal::refused(noCashierMessage(), Field::NextOperator, TimedMs);
    }
    // No cashier has an empty password (the cipher of nothing).
    if (password.isEmpty()) {
        // Refused before any store query is made.
        return Refusal::refused(failedMessage(nextOperator), Field::Password, TimedMs);
    }
    // Only store errors pass through as they are. A failed login and a non-cashier account both
    // give the same message, so the two cannot be told apart.
    const Result<OperatorSession> found = LoginService(m_db).login(nextOperator, password);
    if (found.isError()) {
        return found.refusal();
    }
    // Only a cashier takes over a till, whatever name reaches here.
    if (!found || found->DeptName != Cashiers) {
        return Refusal::refused(failedMessage(nextOperator), Field::Password, TimedMs);
    }
    return {};
}

Result<ShiftHandoverOutcome> ShiftHandoverService::handover(
    const ShiftHandoverRequest& request) const
{
    const Result<> verified = verify(request.nextOperator, request.password);
    if (!verified) {
        return verified.refusal();
    }
    // Without a valid window end there is no moment to compute the figures or search serials from,
    // so this fails before the transaction opens.
    if (!request.window.end.isValid()) {
        return writeFailed();
    }

    // Everything from the second login to the insert runs in this transaction; any early return
    // below leaves it uncommitted.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return writeFailed();
    }
    // This session, not the one from verify(), is the one returned in the outcome.
    const Result<OperatorSession> next =
        LoginService(m_db).login(request.nextOperator, request.password);
    if (!next || next->DeptName != Cashiers) {
        // Changed since the check (another till, an administrator).
        return next.isError() ? writeFailed()
                              : Refusal::refused(failedMessage(request.nextOperator),
                                                 Field::Password, TimedMs);
    }
    // The window and its figures again under the write lock: a shift handed
    // over meanwhile moves the start, and a record stamped within the window
    // after the screen opened is counted here, not lost between two shifts.
    const Result<ShiftFigures> figures = m_totals.at(request.window.end);
    if (!figures) {
        return writeFailed();
    }
    // Searched again under the lock, starting at the shown serial's second, so a serial taken by
    // another till since the screen opened is skipped for the next free second.
    const Result<QString> serial = takeFreeSerial(m_db, QStringLiteral("Including"), ShiftPrefix,
                                                  momentOf(request.serial, request.window.end));
    if (!serial) {
        return writeFailed();
    }
    const QString written = ShiftPrefix + *serial;

    // Every amount must convert; one failed conversion aborts the handover, so the row is never
    // written with only part of the amounts.
    const auto fen = [](const Decimal& yuan) { return Money::toColumn(yuan); };
    const Result<QVariant> consumption = fen(figures->consumptionTotal);
    const Result<QVariant> deposits = fen(figures->depositTotal);
    const Result<QVariant> recharges = fen(figures->countRechargeMoney);
    const Result<QVariant> cash = fen(figures->cashIncome);
    const Result<QVariant> bankCard = fen(figures->bankCardIncome);
    if (!consumption || !deposits || !recharges || !cash || !bankCard) {
        return writeFailed();
    }

    QSqlQuery insert(m_db);
    insert.prepare(QStringLiteral(
        "INSERT INTO Including (SerialNo, ShiftName, StartTime, EndTime, TCMoney, TMoney, "
        "TTMoney, TimeConsumer, TimePrepaid, GetPoint, CPoint, CashIncome, CreditCIncome, "
        "operator, Notes, QueryDate, TillName) "
        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    insert.addBindValue(written);
    insert.addBindValue(request.shiftName);
    insert.addBindValue(figures->window.startText());
    insert.addBindValue(figures->window.endText());
    insert.addBindValue(*consumption);
    insert.addBindValue(*deposits);
    insert.addBindValue(*recharges);
    insert.addBindValue(figures->countsConsumed);
    insert.addBindValue(figures->countsRecharged);
    insert.addBindValue(figures->pointsGiven);
    insert.addBindValue(figures->pointsUsed);
    insert.addBindValue(*cash);
    insert.addBindValue(*bankCard);
    insert.addBindValue(m_operator);
    // A long remark is cut to RemarkMaxLength characters, not refused.
    insert.addBindValue(request.remark.left(RemarkMaxLength));
    // QueryDate is the window end's date, so a shift ending after midnight is filed under the
    // later day.
    insert.addBindValue(DateTexts::dateText(figures->window.end.date()));
    insert.addBindValue(Database::tillName(m_db));
    // A failed insert and a failed commit give the same timed message; the outcome is built only
    // after the commit succeeds.
    if (!insert.exec() || !transaction.commit()) {
        return writeFailed();
    }
    // Carries the serial with its "GZ" prefix and the figures computed under the lock, which
    // receipt() turns into the printed receipt.
    return ShiftHandoverOutcome{*next, written, *figures};
}
