/*
 * Turns a till input into a member and decides what the till does with them next. An input of
 * exactly 11 characters is tried as a phone number first, and any input is then tried as a member
 * number. A miss becomes a not-found refusal shown for 5 seconds, while other store failures are
 * passed on unchanged. A found member is marked Expired, then CountConsumption for a "计次卡", or
 * else Serve.
 */
#include "core/frontdesk/front_desk_lookup.h"

namespace {

constexpr int PhoneLength = 11;
constexpr int MessageMs = 5000;

}  // namespace

FrontDeskLookup::FrontDeskLookup(QSqlDatabase db) : m_members(std::move(db)) {}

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
    // The card is expired from midnight at the start of the valid-until day: for a date of the
    // 10th, any time on the 10th is at or past 00:00 on the 10th, so the card counts as expired.
    return now >= QDateTime(*until, QTime(0, 0));
}

Result<FrontDeskMember> FrontDeskLookup::find(const QString& input, const QDateTime& now) const
{
    if (input.isEmpty()) {
        return Refusal::refused(QString());
    }
    // Starts as NotFound so that input of any other length skips the phone lookup and goes
    // straight to the member-number lookup.
    Result<MemberRecord> found = Refusal::notFound();
    if (input.size() == PhoneLength) {
        found = m_members.byPhone(input);
    }
    // Only a phone miss falls back to the number lookup; a phone lookup error is not NotFound, so
    // it skips this and is returned below.
    if (found.isNotFound()) {
        found = m_members.byNumber(input);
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
    // Expiry is judged before the card type, so an expired "计次卡" is refused and never sent to
    // count consumption.
    if (isExpired(member.record, now)) {
        member.next = FrontDeskMember::Next::Expired;
    } else if (member.record.cardType == QStringLiteral("计次卡")) {
        member.next = FrontDeskMember::Next::CountConsumption;
    }
    return member;
}
