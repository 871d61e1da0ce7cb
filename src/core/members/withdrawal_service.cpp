/*
 * Checks and carries out a withdrawal from a member's balance. checked() reads the member's
 * balance and stored password, parses the amount and verifies the password by comparing cipher
 * texts. check() runs only those checks; withdraw() repeats them inside a transaction, then takes
 * the amount in fen from Balance, writes a negative Deposit row and rereads the balance. Every
 * failure returns before commit, so no write is committed without the others.
 */
#include "core/members/withdrawal_service.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/shell/password_cipher.h"
#include "core/store/column_move.h"
#include "core/store/database.h"
#include "core/store/money.h"

WithdrawalService::WithdrawalService(QSqlDatabase db, const Clock& clock, QString loginUser)
    : m_db(std::move(db)), m_clock(clock), m_loginUser(std::move(loginUser))
{
}

Result<bool> WithdrawalService::passwordRequired(const QString& memberNo) const
{
    QSqlQuery query(m_db);
    // An empty pass1 means the member has no password, so the screen hides its field.
    query.prepare(QStringLiteral("SELECT pass1 FROM CustomerInfo WHERE CardsName1 = ?"));
    query.addBindValue(memberNo);
    if (!query.exec()) {
        // Unlike checked(), this passes the database's own error text on.
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        return Refusal::notFound(NoMemberMessage);
    }
    return !query.value(0).toString().isEmpty();
}

QString WithdrawalService::question(const QString& memberNo)
{
    return QStringLiteral("您正在给会员 ''%1'' 进行提现, 是否继续?").arg(memberNo);
}

Result<Decimal> WithdrawalService::amountOf(const QString& text)
{
    const QString typed = text.trimmed();
    // Surrounding spaces are ignored; an empty field gets its own message.
    if (typed.isEmpty()) {
        return Refusal::refused(QStringLiteral("对不起, 请输入提现金额!"), Field::Amount);
    }
    const Refusal wrong =
        Refusal::refused(QStringLiteral("对不起, 提现金额输入错误, 请重新输入!"), Field::Amount);
    // The field takes digits and points only; "5." and ".5" read as numbers.
    static const QRegularExpression shape(QStringLiteral("^([0-9]*)\\.?([0-9]*)$"));
    const QRegularExpressionMatch match = shape.match(typed);
    // The pattern also matches "." alone; both groups empty refuses it. "5." reads as 5 and ".5"
    // as 0.5.
    if (!match.hasMatch() || (match.captured(1).isEmpty() && match.captured(2).isEmpty())) {
        return wrong;
    }
    const QString whole = match.captured(1).isEmpty() ? QStringLiteral("0") : match.captured(1);
    const QString fraction = match.captured(2);
    const QString number = fraction.isEmpty() ? whole : QString(whole + u'.' + fraction);
    const std::optional<Decimal> amount = Decimal::parse(number);
    if (!amount) {
        return wrong;
    }
    // 12.340 is 12.34; 12.345 would leave the balance rounded and the record not.
    if (amount->scale() > 2) {
        return Refusal::refused(QStringLiteral("对不起, 提现金额最多只能有两位小数!"),
                                Field::Amount);
    }
    // An amount that cannot be expressed in fen is refused as wrongly typed.
    if (!Money::toFen(*amount)) {
        return wrong;
    }
    return *amount;
}

