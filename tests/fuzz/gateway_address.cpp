// [SMS] Gateway as the operator types it into Sysconfig.ini: the endpoint is
// either refused (invalid) or an http(s) address with a host whose path ends
// in the API's, without query or fragment.

#include <QUrl>

#include "core/messaging/http_sms_gateway.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString base = FuzzSupport::text(data, size);
    const QUrl url = HttpSmsGateway::endpoint(base);
    if (!url.isValid()) {
        FUZZ_CHECK(url.isEmpty());
        return 0;
    }
    FUZZ_CHECK(url.scheme() == u"http" || url.scheme() == u"https");
    FUZZ_CHECK(!url.host().isEmpty());
    FUZZ_CHECK(url.path().endsWith(QStringLiteral("/OpenPlatform/OpenApi")));
    FUZZ_CHECK(!url.path().endsWith(QStringLiteral("//OpenPlatform/OpenApi")));
    FUZZ_CHECK(!url.hasQuery() && !url.hasFragment());
    // The address is what a request goes to: it reads back as itself.
    const QUrl again(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    FUZZ_CHECK(again.isValid());
    FUZZ_CHECK_EQUAL(again.toString(QUrl::FullyEncoded), url.toString(QUrl::FullyEncoded));
    // Taking the endpoint again changes nothing but the path it appends to.
    const QUrl twice = HttpSmsGateway::endpoint(url.toString(QUrl::FullyEncoded));
    FUZZ_CHECK(twice.isValid());
    FUZZ_CHECK_EQUAL(twice.host(), url.host());
    FUZZ_CHECK_EQUAL(twice.port(), url.port());
    return 0;
}
