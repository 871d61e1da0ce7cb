#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include "core/common/result.h"
#include "core/members/member_lookup.h"

// A member found at the front desk and what the till does next with them.
struct FrontDeskMember {
    enum class Next {
        Serve,             // shown; the barcode field gets the focus
        Expired,           // shown, then refused with expiredMessage() and cleared
        CountConsumption,  // a "计次卡": count consumption starts at once
    };
    MemberRecord record;
    Next next = Next::Serve;
};

// The till's lookup: an input of exactly 11 characters is tried as a phone
// number (TEL1) first, then any input as a member number (CardsName1). Both
// ride indexes; values are bound.
class FrontDeskLookup {
public:
    explicit FrontDeskLookup(QSqlDatabase db);
    FrontDeskLookup(const FrontDeskLookup&) = delete;
    FrontDeskLookup& operator=(const FrontDeskLookup&) = delete;

    // Empty input: refused without message. No match: NotFound with
    // notFoundMessage(input) (shown timed 5 s, caption "信息"). A store
    // failure: Error. The expiry is judged against `now`: a valid-until date
    // of today is already expired (midnight at the start of that day).
    Result<FrontDeskMember> find(const QString& input, const QDateTime& now) const;

    static bool isExpired(const MemberRecord& member, const QDateTime& now);

    // "''" + input + "'' 会员不存在,请核查后再输入!"
    static QString notFoundMessage(const QString& input);
    // "会员已过期, 本会员将无法正常使用!"
    static QString expiredMessage();

private:
    // Its statements are kept: the till looks members up all day.
    MemberLookup m_members;
};
