/*
 * Edits one existing member's details and records each edit in MembershipInfoSetList. member()
 * fetches the row through MemberLookup by normalised number, and check() validates lengths, choice
 * lists and the level. save() re-runs check() and prepares the photo, then in one transaction
 * updates the member row, optionally its photo, and inserts a history row. The discount written
 * never comes from the screen: discountOf() reads it from the level table, or keeps the member's
 * own discount for a level no longer in that table.
 */
#include "core/members/member_info_change_service.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/members/member_photo.h"
#include "core/store/database.h"

namespace {

using Field = MemberInfoChangeService::Field;

// Empty text goes back as null: both read as "no date", neither as today.
QVariant dateColumn(const QString& loaded)
{
    return loaded.isEmpty() ? QVariant() : QVariant(loaded);
}

}  // namespace

MemberInfoChangeService::MemberInfoChangeService(QSqlDatabase db, const Clock& clock,
                                                 QString loginUser)
    : m_db(db), m_clock(clock), m_loginUser(std::move(loginUser)), m_lookup(db)
{
}

const QStringList& MemberInfoChangeService::cardTypes()
{
    static const QStringList types{QStringLiteral("储值/折扣/计次卡"),
                                   QStringLiteral("储值/折扣卡"), QStringLiteral("计次卡")};
    return types;
}

const QStringList& MemberInfoChangeService::sexes()
{
    static const QStringList sexes{QStringLiteral("男"), QStringLiteral("女")};
    return sexes;
}

// Drops only the ASCII space and capitalises only a-z, so " ab 1" becomes "AB1" while other
// characters pass unchanged.
QString MemberInfoChangeService::normalizedNumber(const QString& typed)
{
    QString number;
    number.reserve(typed.size());
    for (const QChar c : typed) {
        if (c == QLatin1Char(' ')) {
            continue;
        }
        number += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? c.toUpper() : c;
    }
    return number;
}

// Newest level first; a name stored twice appears twice, each with its own discount.
Result<QList<MemberLevelChoice>> MemberInfoChangeService::levels() const
{
    QSqlQuery sql(m_db);
    sql.setForwardOnly(true);
    if (!sql.exec(
            QStringLiteral("SELECT MLevel, Discount FROM MembershipLevel ORDER BY ID DESC"))) {
        return Refusal::error(sql.lastError().text());
    }
    QList<MemberLevelChoice> levels;
    while (sql.next()) {
        levels << MemberLevelChoice{sql.value(0).toString(), sql.value(1).toString()};
    }
    return levels;
}

Result<MemberRecord> MemberInfoChangeService::member(const QString& typedNumber) const
{
    return m_lookup.byNumber(normalizedNumber(typedNumber));
}

// The newest MembershipLevel row of that name wins, matching the first entry of levels().
Result<QString> MemberInfoChangeService::discountOf(const QString& level,
                                                    const QString& number) const
{
    QSqlQuery sql(m_db);
    sql.setForwardOnly(true);
    sql.prepare(
        QStringLiteral("SELECT Discount FROM MembershipLevel WHERE MLevel = ? "
                       "ORDER BY ID DESC LIMIT 1"));
    sql.addBindValue(level);
    if (!sql.exec()) {
        return Refusal::error(sql.lastError().text());
    }
    if (sql.next()) {
        return sql.value(0).toString();
    }
    // A level removed since the member got it: kept with the member's discount.
    sql.finish();
    // Prepared again on the same query object once the first result is finished.
    sql.prepare(
        QStringLiteral("SELECT Discount FROM CustomerInfo WHERE CardsName1 = ? AND Levels = ?"));
    sql.addBindValue(number);
    sql.addBindValue(level);
    if (!sql.exec()) {
        return Refusal::error(sql.lastError().text());
    }
    // Only when the member still carries that same level; a level the member does not have and
    // that is not in the level table is refused.
    if (sql.next()) {
        return sql.value(0).toString();
    }
    return Refusal::refused(QStringLiteral("对不起, 请先选择会员级别!"), Field::Level);
}

Result<> MemberInfoChangeService::check(const MemberInfoChange& change) const
{
    if (change.number.isEmpty()) {
        return Refusal::refused(noMemberMessage(), Field::Number);
    }
    // Holds references to the change's own fields, so each length is checked against the text as
    // submitted.
    const struct {
        const QString& text;
        int length;
        QString what;
        Field field;
    } lengths[] = {
        {change.name, NameLength, QStringLiteral("顾客姓名"), Field::Name},
        {change.phone, PhoneLength, QStringLiteral("联系电话"), Field::Phone},
        {change.idNumber, IdNumberLength, QStringLiteral("证件号码"), Field::IdNumber},
        {change.email, EmailLength, QStringLiteral("电子邮箱"), Field::Email},
        {change.address, AddressLength, QStringLiteral("顾客地址"), Field::Address},
        {change.remarks, RemarksLength, QStringLiteral("用户备注"), Field::Remarks},
    };
    for (const auto& entry : lengths) {
        // size() counts UTF-16 code units, so a character outside the BMP counts as two towards
        // the limit.
        if (entry.text.size() > entry.length) {
            return Refusal::refused(
                QStringLiteral("对不起, %1最多只能有 %2 个字符!").arg(entry.what).arg(entry.length),
                entry.field);
        }
    }
    if (!sexes().contains(change.sex)) {
        return Refusal::refused(QStringLiteral("对不起, 请先选择顾客性别!"), Field::Sex);
    }
    if (!cardTypes().contains(change.cardType)) {
        return Refusal::refused(QStringLiteral("对不起, 请先选择卡片类型!"), Field::CardType);
    }
    // The level check also needs the number, for the fallback to the member's own discount.
    const Result<QString> discount = discountOf(change.level, change.number);
    if (!discount) {
        return discount.refusal();
    }
    return Result<>::success();
}

