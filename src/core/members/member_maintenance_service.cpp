/*
 * Covers four changes to an existing member: cancelling, renumbering, renewing and setting the
 * password. Each has a private validator (cancellable, newNumberChecked, renewalChecked,
 * cipherChecked) built on stored(), which reads the member's row. A check* method runs its
 * validator alone. The matching writing method opens a Transaction and runs the same validator
 * inside it before writing. It then adds a history row stamped with m_clock and m_loginUser, and
 * commits. Errors inside a writer become that operation's failure message, while ordinary refusals
 * keep their own message and focus.
 */
#include "core/members/member_maintenance_service.h"

#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/members/card_issue_service.h"
#include "core/shell/password_cipher.h"
#include "core/store/database.h"

namespace {

constexpr int MaxMonths = 999;

// Balance and counts as stored, null as 0; a value the column cannot hold
// as an integer (never written by this program) does not read as 0.
bool isStoredZero(const QVariant& value)
{
    // Null counts as zero. Text such as "abc" fails toLongLong and so counts as non-zero, which
    // blocks cancelling.
    if (value.isNull()) {
        return true;
    }
    bool ok = false;
    const qint64 number = value.toLongLong(&ok);
    return ok && number == 0;
}

bool hasControlCharacter(const QString& text)
{
    for (const QChar c : text) {
        // Both categories are refused, so a tab (control) or a zero-width space (format) inside
        // the number makes it invalid.
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Only the columns the operations need. balance and counts stay QVariant so isStoredZero can tell
// null from unreadable.
struct MemberMaintenanceService::Stored {
    QString number;
    QString name;
    QString cardType;
    QString level;
    QVariant balance;
    QVariant counts;
    QString validUntil;
};

MemberMaintenanceService::MemberMaintenanceService(QSqlDatabase db, const Clock& clock,
                                                   QString loginUser)
    : m_db(std::move(db)), m_clock(clock), m_loginUser(std::move(loginUser))
{
}

QString MemberMaintenanceService::normalizedNumber(const QString& text)
{
    return CardIssueService::normalizedMemberNo(text);
}

Result<MemberMaintenanceService::Stored> MemberMaintenanceService::stored(
    const QString& memberNo, const QString& noMemberMessage, Field focus) const
{
    // An empty number is refused with the caller's message and focus without querying, the same as
    // a number that is not found.
    if (memberNo.isEmpty()) {
        return Refusal::refused(noMemberMessage, focus);
    }
    QSqlQuery query(m_db);
    query.prepare(
        QStringLiteral("SELECT CardsName1, CName1, CardsType1, Levels, Balance, Budget1, "
                       "Validity1 FROM CustomerInfo WHERE CardsName1 = ?"));
    query.addBindValue(memberNo);
    if (!query.exec()) {
        // The database's own error text is dropped in favour of a fixed message.
        return Refusal::error(QStringLiteral("对不起, 读取会员信息失败!"));
    }
    if (!query.next()) {
        Refusal missing = Refusal::notFound(noMemberMessage);
        // Here the not-found refusal gets the caller's focus, matching the empty-number case
        // above.
        missing.focus = int(focus);
        return missing;
    }
    return Stored{query.value(0).toString(),
                  query.value(1).toString(),
                  query.value(2).toString(),
                  query.value(3).toString(),
                  query.value(4),
                  query.value(5),
                  query.value(6).toString()};
}

// --- cancel -----------------------------------------------------------------

QString MemberMaintenanceService::cancelQuestion(const QString& memberNo)
{
    return QStringLiteral("您正在给会员 ''%1'' 进行销卡, 是否继续?").arg(memberNo);
}

Result<MemberMaintenanceService::Stored> MemberMaintenanceService::cancellable(
    const QString& memberNo) const
{
    Result<Stored> member = stored(memberNo, NoMemberMessage, Field::MemberNo);
    if (!member) {
        return member;
    }
    // A negative balance is no zero either; points do not count.
    if (!isStoredZero(member->balance)) {
        // Balance is checked before counts, so a card with both left reports only
        // BalanceLeftMessage.
        return Refusal::refused(BalanceLeftMessage);
    }
    if (!isStoredZero(member->counts)) {
        return Refusal::refused(CountsLeftMessage);
    }
    return member;
}

Result<> MemberMaintenanceService::checkCancel(const QString& memberNo) const
{
    const Result<Stored> member = cancellable(memberNo);
    if (!member) {
        return member.refusal();
    }
    return {};
}

Result<QString> MemberMaintenanceService::cancel(const QString& memberNo)
{
    const Refusal failed = Refusal::error(CancelFailedMessage);
    // The checks run again inside this transaction, so the delete acts on the state just checked
    // rather than what checkCancel saw earlier.
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed;
    }
    const Result<Stored> member = cancellable(memberNo);
    if (!member) {
        // Store errors become CancelFailedMessage. A missing member or money left keeps its own
        // refusal.
        return member.isError() ? failed : member.refusal();
    }
    QSqlQuery remove(m_db);
    remove.prepare(QStringLiteral("DELETE FROM CustomerInfo WHERE CardsName1 = ?"));
    remove.addBindValue(memberNo);
    // Exactly one row must go. Any other count returns before commit.
    if (!remove.exec() || remove.numRowsAffected() != 1) {
        return failed;
    }
    // A single clock reading supplies both the date and the date-time columns, so they always
    // agree.
    const QDateTime now = m_clock.now();
    QSqlQuery history(m_db);
    history.prepare(
        QStringLiteral("INSERT INTO MemberAddAndDelRecords (CardNO, Behavior, Operator, ADDDate, "
                       "Datetimes) VALUES (?, ?, ?, ?, ?)"));
    history.addBindValue(memberNo);
    history.addBindValue(CancelBehavior);
    history.addBindValue(m_loginUser);
    history.addBindValue(DateTexts::dateText(now.date()));
    history.addBindValue(DateTexts::dateTimeText(now));
    if (!history.exec() || !transaction.commit()) {
        return failed;
    }
    return CancelledMessage;
}

// --- number change ----------------------------------------------------------

QString MemberMaintenanceService::numberChangeQuestion(const QString& oldNo, const QString& newNo)
{
    return QStringLiteral("您正在更改原会员编号: ''%1'' 为新会员编号: ''%2''，确定修改吗?")
        .arg(oldNo, newNo);
}

QString MemberMaintenanceService::numberChangedMessage(const QString& newNo)
{
    return QStringLiteral("恭喜您, 会员编号更改成功! 新编号为: ''%1''.").arg(newNo);
}

QString MemberMaintenanceService::numberChangeFailedMessage(const QString& oldNo)
{
    return QStringLiteral("对不起, 会员 ''%1'' 编号更改失败!!!").arg(oldNo);
}

Result<QString> MemberMaintenanceService::newNumberChecked(const QString& oldNo,
                                                           const QString& newNo) const
{
    // Every refusal from this check gets the 5 s timeout, including the one passed up from
    // stored().
    const int shown = MessageTimeoutMs;
    const Result<Stored> member = stored(oldNo, NoOriginalMessage, Field::MemberNo);
    if (!member) {
        Refusal refusal = member.refusal();
        refusal.timeoutMs = shown;
        return refusal;
    }
    // Length and control characters are judged after normalising. A 19-character number is refused
    // even if it was typed with blanks.
    const QString number = normalizedNumber(newNo);
    if (number.isEmpty()) {
        return Refusal::refused(NoNewNumberMessage, Field::NewNumber, shown);
    }
    if (number.size() > NumberLength || hasControlCharacter(number)) {
        return Refusal::refused(BadNewNumberMessage, Field::NewNumber, shown);
    }
    QSqlQuery taken(m_db);
    taken.prepare(QStringLiteral("SELECT 1 FROM CustomerInfo WHERE CardsName1 = ?"));
    taken.addBindValue(number);
    if (!taken.exec()) {
        return Refusal::error(numberChangeFailedMessage(oldNo));
    }
    // The old number itself is taken too.
    if (taken.next()) {
        return Refusal::refused(NewNumberTakenMessage, Field::NewNumber, shown);
    }
    return number;
}

Result<> MemberMaintenanceService::checkNumberChange(const QString& oldNo,
                                                     const QString& newNo) const
{
    const Result<QString> number = newNumberChecked(oldNo, newNo);
    if (!number) {
        return number.refusal();
    }
    return {};
}

Result<QString> MemberMaintenanceService::changeNumber(const QString& oldNo, const QString& newNo)
{
    Refusal failed = Refusal::error(numberChangeFailedMessage(oldNo));
    // Failure boxes for the number change stay 10 s, not the 5 s of its refusals.
    failed.timeoutMs = NumberChangeFailedTimeoutMs;
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed;
    }
    const Result<QString> number = newNumberChecked(oldNo, newNo);
    if (!number) {
        // Validator errors become the failure message with the old number. Refusals keep their 5 s
        // timeout and NewNumber focus.
        return number.isError() ? failed : number.refusal();
    }
    struct Move {
        const char* table;
        const char* column;
    };
    // The member first, then its records; the points records and the
    // history lists stay under the number they were written with.
    static constexpr Move moves[] = {
        {"CustomerInfo", "CardsName1"},
        {"ConsumerRecord", "MemberCode"},
        {"ConsumerTimeRecord", "CardName1"},
        {"Deposit", "MemberNO"},
        {"Prepaid", "MemberNo1"},
        {"HistoryGap", "MemberNO"},
    };
    // Table and column come only from the fixed list above. Both values are bound, and each UPDATE
    // rewrites every row that still holds the old number.
    for (const Move& move : moves) {
        QSqlQuery update(m_db);
        update.prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                           .arg(QLatin1String(move.table), QLatin1String(move.column)));
        update.addBindValue(*number);
        update.addBindValue(oldNo);
        if (!update.exec()) {
            return failed;
        }
        // Only the CustomerInfo update must touch exactly one row. The record tables may hold none
        // for this member.
        if (&move == &moves[0] && update.numRowsAffected() != 1) {
            return failed;
        }
    }
    const QDateTime now = m_clock.now();
    QSqlQuery history(m_db);
    history.prepare(
        QStringLiteral("INSERT INTO ChangingCardRecord (OriginalCard, NewCard, Operator, "
                       "QueryDate, SETDate) VALUES (?, ?, ?, ?, ?)"));
    history.addBindValue(oldNo);
    history.addBindValue(*number);
    history.addBindValue(m_loginUser);
    history.addBindValue(DateTexts::dateText(now.date()));
    history.addBindValue(DateTexts::dateTimeText(now));
    if (!history.exec() || !transaction.commit()) {
        return failed;
    }
    return numberChangedMessage(*number);
}

