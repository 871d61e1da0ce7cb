/*
 * Loads a single member row from CustomerInfo into a MemberRecord, matching either the member
 * number or the phone. Both lookups go through single(). It uses the KeptQuery for that column,
 * binds the value and maps the fixed column order onto the record's fields. It reads the discount
 * text last, as a Decimal. byNumber turns a bare NotFound into the screens' message, while byPhone
 * passes NotFound on without one.
 */
#include "core/members/member_lookup.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/common/date_texts.h"
#include "core/store/money.h"

std::optional<QDate> MemberRecord::activationDate() const
{
    return DateTexts::parseDate(activation);
}

std::optional<QDate> MemberRecord::validUntilDate() const
{
    return DateTexts::parseDate(validUntil);
}

// The database handle is moved in. The two KeptQuery members are used by the const lookups, which
// is why they are mutable.
MemberLookup::MemberLookup(QSqlDatabase db) : m_db(std::move(db)) {}

QString MemberLookup::notFoundMessage(const QString& number)
{
    // The number is placed between doubled apostrophes at the start of the message, so "A01" reads
    // ''A01'' followed by the fixed text.
    return QStringLiteral("''") + number + QStringLiteral("'' 会员不存在,请核查后再输入!");
}

Result<MemberRecord> MemberLookup::byNumber(const QString& number) const
{
    // This is checked before single(), so an empty number never reaches the database.
    if (number.isEmpty()) {
        return Refusal::refused(QString(), Field::Number);
    }
    // m_byNumber is only ever used with CardsName1. The column name is pasted into the SQL text
    // when the statement is first prepared, so each KeptQuery must keep to one column.
    Result<MemberRecord> found = single(m_byNumber, "CardsName1", number);
    // single() gives NotFound without a message; only that case is replaced here. Errors and
    // success pass through unchanged.
    if (found.isNotFound()) {
        return Refusal::notFound(notFoundMessage(number));
    }
    return found;
}

Result<MemberRecord> MemberLookup::byPhone(const QString& phone) const
{
    if (phone.isEmpty()) {
        return Refusal::notFound();
    }
    // The phone is matched exactly as given, with no trimming or normalising.
    return single(m_byPhone, "TEL1", phone);
}

Result<MemberRecord> MemberLookup::single(KeptQuery& kept, const char* column,
                                          const QString& value) const
{
    QString error;
    // The first stored row when several share a phone.
    QSqlQuery* prepared =
        kept.on(m_db,
                QStringLiteral("SELECT CardsName1, pass1, CardsType1, Levels, CName1, sex1, "
                               "Birthday1, IDNumber1, TEL1, Email1, Add1, Balance, Budget1, "
                               "Discount, Points1, ActivationDate1, Validity1, Operator1, "
                               "Description1, MPhoto FROM CustomerInfo WHERE %1 = ? ORDER BY rowid "
                               "LIMIT 1")
                    .arg(QLatin1StringView(column)),
                &error);
    // When preparing fails, kept.on returns null and fills `error`; that text becomes the Error
    // refusal.
    if (prepared == nullptr) {
        return Refusal::error(error);
    }
    QSqlQuery& query = *prepared;
    // The kept statement is reused across calls, so its single placeholder is bound afresh each
    // time.
    query.addBindValue(value);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    // No row still finishes the statement before returning, so the kept query holds nothing open.
    if (!query.next()) {
        query.finish();
        return Refusal::notFound();
    }
    // The indices below follow the SELECT list. Adding or moving a column there means renumbering
    // every read after it.
    MemberRecord member;
    member.number = query.value(0).toString();
    member.password = query.value(1).toString();
    member.cardType = query.value(2).toString();
    member.level = query.value(3).toString();
    member.name = query.value(4).toString();
    member.sex = query.value(5).toString();
    member.birthday = query.value(6).toString();
    member.idNumber = query.value(7).toString();
    member.phone = query.value(8).toString();
    member.email = query.value(9).toString();
    member.address = query.value(10).toString();
    member.balance = Money::fromColumn(query.value(11));
    member.counts = query.value(12).toLongLong();
    // The discount is kept as trimmed text and only parsed after finish(). A bad value can then be
    // reported with the member number without leaving the statement open.
    const QString discount = query.value(13).toString().trimmed();
    member.points = query.value(14).toLongLong();
    member.activation = query.value(15).toString();
    member.validUntil = query.value(16).toString();
    member.operatorName = query.value(17).toString();
    member.remarks = query.value(18).toString();
    member.photo = query.value(19).toByteArray();
    // Finished at once: a statement left open would hold a read lock.
    query.finish();
    // A missing factor is the column's own default: no discount.
    if (discount.isEmpty()) {
        member.discount = Decimal::fromInt(1);
    } else if (const std::optional<Decimal> factor = Decimal::parse(discount)) {
        member.discount = *factor;
    } else {
        // For example, a stored discount of "abc" yields an Error naming the member number and the
        // text "abc", and no record is returned.
        return Refusal::error(
            QStringLiteral("会员 ''%1'' 的折扣 \"%2\" 不是数字!").arg(member.number, discount));
    }
    return member;
}
