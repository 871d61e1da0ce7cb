#include "core/frontdesk/front_desk_lookup.h"

#include <QSqlError>
#include <QSqlQuery>

#include "core/store/money.h"

namespace {

constexpr int PhoneLength = 11;
constexpr int MessageMs = 5000;

}  // namespace

FrontDeskLookup::FrontDeskLookup(QSqlDatabase db) : m_db(std::move(db)) {}

QString FrontDeskLookup::notFoundMessage(const QString& input)
{
    return QStringLiteral("''") + input + QStringLiteral("'' 会员不存在,请核查后再输入!");
}

QString FrontDeskLookup::expiredMessage()
{
    return QStringLiteral("会员已过期, 本会员将无法正常使用!");
}

bool FrontDeskLookup::isExpired(const MemberRecord& member, const QDateTime& now)
{
    // A date that cannot be read expires nothing: the card cannot be judged.
    const std::optional<QDate> until = member.validUntilDate();
    if (!until) {
        return false;
    }
    return now >= QDateTime(*until, QTime(0, 0));
}

Result<MemberRecord> FrontDeskLookup::single(QSqlQuery& query, const char* column,
                                             const QString& value) const
{
    if (query.lastQuery().isEmpty()) {
        query = QSqlQuery(m_db);
        query.setForwardOnly(true);
        // The first row when several share a phone.
        if (!query.prepare(
                QStringLiteral("SELECT CardsName1, pass1, CardsType1, Levels, CName1, sex1, "
                               "Birthday1, IDNumber1, TEL1, Email1, Add1, Balance, Budget1, "
                               "Discount, Points1, ActivationDate1, Validity1, Operator1, "
                               "Description1, MPhoto FROM CustomerInfo WHERE %1 = ? LIMIT 1")
                    .arg(QLatin1StringView(column)))) {
            const QString error = query.lastError().text();
            query = QSqlQuery();
            return Refusal::error(error);
        }
    }
    query.addBindValue(value);
    if (!query.exec()) {
        return Refusal::error(query.lastError().text());
    }
    if (!query.next()) {
        query.finish();
        return Refusal::notFound();
    }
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
    const QString discount = query.value(13).toString().trimmed();
    member.points = query.value(14).toLongLong();
    member.activation = query.value(15).toString();
    member.validUntil = query.value(16).toString();
    member.operatorName = query.value(17).toString();
    member.remarks = query.value(18).toString();
    member.photo = query.value(19).toByteArray();
    query.finish();
    // As the member screens read it: none stored is no discount.
    if (discount.isEmpty()) {
        member.discount = Decimal::fromInt(1);
    } else if (const std::optional<Decimal> factor = Decimal::parse(discount)) {
        member.discount = *factor;
    } else {
        return Refusal::error(
            QStringLiteral("会员 ''%1'' 的折扣 \"%2\" 不是数字!").arg(member.number, discount));
    }
    return member;
}

Result<FrontDeskMember> FrontDeskLookup::find(const QString& input, const QDateTime& now) const
{
    if (input.isEmpty()) {
        return Refusal::refused(QString());
    }
    Result<MemberRecord> found = Refusal::notFound();
    if (input.size() == PhoneLength) {
        found = single(m_byPhone, "TEL1", input);
    }
    if (found.isNotFound()) {
        found = single(m_byNumber, "CardsName1", input);
    }
    if (!found) {
        if (found.isNotFound()) {
            Refusal missing = Refusal::notFound(notFoundMessage(input));
            missing.timeoutMs = MessageMs;
            return missing;
        }
        return found.refusal();
    }
    FrontDeskMember member{*found, FrontDeskMember::Next::Serve};
    if (isExpired(member.record, now)) {
        member.next = FrontDeskMember::Next::Expired;
    } else if (member.record.cardType == QStringLiteral("计次卡")) {
        member.next = FrontDeskMember::Next::CountConsumption;
    }
    return member;
}