// --- renewal ----------------------------------------------------------------

QString MemberMaintenanceService::renewalQuestion(const QString& memberNo)
{
    return QStringLiteral("您正在为会员 ''%1'' 进行续期，是否继续?").arg(memberNo);
}

QString MemberMaintenanceService::renewedMessage(const QString& memberNo)
{
    return QStringLiteral("恭喜您, 会员 ''%1'' 续期成功!").arg(memberNo);
}

QString MemberMaintenanceService::renewalFailedMessage(const QString& memberNo)
{
    return QStringLiteral("对不起, 会员 ''%1'' 续期失败!").arg(memberNo);
}

Result<int> MemberMaintenanceService::monthsOf(const QString& text)
{
    // Blanks around the number are dropped, so " 12 " gives 12.
    const QString typed = text.trimmed();
    if (typed.isEmpty()) {
        return Refusal::refused(NoMonthsMessage, Field::Months);
    }
    // Digits only and at most three of them, so the number never overflows.
    if (typed.size() > MonthsLength) {
        return Refusal::refused(BadMonthsMessage, Field::Months);
    }
    int months = 0;
    for (const QChar c : typed) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return Refusal::refused(BadMonthsMessage, Field::Months);
        }
        // For example "012": 0, then 0*10+1 = 1, then 1*10+2 = 12.
        months = months * 10 + (c.unicode() - u'0');
    }
    // "0" and "000" both reach this point with months 0.
    if (months == 0) {
        // The screen empties the field; nothing to say.
        return Refusal::refused(QString(), Field::Months);
    }
    return months;
}

