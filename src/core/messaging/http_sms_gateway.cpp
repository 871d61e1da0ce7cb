#include "core/messaging/http_sms_gateway.h"

#include <QEventLoop>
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
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return {};
    }
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/'))) {
        path.chop(1);
    }
    url.setPath(path + ApiPath);
    url.setQuery(QString());
    url.setFragment(QString());
    return url;
}

SmsGatewayReply HttpSmsGateway::post(const SmsFormFields& fields)
{
    const QUrl url = endpoint(m_baseUrl);
    if (!url.isValid()) {
        return {false, {}, QStringLiteral("短信网关地址无效：%1").arg(m_baseUrl)};
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply* reply = manager.post(request, smsFormBody(fields));

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(m_timeoutMs);
    if (!reply->isFinished()) {
        // Paint events still run, operator input waits: the window blocks
        // without turning white.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }

    SmsGatewayReply result;
    if (!reply->isFinished()) {
        reply->abort();
        result.error = QStringLiteral("短信网关在%1秒内没有回应").arg(m_timeoutMs / 1000.0);
    } else if (reply->error() != QNetworkReply::NoError) {
        result.error = QStringLiteral("短信网关请求失败：%1").arg(reply->errorString());
    } else {
        result.ok = true;
        result.text = QString::fromUtf8(reply->readAll());
    }
    delete reply;
    return result;
}

std::shared_ptr<SmsGateway> smsGatewayFor(const AppContext& context)
{
    if (std::shared_ptr<SmsGateway> own = context.smsGateway()) {
        return own;
    }
    return std::make_shared<HttpSmsGateway>(HttpSmsGateway::configuredBaseUrl(context.sysconfig()));
}
