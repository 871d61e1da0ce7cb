#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/common/clock.h"
#include "core/common/decimal.h"
#include "core/common/result.h"
#include "core/receipts/receipt_input.h"
#include "core/messaging/sms_sender.h"

// Everything the issue screen collects, as typed or chosen.
struct CardIssueInput {
    QString memberNo;  // as typed or read from the card; normalised by the service
    QString name;
    QString sex;  // "男" or "女"; empty when none is chosen
    QDate birthday;
    QString phone;
    QString email;
    QString idNumber;
    QString address;
    QString remark;
    QString level;  // MLevel chosen; empty when none
    QString password;
    QString cardType;
    QString cardFeeText;  // as typed; empty reads "0"
    QDate validUntil;
    QByteArray photo;  // JPEG bytes (MemberPhoto), empty for none
};

// One entry of the level list and, at the same position, the discount list.
struct CardIssueLevel {
    QString level;     // MLevel
    QString discount;  // Discount, as stored
};

// What a finished issue hands to the screen: the message, and the values
// for the receipt and the text message, which come after the commit.
struct CardIssueOutcome {
    QString message;  // 恭喜您! 会员添加成功!
    QString memberNo;
    Decimal cardFee;  // rounded to the fen; 0 when none was taken
    CardIssueReceipt receipt;
    SmsValues sms;
};

// Issues a member card: the member row with its photo, the history row and
// the card-fee record, together or not at all.
class CardIssueService {
public:
    // The fields a refusal focuses, in the screen's terms.
    enum class Field {
        MemberNo,
        Name,
        Sex,
        Level,
        ValidUntil,
        Phone,
        Password,
        CardType,
        CardFee,
        Photo
    };

    static const QStringList& cardTypes();  // the three card types, in list order
    static QString defaultCardType() { return QStringLiteral("储值/折扣卡"); }
    static QString confirmQuestion() { return QStringLiteral("您正在添加当前会员，确定添加吗?"); }
    static QString confirmCaption() { return QStringLiteral("操作确认"); }
    static QString issueFailed() { return QStringLiteral("会员发卡失败!"); }
    static QString succeeded() { return QStringLiteral("恭喜您! 会员添加成功!"); }
    // The label of the card-fee record (see issue()).
    static QString cardFeeLabel() { return QStringLiteral("开卡费用"); }

    // A typed member number as it is stored: blanks dropped, a-z as A-Z.
    static QString normalizedMemberNo(const QString& text);
    // The fee as the field's filter leaves it: empty is 0; nullopt for a text
    // that is no decimal number or is negative.
    static std::optional<Decimal> cardFee(const QString& text);

    CardIssueService(QSqlDatabase db, const Clock& clock, QString loginUser);

    // Levels newest first (ID descending) with their discounts.
    Result<QList<CardIssueLevel>> levels() const;

    // The checks before the confirmation question, in order: member number,
    // name, sex, level, valid-until after today, member number and phone
    // not in use; then card type, card fee and password.
    Result<> check(const CardIssueInput& input) const;

    // The checks again, then one transaction: the member row (photo
    // included), the history row "发卡" and, for a fee above 0, its record
    // in Deposit. Any failure writes nothing and answers "会员发卡失败!".
    Result<CardIssueOutcome> issue(const CardIssueInput& input);

private:
    Result<> checkStored(const QString& memberNo, const QString& phone) const;
    Result<> insertMember(const CardIssueInput& input, const QString& memberNo,
                          const QString& cipher, const QString& discount) const;
    Result<> insertHistory(const QString& memberNo) const;
    Result<> insertFee(const QString& memberNo, const Decimal& fee) const;

    QSqlDatabase m_db;
    const Clock& m_clock;
    QString m_loginUser;
};