QDate MemberMaintenanceService::renewedDate(QDate from, int months)
{
    // QDate clamps a day the target month lacks to that month's last day.
    return from.addMonths(months);
}

Result<RenewalOutcome> MemberMaintenanceService::renewalChecked(const QString& memberNo,
                                                                const QString& monthsText) const
{
    const Result<Stored> member = stored(memberNo, NoMemberMessage, Field::MemberNo);
    if (!member) {
        return member.refusal();
    }
    const Result<int> months = monthsOf(monthsText);
    if (!months) {
        return months.refusal();
    }
    // An unreadable stored date is refused with no field to focus, since the fault is in the
    // member's row, not in the typed months.
    const std::optional<QDate> from = DateTexts::parseDate(member->validUntil);
    if (!from) {
        return Refusal::refused(BadValidUntilMessage);
    }
    const QDate until = renewedDate(*from, *months);
    // A result past year 9999 is refused as bad months, even though the count itself was valid.
    if (!until.isValid() || until.year() > 9999) {
        return Refusal::refused(BadMonthsMessage, Field::Months);
    }
    return RenewalOutcome{renewedMessage(memberNo), *months, *from, until};
}

Result<> MemberMaintenanceService::checkRenewal(const QString& memberNo,
                                                const QString& monthsText) const
{
    const Result<RenewalOutcome> outcome = renewalChecked(memberNo, monthsText);
    if (!outcome) {
        return outcome.refusal();
    }
    return {};
}

