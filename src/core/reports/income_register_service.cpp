/*
 * Checks one income or expense entry from the register screen and stores it. record() opens a
 * Transaction, loads the allowed items and serving staff through column(), then checks item,
 * handler, amount, type and date in that order, so the first failing field is the one refused and
 * focused. A refusal with an empty message is silent; emptiesAmount() recognises the silent amount
 * refusal. The row is inserted only after every check passes, and record() reports success only
 * when the commit succeeds.
 */
#include "core/reports/income_register_service.h"

#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/common/decimal.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = IncomeRegisterService::Field;

// The screen's filter lets "5." through: it stands for 5. A bare "." is no
// number.
std::optional<Decimal> amountOf(QString text)
{
    // "5." becomes "5" before parsing; the sign test below sees the chopped text.
    text = text.trimmed();
    if (text.endsWith(QLatin1Char('.'))) {
        text.chop(1);
    }
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-'))) {
        // The field takes digits only; a sign reads as no amount at all.
        return std::nullopt;
    }
    return Decimal::parse(text);
}

Refusal silent(Field field)
{
    return Refusal::refused(QString(), field);
}

}  // namespace

IncomeRegisterService::IncomeRegisterService(QSqlDatabase db, QString operatorName)
    : m_db(std::move(db)), m_operator(std::move(operatorName))
{
}

// Runs a query with one placeholder and collects column 0 of every row as text; a prepare or exec
// failure becomes failedMessage().
Result<QStringList> IncomeRegisterService::column(const QString& sql, const QString& value) const
{
    QSqlQuery query(m_db);
    query.setForwardOnly(true);
    if (!query.prepare(sql)) {
        return Refusal::error(failedMessage());
    }
    query.addBindValue(value);
    if (!query.exec()) {
        return Refusal::error(failedMessage());
    }
    QStringList values;
    while (query.next()) {
        values << query.value(0).toString();
    }
    return values;
}

Result<QStringList> IncomeRegisterService::items() const
{
    return column(
        QStringLiteral("SELECT Units FROM UnitOfMeasurement WHERE MTypes = ? ORDER BY rowid"),
        QStringLiteral("收支项目"));
}

Result<QStringList> IncomeRegisterService::handlers() const
{
    // COALESCE drops null and empty names alike, so no blank handler is offered.
    return column(QStringLiteral("SELECT StaffName FROM StaffInfo WHERE Status = ? AND "
                                 "COALESCE(StaffName, '') <> '' ORDER BY rowid"),
                  QStringLiteral("在职"));
}

bool IncomeRegisterService::emptiesAmount(const Refusal& refusal)
{
    // Matches exactly what silent(Field::Amount) builds; an amount refusal that carries a message
    // leaves the field as it is.
    return refusal.isRefused() && refusal.message.isEmpty() &&
           refusal.focusAs<Field>() == Field::Amount;
}

Result<> IncomeRegisterService::record(const IncomeRecordRequest& request)
{
    // Read the lists inside the write lock, so that the choice checked is the
    // choice stored.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failedMessage());
    }
    const Result<QStringList> items = this->items();
    const Result<QStringList> handlers = this->handlers();
    // A list that cannot be read fails the whole entry rather than being taken as empty.
    if (!items || !handlers) {
        return Refusal::error(failedMessage());
    }

    // An empty list can never be chosen from: say why, not just focus it.
    if (items->isEmpty()) {
        return Refusal::refused(noItemsMessage(), Field::Item);
    }
    // Exact text match: a typed entry that is not in the dictionary is refused silently.
    if (!items->contains(request.item)) {
        return silent(Field::Item);
    }
    if (handlers->isEmpty()) {
        return Refusal::refused(noHandlersMessage(), Field::Handler);
    }
    if (!handlers->contains(request.handler)) {
        return silent(Field::Handler);
    }
    if (request.amount.trimmed().isEmpty()) {
        return silent(Field::Amount);
    }
    const std::optional<Decimal> amount = amountOf(request.amount);
    if (!amount) {
        return Refusal::refused(amountErrorMessage(), Field::Amount);
    }
    // "0.01" and "0" are refused silently here; "0.1" goes on to the next check.
    if (*amount <= Decimal::parseOr(u"0.01", Decimal())) {
        return silent(Field::Amount);
    }
    // Comes after the size check: a scale above 1 is an amount error with a message, not a silent
    // refusal.
    if (amount->scale() > 1) {
        return Refusal::refused(amountErrorMessage(), Field::Amount);
    }
    const Result<QVariant> fen = Money::toColumn(*amount);
    if (!fen) {
        return Refusal::refused(amountErrorMessage(), Field::Amount);
    }
    if (!types().contains(request.type)) {
        return Refusal::refused(QStringLiteral("收支类型输入错误!"), Field::Type);
    }
    if (!request.date.isValid()) {
        return Refusal::refused(QStringLiteral("日期输入错误!"), Field::Date);
    }

    QSqlQuery insert(m_db);
    if (!insert.prepare(QStringLiteral(
            "INSERT INTO IncomeAndExpenseItems (ItemName, IEType, DoingThing, Moneys, AddDate, "
            "Operator) VALUES (?, ?, ?, ?, ?, ?)"))) {
        return Refusal::error(failedMessage());
    }
    insert.addBindValue(request.item);
    insert.addBindValue(request.type);
    insert.addBindValue(request.handler);
    insert.addBindValue(*fen);
    insert.addBindValue(DateTexts::dateText(request.date));
    insert.addBindValue(m_operator);
    // Success is returned only when both the insert and the commit succeed.
    if (!insert.exec() || !transaction.commit()) {
        return Refusal::error(failedMessage());
    }
    return {};
}
