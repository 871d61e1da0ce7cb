#pragma once

#include <QString>

#include "core/common/result.h"

class AppContext;
class QObject;
class SmsBalanceQuery;

// The gateway account ([SMS] SMSA and SMSP) and the balance query.
class SmsAccountService {
public:
    struct Account {
        QString account;
        QString key;
    };

    explicit SmsAccountService(AppContext& context);

    Account load() const;
    // Writes both as typed; an error when the file could not be written.
    Result<> save(const Account& account) const;
    // getBalance with the account and key as typed, trimmed. Returns at
    // once; the query, a child of `parent`, reports when the gateway
    // answered or failed.
    SmsBalanceQuery* queryBalance(const Account& account, QObject* parent) const;

private:
    AppContext& m_context;
};
