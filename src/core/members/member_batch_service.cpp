/*
 * Issues and cancels member rows one number at a time for a batch. check() validates the batch
 * settings. startIssue() repeats the checks, enciphers the password once and reads the level's
 * discount, and only then does issue() accept numbers, each inserted in its own transaction after
 * an existence check. cancel() deletes a member only when its stored balance and remaining counts
 * are zero. Each call answers a result line rather than a Result, so one failed number does not
 * stop the caller's loop; the four queries are prepared on first use and reused for later numbers.
 */
#include "core/members/member_batch_service.h"

#include <QSqlError>

#include "core/common/date_texts.h"
#include "core/shell/password_cipher.h"
#include "core/store/database.h"
#include "core/store/money.h"

namespace {

using Field = MemberBatchService::Field;

constexpr int MaxPasswordLength = 18;

// Packs a date as yyyymmdd in one integer, so integer order is date order: 2024-05-06 gives
// 20240506.
int dayNumber(QDate date)
{
    return date.year() * 10000 + date.month() * 100 + date.day();
}

QString issued(const QString& number)
{
    return QStringLiteral("发卡成功! 会员编号: ") + number;
}

QString issueFailed(const QString& number)
{
    return QStringLiteral("发卡失败! 会员编号: ") + number;
}

QString cancelled(const QString& number)
{
    return QStringLiteral("销卡成功! 会员编号: ") + number;
}

QString cancelFailed(const QString& number)
{
    return QStringLiteral("销卡失败! 会员编号: ") + number;
}

}  // namespace

MemberBatchService::MemberBatchService(QSqlDatabase db, const Clock& clock, QString loginUser)
    : m_db(std::move(db)), m_clock(clock), m_loginUser(std::move(loginUser))
{
}

MemberBatchService::~MemberBatchService() = default;

Result<QList<CardIssueLevel>> MemberBatchService::levels() const
{
    return CardIssueService(m_db, m_clock, m_loginUser).levels();
}

Result<> MemberBatchService::check(const MemberBatchSettings& settings) const
{
    if (settings.level.isEmpty()) {
        return Refusal::refused(QStringLiteral("对不起, 请先选择会员级别."), Field::Level);
    }
    // Valid until today is refused too: the cards would expire at once.
    const QDate today = m_clock.now().date();
    // An unset (invalid) validUntil gets the same refusal as a past date.
    if (!settings.validUntil.isValid() || dayNumber(today) >= dayNumber(settings.validUntil)) {
        return Refusal::refused(QStringLiteral("对不起, 会员有效日期小于当前日期."),
                                Field::ValidUntil);
    }
    if (!CardIssueService::cardTypes().contains(settings.cardType)) {
        return Refusal::refused(QStringLiteral("对不起, 请先选择卡片类型."), Field::CardType);
    }
    if (settings.remark.size() > MaxRemarkLength) {
        return Refusal::refused(QStringLiteral("对不起, 用户备注不能超过 150 个字符!"),
                                Field::Remark);
    }
    // No password is allowed; the remaining checks only concern a typed one.
    if (settings.password.isEmpty()) {
        return {};
    }
    if (settings.password.trimmed().isEmpty()) {
        return Refusal::refused(QStringLiteral("对不起, 会员密码不能全为空格!"), Field::Password);
    }
    if (settings.password.size() > MaxPasswordLength) {
        return Refusal::refused(QStringLiteral("对不起, 会员密码不能超过 18 个字符!"),
                                Field::Password);
    }
    // Enciphered here only to learn whether it can be; a failure keeps the cipher's own refusal
    // but moves focus to the password field.
    if (const Result<QString> cipher = EncryptString(settings.password); !cipher) {
        Refusal refusal = cipher.refusal();
        refusal.focus = int(Field::Password);
        return refusal;
    }
    return {};
}

Result<> MemberBatchService::startIssue(const MemberBatchSettings& settings)
{
    // Cleared first, so a start that fails leaves issue() refusing rather than issuing with an
    // earlier batch's settings.
    m_started = false;
    if (const Result<> checked = check(settings); !checked) {
        return checked;
    }
    // Empty text, never NULL, for no password, as single issue stores it.
    QString cipher = QStringLiteral("");
    if (!settings.password.isEmpty()) {
        const Result<QString> enciphered = EncryptString(settings.password);
        if (!enciphered) {
            return enciphered.refusal();
        }
        cipher = *enciphered;
    }
    // Level names are not unique; the newest of the name is the one the
    // list shows first.
    QSqlQuery level(m_db);
    level.prepare(QStringLiteral(
        "SELECT Discount FROM MembershipLevel WHERE MLevel = ? ORDER BY ID DESC LIMIT 1"));
    level.addBindValue(settings.level);
    if (!level.exec()) {
        return Refusal::error(level.lastError().text());
    }
    // No row means the chosen level name is not in MembershipLevel.
    if (!level.next()) {
        return Refusal::refused(QStringLiteral("对不起, 请先选择会员级别."), Field::Level);
    }
    // Settings, cipher and discount are kept together and used unchanged for every number issued
    // until the next startIssue().
    m_settings = settings;
    m_cipher = cipher;
    m_discount = level.value(0).toString();
    m_started = true;
    return {};
}

