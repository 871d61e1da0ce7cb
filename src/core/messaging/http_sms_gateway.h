#pragma once

#include <QString>
#include <QUrl>
#include <memory>

#include "core/messaging/sms_gateway.h"

class AppContext;
class Sysconfig;

// The gateway over HTTP: one POST of the form to <base>/OpenPlatform/OpenApi.
// post() waits in a local event loop: the windows keep painting but take no
// input until the reply arrives or the time-out strikes. One network manager
// per request, gone when the request is done.
class HttpSmsGateway final : public SmsGateway {
public:
    static constexpr int DefaultTimeoutMs = 10000;

    explicit HttpSmsGateway(QString baseUrl, int timeoutMs = DefaultTimeoutMs);

    SmsGatewayReply post(const SmsFormFields& fields) override;

    // The base address used when [SMS] Gateway is missing or empty.
    static QString defaultBaseUrl();
    // [SMS] Gateway, trimmed, or the default.
    static QString configuredBaseUrl(const Sysconfig& config);
    // <base>/OpenPlatform/OpenApi; invalid for anything but an http(s)
    // address with a host.
    static QUrl endpoint(const QString& baseUrl);

private:
    QString m_baseUrl;
    int m_timeoutMs;
};

// The gateway a caller should use: the context's own when one was set,
// otherwise the HTTP gateway at the configured address.
std::shared_ptr<SmsGateway> smsGatewayFor(const AppContext& context);
