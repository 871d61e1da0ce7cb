#pragma once

#include <QString>
#include <QUrl>
#include <memory>

#include "core/messaging/sms_gateway.h"

class AppContext;
class Sysconfig;

// The gateway over HTTP: one POST of the form to <base>/OpenPlatform/OpenApi.
// The request runs on the event loop: the windows stay usable while it is
// out, and one without a reply within the time-out is abandoned and reported
// as failed. Each request has its own network manager, gone with it.
class HttpSmsGateway final : public SmsGateway {
public:
    static constexpr int DefaultTimeoutMs = 10000;

    explicit HttpSmsGateway(QString baseUrl, int timeoutMs = DefaultTimeoutMs);

    SmsRequest* post(const SmsFormFields& fields, QObject* parent) override;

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
