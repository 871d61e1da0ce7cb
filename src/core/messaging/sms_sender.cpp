/*
 * Turns a finished operation into one text message. decide reads the kind's switch, mode and
 * template from sysconfig. send repeats that test, fills the template from the values and the
 * member's stored balance, and posts the form through the context's gateway. It then wraps the
 * request in an SmsSending, which logs the reply.
 */
#include "core/messaging/sms_sender.h"

#include <QSqlQuery>
#include <QVariant>

#include "core/common/decimal.h"
#include "core/messaging/http_sms_gateway.h"
#include "core/messaging/sms_sending.h"
#include "core/messaging/sms_template.h"
#include "core/shell/app_context.h"
#include "core/shell/input_rules.h"
#include "core/store/money.h"

namespace {

using SysconfigKeys::Key;
namespace SMS = SysconfigKeys::SMS;

// The sysconfig keys of one kind and the CustomerInfo column that '#' reads.
struct KindKeys {
    Key send;
    Key mode;
    Key info;
    QString balanceColumn;
};

// Sale and count consumption share the spending switch and mode but use different templates and
// balance columns.
KindKeys keysOf(SmsKind kind)
{
    switch (kind) {
        case SmsKind::Sale:
            return {SMS::SpendingSend, SMS::SpendingMode, SMS::SpendingInfo,
                    QStringLiteral("Balance")};
        case SmsKind::CountConsumption:
            return {SMS::SpendingSend, SMS::SpendingMode, SMS::TimeSpendingInfo,
                    QStringLiteral("Budget1")};
        case SmsKind::CardIssue:
            return {SMS::AddingSend, SMS::AddingMode, SMS::AddingInfo, QStringLiteral("Balance")};
        case SmsKind::Deposit:
            return {SMS::PrepaidSend, SMS::PrepaidMode, SMS::PrepaidInfo,
                    QStringLiteral("Balance")};
    }
    Q_UNREACHABLE();
}

// A stored amount as its shortest decimal text, whatever type SQLite kept.
QString amountText(const QVariant& value)
{
    // Example: a Double 12.5 or an Int 3 goes through Decimal directly; any other type is parsed
    // from its trimmed text.
    if (value.isNull()) {
        return {};
    }
    std::optional<Decimal> decimal;
    switch (value.typeId()) {
        case QMetaType::Double:
            decimal = Decimal::fromDouble(value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::LongLong:
            decimal = Decimal::fromInt(value.toLongLong());
            break;
        default:
            decimal = Decimal::parse(value.toString().trimmed());
            break;
    }
    // Text that Decimal cannot read is returned unchanged.
    return decimal ? decimal->toString() : value.toString();
}

}  // namespace

SmsSender::SmsSender(AppContext& context) : m_context(context) {}

SmsSender::Decision SmsSender::decide(SmsKind kind, const QString& phone) const
{
    const KindKeys keys = keysOf(kind);
    const Sysconfig config = m_context.sysconfig();
    // The phone is trimmed before the test, and a template of blanks counts as empty.
    if (!IsPhoen(phone.trimmed()) || !config.readBool(keys.send, false) ||
        config.readString(keys.info).trimmed().isEmpty()) {
        return Decision::Skip;
    }
    // A missing mode reads 0, so Ask; any other value sends without asking.
    return config.readInteger(keys.mode, 0) == 0 ? Decision::Ask : Decision::Send;
}

QString SmsSender::storedBalance(SmsKind kind, const QString& memberNo) const
{
    QSqlQuery query(m_context.database().connection());
    // The column name comes only from keysOf; the member number is bound.
    query.prepare(QStringLiteral("SELECT %1 FROM CustomerInfo WHERE CardsName1 = ?")
                      .arg(keysOf(kind).balanceColumn));
    query.addBindValue(memberNo);
    // A failed query and an unknown member both give empty text, so '#' expands to nothing.
    if (!query.exec() || !query.next()) {
        return {};
    }
    // Balance is fen; Budget1 counts.
    if (kind == SmsKind::CountConsumption) {
        return amountText(query.value(0));
    }
    return Money::fromColumn(query.value(0)).toString();
}

SmsSending* SmsSender::send(SmsKind kind, const SmsValues& values, QObject* parent)
{
    // Ask and Send both go on from here; asking the question is the caller's job.
    if (decide(kind, values.phone) == Decision::Skip) {
        return nullptr;
    }

    const KindKeys keys = keysOf(kind);
    QString text;
    SmsFormFields fields;
    {
        const Sysconfig config = m_context.sysconfig();
        // Read after the operation's own update, so '#' is the new balance.
        text = expandSmsTemplate(config.readString(keys.info),
                                 {values.memberNo, values.memberName, values.amount,
                                  storedBalance(kind, values.memberNo)});
        // The pairs keep this order in the body.
        fields = {
            {QStringLiteral("ac"), config.readString(SMS::SMSA).trimmed()},
            {QStringLiteral("authkey"), config.readString(SMS::SMSP).trimmed()},
            {QStringLiteral("m"), values.phone.trimmed()},
            {QStringLiteral("action"), QStringLiteral("sendOnce")},
            {QStringLiteral("cgid"), config.readString(SMS::CGID).trimmed()},
            {QStringLiteral("csid"), config.readString(SMS::CSID).trimmed()},
            {QStringLiteral("c"), text},
        };
    }

    // Posted without a parent; SmsSending takes the request over.
    SmsRequest* request = smsGatewayFor(m_context)->post(fields, nullptr);
    return new SmsSending(request, text, m_context.installation().logFolder(), m_context.clock(),
                          parent);
}
