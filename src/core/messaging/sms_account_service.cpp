/*
 * Reads and writes the gateway account and key in the [SMS] settings and starts a balance query
 * through the gateway, handing the request to an SmsBalanceQuery.
 */
#include "core/messaging/sms_account_service.h"

#include "core/messaging/http_sms_gateway.h"
#include "core/messaging/sms_balance_query.h"
#include "core/shell/app_context.h"

namespace SMS = SysconfigKeys::SMS;

SmsAccountService::SmsAccountService(AppContext& context) : m_context(context) {}

SmsAccountService::Account SmsAccountService::load() const
{
    const Sysconfig config = m_context.sysconfig();
    return {config.readString(SMS::SMSA), config.readString(SMS::SMSP)};
}

Result<> SmsAccountService::save(const Account& account) const
{
    Sysconfig config = m_context.sysconfig();
    config.setString(SMS::SMSA, account.account);
    config.setString(SMS::SMSP, account.key);
    // Both values are set before the single commit; a failed commit reports the settings' own
    // error text.
    if (!config.commit()) {
        return Refusal::error(config.lastError());
    }
    return {};
}

SmsBalanceQuery* SmsAccountService::queryBalance(const Account& account, QObject* parent) const
{
    // Posted without a parent; SmsBalanceQuery takes ownership. The gateway pointer is released as
    // soon as post() returns.
    SmsRequest* request = smsGatewayFor(m_context)->post(
        {
            {QStringLiteral("action"), QStringLiteral("getBalance")},
            {QStringLiteral("ac"), account.account.trimmed()},
            {QStringLiteral("authkey"), account.key.trimmed()},
        },
        nullptr);
    return new SmsBalanceQuery(request, parent);
}