Result<RenewalOutcome> MemberMaintenanceService::renew(const QString& memberNo,
                                                       const QString& monthsText)
{
    // Built directly so the failure box carries FailureTimeoutMs.
    const Refusal error{Refusal::Kind::Error, renewalFailedMessage(memberNo), Refusal::NoField,
                        FailureTimeoutMs};
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return error;
    }
    const Result<RenewalOutcome> outcome = renewalChecked(memberNo, monthsText);
    if (!outcome) {
        return outcome.isError() ? error : outcome.refusal();
    }
    // The member's names for the list are read in the same transaction.
    const Result<Stored> member = stored(memberNo, NoMemberMessage, Field::MemberNo);
    // The member was just found inside this same transaction, so any refusal here is treated as a
    // failure.
    if (!member) {
        return error;
    }
    // The same text goes into Validity1 and into the list's ValidDate.
    const QString untilText = DateTexts::dateText(outcome->validUntil);
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral("UPDATE CustomerInfo SET Validity1 = ? WHERE CardsName1 = ?"));
    update.addBindValue(untilText);
    update.addBindValue(memberNo);
    if (!update.exec() || update.numRowsAffected() != 1) {
        return error;
    }
    const QDateTime now = m_clock.now();
    QSqlQuery history(m_db);
    history.prepare(QStringLiteral(
        "INSERT INTO MembershipRenewalList (MemberNO, MemberName, CardType, MemberLevel, Renewal, "
        "ValidDate, operator, QueryDate, SetDate) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    history.addBindValue(memberNo);
    history.addBindValue(member->name);
    history.addBindValue(member->cardType);
    history.addBindValue(member->level);
    // The list records the month count as an integer, not the typed text.
    history.addBindValue(outcome->months);
    history.addBindValue(untilText);
    history.addBindValue(m_loginUser);
    history.addBindValue(DateTexts::dateText(now.date()));
    history.addBindValue(DateTexts::dateTimeText(now));
    if (!history.exec() || !transaction.commit()) {
        return error;
    }
    return outcome;
}

// --- password ---------------------------------------------------------------

QString MemberMaintenanceService::passwordQuestion(const QString& memberNo)
{
    return QStringLiteral("您正在修改会员 ''%1'' 的密码，是否继续?").arg(memberNo);
}

QString MemberMaintenanceService::passwordChangedMessage(const QString& memberNo)
{
    return QStringLiteral("恭喜您, 会员 ''%1'' 的密码修改成功!").arg(memberNo);
}

QString MemberMaintenanceService::passwordFailedMessage(const QString& memberNo)
{
    return QStringLiteral("对不起, 会员 ''%1'' 的密码修改失败!").arg(memberNo);
}

Result<QString> MemberMaintenanceService::cipherChecked(const QString& memberNo,
                                                        const QString& password,
                                                        const QString& confirmation) const
{
    const Result<Stored> member = stored(memberNo, NoMemberMessage, Field::MemberNo);
    if (!member) {
        return member.refusal();
    }
    if (password.isEmpty()) {
        // Cleared, whatever the second field holds.
        return QStringLiteral("");
    }
    // Compared before trimming, so "ab" and "ab " do not match.
    if (password != confirmation) {
        return Refusal::refused(MismatchMessage, Field::Password);
    }
    // The cipher trims: blanks alone would store no password at all.
    if (password.trimmed().isEmpty()) {
        return Refusal::refused(BlankPasswordMessage, Field::Password);
    }
    // The typed length is checked, blanks included. The limit is PasswordLength, 18.
    if (password.size() > PasswordLength) {
        return Refusal::refused(QStringLiteral("对不起, 密码最多 18 个字符, 请重新输入!"),
                                Field::Password);
    }
    Result<QString> cipher = EncryptString(password);
    // A cipher refusal gets the Password focus. A cipher error passes as it is, and changePassword
    // turns it into its failure message.
    if (cipher.isRefused()) {
        Refusal refusal = cipher.refusal();
        refusal.focus = int(Field::Password);
        return refusal;
    }
    return cipher;
}

Result<> MemberMaintenanceService::checkPassword(const QString& memberNo, const QString& password,
                                                 const QString& confirmation) const
{
    const Result<QString> cipher = cipherChecked(memberNo, password, confirmation);
    if (!cipher) {
        return cipher.refusal();
    }
    return {};
}

Result<QString> MemberMaintenanceService::changePassword(const QString& memberNo,
                                                         const QString& password,
                                                         const QString& confirmation)
{
    Refusal failed = Refusal::error(passwordFailedMessage(memberNo));
    failed.timeoutMs = FailureTimeoutMs;
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return failed;
    }
    const Result<QString> cipher = cipherChecked(memberNo, password, confirmation);
    if (!cipher) {
        return cipher.isError() ? failed : cipher.refusal();
    }
    QSqlQuery update(m_db);
    update.prepare(QStringLiteral("UPDATE CustomerInfo SET pass1 = ? WHERE CardsName1 = ?"));
    // Never null: an empty text is "no password".
    update.addBindValue(cipher->isNull() ? QStringLiteral("") : *cipher);
    update.addBindValue(memberNo);
    // The row count is checked before committing. A member deleted between the check and the
    // update fails instead of silently committing nothing.
    if (!update.exec() || update.numRowsAffected() != 1 || !transaction.commit()) {
        return failed;
    }
    return passwordChangedMessage(memberNo);
}
