/*
 * Posts SMS form fields to the gateway's OpenApi address over HTTP. endpoint() turns the
 * configured base into the full URL; post() wraps the transfer in an SmsRequest that owns the
 * network manager and a single-shot timer. Whichever comes first, the reply or the time-out,
 * finishes the request, and the other finds it already finished.
 */
#include "core/messaging/http_sms_gateway.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "core/shell/app_context.h"
#include "core/shell/sysconfig.h"

namespace {
const QString ApiPath = QStringLiteral("/OpenPlatform/OpenApi");
}  // namespace

HttpSmsGateway::HttpSmsGateway(QString baseUrl, int timeoutMs)
    : m_baseUrl(std::move(baseUrl)), m_timeoutMs(timeoutMs)
{
}

QString HttpSmsGateway::defaultBaseUrl()
{
    return QStringLiteral("http://smsapi.c123.cn");
}

QString HttpSmsGateway::configuredBaseUrl(const Sysconfig& config)
{
    const QString configured = config.readString(SysconfigKeys::SMS::Gateway).trimmed();
    // An empty or all-space setting falls back to the default base address.
    return configured.isEmpty() ? defaultBaseUrl() : configured;
}

QUrl HttpSmsGateway::endpoint(const QString& baseUrl)
{
    QString text = baseUrl.trimmed();
    // A bare host name is taken as plain HTTP.
    if (!text.isEmpty() && !text.contains(QLatin1String("://"))) {
        text.prepend(QLatin1String("http://"));
    }
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // StrictMode rejects malformed text; a scheme other than http or https, or no host, gives an
    // invalid URL.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    QString path = url.path();
    // Trailing slashes go so a base path "/sms/" becomes "/sms/OpenPlatform/OpenApi", without a
    // doubled slash.
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + ApiPath);
    // Any query or fragment in the configured base is dropped.
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

SmsRequest* HttpSmsGateway::post(const SmsFormFields& fields, QObject* parent)
{
    auto* request = new SmsRequest(parent);
    const QUrl url = endpoint(m_baseUrl);
    if (!url.isValid()) {
        // A bad address still yields a request, so the caller handles it like any other failure.
        request->finishLater(Refusal::error(QStringLiteral("短信网关地址无效：%1").arg(m_baseUrl)));
        return request;
    }

    // Children of the request: abandoning the request aborts the transfer.
    auto* manager = new QNetworkAccessManager(request);
    QNetworkRequest httpRequest(url);
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = manager->post(httpRequest, smsFormBody(fields));
    auto* timer = new QTimer(request);
    timer->setSingleShot(true);

    QObject::connect(reply, &QNetworkReply::finished, request, [request, reply, timer] {
        // Stopped first so the time-out cannot fire once the reply is in.
        timer->stop();
        if (reply->error() != QNetworkReply::NoError) {
            request->finish(
                Refusal::error(QStringLiteral("短信网关请求失败：%1").arg(reply->errorString())));
        } else {
            // The body is read as UTF-8 and handed on unparsed.
            request->finish(QString::fromUtf8(reply->readAll()));
        }
        reply->deleteLater();
    });
    // Copied so the lambda does not capture the gateway, which may be gone once post() returns, as
    // with the temporary gateway in queryBalance.
    const int timeoutMs = m_timeoutMs;
    QObject::connect(timer, &QTimer::timeout, request, [request, reply, timeoutMs] {
        // Said before the abort, whose own finished() then changes nothing.
        request->finish(
            Refusal::error(QStringLiteral("短信网关在%1秒内没有回应").arg(timeoutMs / 1000.0)));
        reply->abort();
    });
    timer->start(m_timeoutMs);
    return request;
}

std::shared_ptr<SmsGateway> smsGatewayFor(const AppContext& context)
{
    // A gateway set on the context takes precedence over the configured address.
    if (std::shared_ptr<SmsGateway> own = context.smsGateway()) {
        return own;
    }
    return std::make_shared<HttpSmsGateway>(HttpSmsGateway::configuredBaseUrl(context.sysconfig()));
}