// Prepares a query only when its slot is empty and keeps it on success; a failed prepare leaves
// the slot empty, so the next call tries again.
bool MemberBatchService::prepare(std::unique_ptr<QSqlQuery>& query, const QString& sql)
{
    if (query) {
        return true;
    }
    auto prepared = std::make_unique<QSqlQuery>(m_db);
    if (!prepared->prepare(sql)) {
        return false;
    }
    query = std::move(prepared);
    return true;
}

bool MemberBatchService::exists(const QString& number, bool& found)
{
    if (!prepare(m_exists, QStringLiteral("SELECT 1 FROM CustomerInfo WHERE CardsName1 = ?"))) {
        return false;
    }
    m_exists->addBindValue(number);
    if (!m_exists->exec()) {
        return false;
    }
    // finish() releases the result set so the same prepared query can run for the next number.
    found = m_exists->next();
    m_exists->finish();
    return true;
}

QString MemberBatchService::issue(const QString& number, Source source)
{
    // Without a successful startIssue() there is no cipher or discount to write, so every number
    // fails.
    if (!m_started || number.isEmpty()) {
        return issueFailed(number);
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return issueFailed(number);
    }
    bool found = false;
    if (!exists(number, found)) {
        return issueFailed(number);
    }
    if (found) {
        // An existing number is reported, not overwritten; the card source drops the "发卡" prefix
        // from the wording.
        return (source == Source::Card ? QStringLiteral("失败! 会员编号: ")
                                       : QStringLiteral("发卡失败! 会员编号: ")) +
               number + QStringLiteral(" 已存在!");
    }
    if (!prepare(m_insert,
                 QStringLiteral(
                     "INSERT INTO CustomerInfo (CardsName1, pass1, CardsType1, Levels, sex1, "
                     "Balance, Budget1, Discount, Points1, ActivationDate1, Validity1, "
                     "Operator1, Description1) VALUES (?, ?, ?, ?, ?, 0, 0, ?, 0, ?, ?, ?, ?)"))) {
        return issueFailed(number);
    }
    // Bound in placeholder order. Balance, Budget1 and Points1 are literal zeros in the SQL, the
    // sex is always 男, and the activation date is today by the injected clock.
    m_insert->addBindValue(number);
    m_insert->addBindValue(m_cipher);
    m_insert->addBindValue(m_settings.cardType);
    m_insert->addBindValue(m_settings.level);
    m_insert->addBindValue(QStringLiteral("男"));
    m_insert->addBindValue(m_discount);
    m_insert->addBindValue(DateTexts::dateText(m_clock.now().date()));
    m_insert->addBindValue(DateTexts::dateText(m_settings.validUntil));
    m_insert->addBindValue(m_loginUser);
    m_insert->addBindValue(m_settings.remark);
    // Batch cards are anonymous: unlike a single issue, no history row.
    if (!m_insert->exec() || !transaction.commit()) {
        return issueFailed(number);
    }
    return issued(number);
}

QString MemberBatchService::cancel(const QString& number)
{
    if (number.isEmpty()) {
        return cancelFailed(number);
    }
    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return cancelFailed(number);
    }
    if (!prepare(m_stored, QStringLiteral(
                               "SELECT Balance, Budget1 FROM CustomerInfo WHERE CardsName1 = ?"))) {
        return cancelFailed(number);
    }
    m_stored->addBindValue(number);
    if (!m_stored->exec()) {
        return cancelFailed(number);
    }
    // finish() here as well, since the early return leaves the query prepared for reuse.
    if (!m_stored->next()) {
        m_stored->finish();
        return cancelFailed(number) + QStringLiteral(" 不存在!");
    }
    // The stored values decide: money or counts on the card are never
    // deleted by a batch.
    const Decimal balance = Money::fromColumn(m_stored->value(0));
    const QVariant counts = m_stored->value(1);
    m_stored->finish();
    if (!balance.isZero()) {
        return cancelFailed(number) + QStringLiteral(" 卡片余额不为 0!");
    }
    // A NULL count is taken as no counts left, so only a non-zero number blocks the cancel.
    if (!counts.isNull() && counts.toLongLong() != 0) {
        return cancelFailed(number) + QStringLiteral(" 卡片余次不为 0!");
    }
    if (!prepare(m_delete, QStringLiteral("DELETE FROM CustomerInfo WHERE CardsName1 = ?"))) {
        return cancelFailed(number);
    }
    m_delete->addBindValue(number);
    // Exactly one deleted row is required; anything else fails the number without commit.
    if (!m_delete->exec() || m_delete->numRowsAffected() != 1 || !transaction.commit()) {
        return cancelFailed(number);
    }
    return cancelled(number);
}