Result<MemberInfoChangeOutcome> MemberInfoChangeService::save(const MemberInfoChange& change)
{
    if (Result<> checked = check(change); !checked) {
        return checked.refusal();
    }
    MemberInfoChangeOutcome outcome;
    // Converted before the transaction: a failure here only keeps the old
    // portrait.
    QVariant photo;
    bool writePhoto = true;
    // Three cases: a new picture is converted to JPEG, else the stored photo bytes are written
    // back, else a null blob clears the portrait.
    if (!change.picture.isNull()) {
        const Result<QByteArray> jpeg = MemberPhoto::fromImage(change.picture);
        if (jpeg) {
            photo = *jpeg;
        } else {
            // With writePhoto false, MPhoto is left untouched while the rest saves, and the
            // outcome carries photoFailure.
            writePhoto = false;
            outcome.photoFailure = photoFailedMessage();
        }
    } else if (!change.photo.isEmpty()) {
        photo = change.photo;
    } else {
        photo = QVariant(QMetaType::fromType<QByteArray>());  // null blob
    }

    Transaction transaction(m_db);
    if (!transaction.isActive()) {
        return Refusal::error(failedMessage());
    }
    // Read again inside the transaction, so the discount saved is the level's as of this save, not
    // of the earlier check.
    const Result<QString> discount = discountOf(change.level, change.number);
    if (!discount) {
        return Refusal::error(failedMessage());
    }
    QSqlQuery member(m_db);
    member.prepare(QStringLiteral(
        "UPDATE CustomerInfo SET CardsType1 = ?, Levels = ?, CName1 = ?, sex1 = ?, "
        "Birthday1 = ?, IDNumber1 = ?, TEL1 = ?, Email1 = ?, Add1 = ?, Discount = ?, "
        "ActivationDate1 = ?, Validity1 = ?, Operator1 = ?, Description1 = ? "
        "WHERE CardsName1 = ?"));
    // Fifteen values in placeholder order; an invalid birthday binds NULL, and the number goes
    // last for the WHERE.
    for (const QVariant& value :
         {QVariant(change.cardType), QVariant(change.level), QVariant(change.name),
          QVariant(change.sex),
          change.birthday.isValid() ? QVariant(DateTexts::dateText(change.birthday)) : QVariant(),
          QVariant(change.idNumber), QVariant(change.phone), QVariant(change.email),
          QVariant(change.address), QVariant(*discount), dateColumn(change.activation),
          dateColumn(change.validUntil), QVariant(m_loginUser), QVariant(change.remarks),
          QVariant(change.number)}) {
        member.addBindValue(value);
    }
    // A number with no row updates 0 rows and fails the save; the transaction is not committed.
    if (!member.exec() || member.numRowsAffected() != 1) {
        return Refusal::error(failedMessage());
    }
    // The photo is a separate UPDATE, so a failed conversion can leave MPhoto as it was.
    if (writePhoto) {
        QSqlQuery portrait(m_db);
        portrait.prepare(QStringLiteral("UPDATE CustomerInfo SET MPhoto = ? WHERE CardsName1 = ?"));
        portrait.addBindValue(photo);
        portrait.addBindValue(change.number);
        if (!portrait.exec()) {
            return Refusal::error(failedMessage());
        }
    }
    // One clock reading gives both QueryDate (date text) and SetDate (date-time text), so the two
    // always agree.
    const QDateTime now = m_clock.now();
    QSqlQuery history(m_db);
    history.prepare(QStringLiteral(
        "INSERT INTO MembershipInfoSetList (MemberNO, MemberName, CardType, MemberLevel, "
        "operator, QueryDate, SetDate) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& value :
         {QVariant(change.number), QVariant(change.name), QVariant(change.cardType),
          QVariant(change.level), QVariant(m_loginUser), QVariant(DateTexts::dateText(now.date())),
          QVariant(DateTexts::dateTimeText(now))}) {
        history.addBindValue(value);
    }
    // A history failure has its own message but, like the others, returns before commit.
    if (!history.exec()) {
        return Refusal::error(historyFailedMessage());
    }
    if (!transaction.commit()) {
        return Refusal::error(failedMessage());
    }
    // photoFailure, if set, goes back together with the success message.
    outcome.message = succeededMessage();
    return outcome;
}
