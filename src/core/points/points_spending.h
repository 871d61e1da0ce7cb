#pragma once

#include <QSqlDatabase>
#include <QString>

#include "core/common/result.h"
#include "core/members/member_lookup.h"

// What spending a member's points shares, whether on a gift or on a
// redemption: the typed number, the member it names, and the failure.
namespace PointsSpending {

// Typed spaces dropped, a to z as capitals, as the number field does.
QString memberNumber(const QString& typed);

// The member of an already read number; a store error as it stands,
// anything else refused with noMember on the number field.
template <typename Field>
Result<MemberRecord> member(QSqlDatabase db, const QString& number, const QString& noMember,
                            Field numberField)
{
    if (number.isEmpty()) {
        return Refusal::refused(noMember, numberField);
    }
    Result<MemberRecord> found = MemberLookup(std::move(db)).byNumber(number);
    if (!found && !found.isError()) {
        return Refusal::refused(noMember, numberField);
    }
    return found;
}

// "对不起, 会员 ''<number>'' 的积分<what>失败!", the detail under it, up 10 s.
Refusal failed(const QString& number, const QString& what, const QString& detail);

}  // namespace PointsSpending
