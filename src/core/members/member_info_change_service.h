#pragma once

#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "core/common/clock.h"
#include "core/common/result.h"
#include "core/members/member_lookup.h"

// A member's data as the information change screen saves it. The member
// number, activation and valid-until date are those loaded; they go back as
// they were read (an empty date stays empty).
struct MemberInfoChange {
    QString number;      // the loaded member
    QString name;        // CName1
    QString sex;         // "男" or "女"
    QDate birthday;      // Birthday1, as the picker shows it
    QString idNumber;    // IDNumber1
    QString phone;       // TEL1
    QString email;       // Email1
    QString address;     // Add1
    QString remarks;     // Description1
    QString level;       // Levels; the discount follows it
    QString cardType;    // CardsType1
    QString activation;  // ActivationDate1 as loaded
    QString validUntil;  // Validity1 as loaded
    // The portrait: JPEG bytes, empty for none ...
    QByteArray photo;
    // ... or a picture not yet made JPEG (a screenshot), which wins.
    QImage picture;
};

// One entry of the level list and the discount beside it.
struct MemberLevelChoice {
    QString level;     // MLevel
    QString discount;  // Discount, as stored
};

struct MemberInfoChangeOutcome {
    QString message;  // " 恭喜您! 会员信息修改成功!"
    // Set when the portrait could not be made JPEG: the rest was saved and
    // the stored portrait kept.
    QString photoFailure;
};

// "会员信息变更": writes a member's personal data, level, discount, card
// type and portrait, and the history row, in one transaction.
class MemberInfoChangeService {
public:
    enum class Field {
        Number,
        Name,
        Sex,
        Phone,
        IdNumber,
        Email,
        Address,
        Remarks,
        Level,
        CardType
    };

    static constexpr int NameLength = 12;
    static constexpr int PhoneLength = 13;
    static constexpr int IdNumberLength = 18;
    static constexpr int EmailLength = 30;
    static constexpr int AddressLength = 150;
    static constexpr int RemarksLength = 150;

    MemberInfoChangeService(QSqlDatabase db, const Clock& clock, QString loginUser);

    static const QStringList& cardTypes();
    static const QStringList& sexes();
    // Blanks dropped, a-z as capitals.
    static QString normalizedNumber(const QString& typed);

    static QString noMemberMessage() { return QStringLiteral("对不起, 未查询到会员信息, 请核查"); }
    static QString confirmTitle() { return QStringLiteral("修改确认"); }
    static QString confirmQuestion(const QString& number)
    {
        return QStringLiteral("您正在修改会员 ") + number + QStringLiteral(" 的信息，是否继续?");
    }
    static QString failedMessage() { return QStringLiteral(" 请注意:会员信息修改失败!"); }
    static QString photoFailedMessage() { return QStringLiteral("    请注意:会员图像保存失败!"); }
    static QString historyFailedMessage()
    {
        return QStringLiteral("对不起, 会员信息变更记录写入失败, 本次修改未保存!");
    }
    static QString succeededMessage() { return QStringLiteral(" 恭喜您! 会员信息修改成功!"); }

    // Levels newest first (ID descending) with their discounts.
    Result<QList<MemberLevelChoice>> levels() const;
    Result<MemberRecord> member(const QString& typedNumber) const;

    // The checks before the question: a member loaded, the lengths, sex,
    // card type and a known level (or the member's own).
    Result<> check(const MemberInfoChange& change) const;
    // The checks again, then the member row, the portrait and the history
    // row together; any failure writes nothing. A portrait that cannot be
    // made JPEG is reported and the rest saved.
    Result<MemberInfoChangeOutcome> save(const MemberInfoChange& change);

private:
    // The discount stored with the level; the member's own for the level it
    // already has but that no longer exists.
    Result<QString> discountOf(const QString& level, const QString& number) const;

    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_loginUser;
    MemberLookup m_lookup;
};
