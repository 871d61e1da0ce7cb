#include "core/messaging/sms_account_service.h"

#include "core/messaging/http_sms_gateway.h"
#include "core/shell/app_context.h"

namespace SMS = SysconfigKeys::SMS;

SmsAccountService::SmsAccountService(AppContext& context) : m_context(context) {}

SmsAccountService::Account SmsAccountService::load() const
{
    const Sysconfig config = m_context.sysconfig();
    return {config.readString(SMS::SMSA), config.readString(SMS::SMSP)};
}

std::optional<QString> SmsAccountService::save(const Account& account) const
{
    Sysconfig config = m_context.sysconfig();
    if (!config.writeString(SMS::SMSA, account.account) ||
        !config.writeString(SMS::SMSP, account.key)) {
        return config.lastError();
    }
    return std::nullopt;
}

SmsAccountService::BalanceQuery SmsAccountService::queryBalance(const Account& account) const
{
    const SmsGatewayReply reply = smsGatewayFor(m_context)->post({
        {QStringLiteral("action"), QStringLiteral("getBalance")},
        {QStringLiteral("ac"), account.account.trimmed()},
        {QStringLiteral("authkey"), account.key.trimmed()},
    });
    BalanceQuery query;
    query.ok = reply.ok;
    query.error = reply.error;
    if (reply.ok) {
        query.reply = SmsBalanceReply::parse(reply.text);
    }
    return query;
}
