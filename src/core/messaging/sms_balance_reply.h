#pragma once

#include <QString>
#include <optional>

// What the gateway's getBalance reply tells the account screen.
struct SmsBalanceReply {
    // New text of the "剩余信息量：" label; nullopt leaves the label as it is.
    std::optional<QString> remainLabel;
    // True when the reply had a remain value that is not a count; the label
    // then says so instead of showing a wrong number.
    bool remainUnreadable = false;
    // The result code's message; nullopt when the reply holds no integer.
    std::optional<QString> message;

    static SmsBalanceReply parse(const QString& reply);
    // The message of a result code; unknown codes get the generic one.
    static QString resultMessage(qint64 code);
};
