#pragma once

#include <QString>
#include <optional>

#include "core/messaging/sms_balance_reply.h"

class AppContext;

// The gateway account ([SMS] SMSA and SMSP) and the balance query.
class SmsAccountService {
public:
    struct Account {
        QString account;
        QString key;
    };
    struct BalanceQuery {
        bool ok = false;
        QString error;  // no reply from the gateway
        SmsBalanceReply reply;
    };

    explicit SmsAccountService(AppContext& context);

    Account load() const;
    // Writes both as typed; the reason when the file could not be written.
    std::optional<QString> save(const Account& account) const;
    // getBalance with the account and key as typed, trimmed.
    BalanceQuery queryBalance(const Account& account) const;

private:
    AppContext& m_context;
};
