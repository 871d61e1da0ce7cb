#pragma once

#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <optional>

#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/store/kept_query.h"

// One member card as stored in CustomerInfo, for every screen and service
// that shows or checks a member. Figures are those read at the lookup; any
// change goes through a service that moves the stored values.
struct MemberRecord {
    QString number;        // CardsName1
    QString password;      // pass1, enciphered; empty for none (null reads empty)
    QString cardType;      // CardsType1
    QString level;         // Levels
    QString name;          // CName1
    QString sex;           // sex1
    QString birthday;      // Birthday1, as stored
    QString idNumber;      // IDNumber1
    QString phone;         // TEL1
    QString email;         // Email1
    QString address;       // Add1
    Decimal balance;       // Balance, yuan
    qint64 counts = 0;     // Budget1, remaining counts
    Decimal discount;      // Discount, the price factor
    qint64 points = 0;     // Points1
    QString activation;    // ActivationDate1, as stored
    QString validUntil;    // Validity1, as stored
    QString operatorName;  // Operator1
    QString remarks;       // Description1
    QByteArray photo;      // MPhoto, JPEG bytes; empty when none

    bool hasPassword() const { return !password.isEmpty(); }
    bool hasPhoto() const { return !photo.isEmpty(); }
    // The stored date texts read as dates; nullopt when empty or malformed.
    std::optional<QDate> activationDate() const;
    std::optional<QDate> validUntilDate() const;
};

// Loads one member by member number (or, at the till, by phone). The
// statements are prepared on first use and kept, so a screen or a script
// that keeps one lookup pays for the parsing once.
class MemberLookup {
public:
    enum class Field { Number };

    explicit MemberLookup(QSqlDatabase db);
    MemberLookup(const MemberLookup&) = delete;
    MemberLookup& operator=(const MemberLookup&) = delete;

    // Empty number: refused without a message, focus on the number. No such
    // member: NotFound with the screens' message. A row that cannot be read
    // (the store failing, a discount that is no number): Error.
    Result<MemberRecord> byNumber(const QString& number) const;
    // The first member whose TEL1 is `phone`; NotFound (no message) when
    // none, or when `phone` is empty.
    Result<MemberRecord> byPhone(const QString& phone) const;

    static QString notFoundMessage(const QString& number);

private:
    Result<MemberRecord> single(KeptQuery& kept, const char* column, const QString& value) const;

    QSqlDatabase m_db;
    mutable KeptQuery m_byNumber;
    mutable KeptQuery m_byPhone;
};
