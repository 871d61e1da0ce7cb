#pragma once

#include <QString>

class AppContext;
class QObject;
class SmsSending;

// The notices a member can get by text message.
enum class SmsKind { Sale, CountConsumption, CardIssue, Deposit };

// What a finished operation hands over for its message.
struct SmsValues {
    QString phone;     // the member's mobile number
    QString memberNo;  // CardsName1
    QString memberName;
    // Sale: amount paid; count consumption: uses consumed; card issue: card
    // fee; deposit: amount credited.
    QString amount;
};

// Sends the notice of one finished operation: send switch, phone, template,
// then one request to the gateway and its reply into the day's log.
// Called after the operation's commit; nothing here touches its records, and
// a failure is only reported, never a reason to repeat the operation.
class SmsSender {
public:
    enum class Decision { Skip, Ask, Send };

    // The question of mode 0, asked Yes/No under the caption "短信".
    static QString askCaption() { return QStringLiteral("短信"); }
    static QString askText() { return QStringLiteral("是否发送短信?"); }

    explicit SmsSender(AppContext& context);

    // Skip when the switch is off, the phone is no mobile number (IsPhoen)
    // or the template is empty; Ask in mode 0 ("提醒发送"); Send otherwise.
    Decision decide(SmsKind kind, const QString& phone) const;

    // Builds the message and posts it; returns at once. The caller has put
    // the mode's question already. Null when decide() says Skip: nothing to
    // send. The sending is a child of `parent`; without one the caller owns
    // it. The context must outlive it.
    SmsSending* send(SmsKind kind, const SmsValues& values, QObject* parent);

    // The member's balance for '#' as stored now (remaining counts for a
    // count consumption); empty when the member is not found.
    QString storedBalance(SmsKind kind, const QString& memberNo) const;

private:
    AppContext& m_context;
};
