#pragma once

#include <QString>
#include <functional>

class AppContext;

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

struct SmsOutcome {
    enum class Status { NotSent, Sent, Failed };
    Status status = Status::NotSent;
    QString text;   // the message as posted
    QString reply;  // the gateway's reply, when sent
    // Failed: why nothing arrived. Sent: the log line could not be written.
    QString error;
};

// Sends the notice of one finished operation: send switch, phone, template,
// mode, then one request to the gateway and its reply into the day's log.
// Called after the operation's commit; nothing here touches its records, and
// a failure is only reported, never a reason to repeat the operation.
class SmsSender {
public:
    // Asked when the kind's mode is 0 ("提醒发送"); false drops the message.
    using Confirm = std::function<bool()>;
    enum class Decision { Skip, Ask, Send };

    explicit SmsSender(AppContext& context);

    SmsOutcome sendSaleMessage(const SmsValues& values, const Confirm& confirm);
    SmsOutcome sendCountConsumptionMessage(const SmsValues& values, const Confirm& confirm);
    SmsOutcome sendCardIssueMessage(const SmsValues& values, const Confirm& confirm);
    SmsOutcome sendDepositMessage(const SmsValues& values, const Confirm& confirm);
    SmsOutcome send(SmsKind kind, const SmsValues& values, const Confirm& confirm);

    // Skip when the switch is off, the phone is no mobile number (IsPhoen)
    // or the template is empty; Ask in mode 0; Send otherwise.
    Decision decide(SmsKind kind, const QString& phone) const;

    // The member's balance for '#' as stored now (remaining counts for a
    // count consumption); empty when the member is not found.
    QString storedBalance(SmsKind kind, const QString& memberNo) const;

private:
    AppContext& m_context;
};