Result<Decimal> WithdrawalService::checked(const WithdrawalInput& input) const
{
    // An empty member number is refused before any query.
    if (input.memberNo.isEmpty()) {
        return Refusal::refused(NoMemberMessage, Field::MemberNo);
    }
    QSqlQuery query(m_db);
    query.prepare(QStringLiteral("SELECT Balance, pass1 FROM CustomerInfo WHERE CardsName1 = ?"));
    query.addBindValue(input.memberNo);
    if (!query.exec()) {
        return Refusal::error(FailureMessage);
    }
    if (!query.next()) {
        // notFound takes no field, so the member number field is set as the focus here.
        Refusal missing = Refusal::notFound(NoMemberMessage);
        missing.focus = int(Field::MemberNo);
        return missing;
    }
    const Decimal balance = Money::fromColumn(query.value(0));
    const QString storedPassword = query.value(1).toString();

    // The order of refusals is: missing member, badly typed amount, shortfall, zero, password. A
    // typed amount of 50 against a balance of 30 stops at the shortfall before any password check.
    const Result<Decimal> amount = amountOf(input.amount);
    if (!amount) {
        return amount.refusal();
    }
    if (*amount > balance) {
        return Refusal::refused(ShortfallMessage, Field::Amount);
    }
    if (amount->isZero()) {
        // Checked after the shortfall, so a zero amount against a negative balance is reported as
        // a shortfall.
        return Refusal::refused(QString(), Field::Amount);
    }
    if (!storedPassword.isEmpty()) {
        // Nothing typed (a null text to the cipher is a caller's fault, not
        // the operator's) matches no stored password.
        if (input.password.trimmed().isEmpty()) {
            return Refusal::refused(WrongPasswordMessage, Field::Password);
        }
        // The typed password is enciphered and compared with the stored text; the stored password
        // is never deciphered.
        const Result<QString> cipher = EncryptString(input.password);
        if (cipher.isError()) {
            return cipher.refusal();
        }
        // A character the cipher cannot take is in no stored password.
        if (!cipher || *cipher != storedPassword) {
            return Refusal::refused(WrongPasswordMessage, Field::Password);
        }
    }
    return *amount;
}

Result<> WithdrawalService::check(const WithdrawalInput& input) const
{
    const Result<Decimal> amount = checked(input);
    if (!amount) {
        return amount.refusal();
    }
    return {};
}

Result<WithdrawalOutcome> WithdrawalService::withdraw(const WithdrawalInput& input)
{
    // The checks run inside the transaction, so the balance they read is the one the update works
    // on; every early return leaves commit() uncalled.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(FailureMessage);
    }
    const Result<Decimal> amount = checked(input);
    if (!amount) {
        return amount.refusal();
    }
    // 12.34 becomes 1234 fen; amountOf already converted it once, so a failure here counts as an
    // error.
    const Result<qint64> fen = Money::toFen(*amount);
    if (!fen) {
        return Refusal::error(FailureMessage);
    }
    // The refusal passed in is what take() returns when the guard in its statement finds the
    // balance too low.
    const Result<> taken =
        ColumnMove(m_db, QStringLiteral("CustomerInfo"), QStringLiteral("Balance"),
                   QStringLiteral("CardsName1"))
            .take(input.memberNo, *fen, Refusal::refused(ShortfallMessage, Field::Amount));
    if (!taken) {
        // A refusal from take(), the shortfall, reaches the screen as is; any other failure
        // becomes the generic failure message.
        return taken.isRefused() ? taken.refusal() : Refusal::error(FailureMessage);
    }

    const QDateTime now = m_clock.now();
    // The same moment gives the serial, the query date and the add time, so all three agree.
    const QString serial = DateTexts::timeStamp(now);
    QSqlQuery insert(m_db);
    insert.prepare(
        QStringLiteral("INSERT INTO Deposit (SerialNO, MemberNO, Cash, AmountCash, Points, "
                       "Operator, querydate, adddatetime, TillName) "
                       "VALUES (?, ?, ?, 0, 0, ?, ?, ?, ?)"));
    insert.addBindValue(serial);
    insert.addBindValue(input.memberNo);
    // Stored negative: a withdrawal of 12.34 writes -1234; AmountCash and Points stay zero.
    insert.addBindValue(-*fen);
    insert.addBindValue(m_loginUser);
    insert.addBindValue(DateTexts::dateText(now.date()));
    insert.addBindValue(DateTexts::dateTimeText(now));
    insert.addBindValue(Database::tillName(m_db));
    if (!insert.exec()) {
        return Refusal::error(FailureMessage);
    }
    // Read back after the update, so the outcome shows the balance as stored rather than computed
    // here.
    QSqlQuery after(m_db);
    after.prepare(QStringLiteral("SELECT Balance FROM CustomerInfo WHERE CardsName1 = ?"));
    after.addBindValue(input.memberNo);
    if (!after.exec() || !after.next()) {
        return Refusal::error(FailureMessage);
    }
    WithdrawalOutcome outcome{SuccessMessage, serial, *amount, Money::fromColumn(after.value(0))};
    // The outcome is built first but returned only if the commit succeeds.
    if (!transaction.commit()) {
        return Refusal::error(FailureMessage);
    }
    return outcome;
}
