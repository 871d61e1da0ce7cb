/*
 * Tests HttpSmsGateway, which posts form fields to the /OpenPlatform/OpenApi path under a
 * configured base address and delivers the reply body through an SmsRequest. smsFormEncode and
 * endpoint() are tested on their own: one encodes a value, the other turns a base into the full
 * URL or an invalid one. post() returns a request parented to the caller's QObject; the request
 * finishes later, once, on the event loop. A LocalHttpServer plays the gateway and records what it
 * received. Every failure, time-outs included, ends as an error with a message for the operator,
 * and a request destroyed with its owner never emits.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/messaging/http_sms_gateway.h"
#include "support/local_http_server.h"

using namespace Qt::StringLiterals;

class TestHttpSmsGateway : public QObject {
    Q_OBJECT

private slots:
    void encoding_data();
    void encoding();
    void endpoint_data();
    void endpoint();
    void postsTheFormAndReturnsTheReply();
    void failures_data();
    void failures();
    void abandonedRequestStaysQuiet();
};

void TestHttpSmsGateway::encoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");

    // Letters, digits and * - . _ stay as they are, a space becomes +, and every other character,
    // tilde included, becomes %XX of its UTF-8 bytes in upper-case hex.
    QTest::newRow("kept as they are") << u"AZaz09*-._"_s << "AZaz09*-._"_ba;
    QTest::newRow("space is plus") << u"a b  c"_s << "a+b++c"_ba;
    QTest::newRow("tilde is escaped") << u"~"_s << "%7E"_ba;
    QTest::newRow("form separators") << u"&=+%"_s << "%26%3D%2B%25"_ba;
    QTest::newRow("chinese as utf-8 bytes, upper hex") << u"余额"_s << "%E4%BD%99%E9%A2%9D"_ba;
    QTest::newRow("line break") << u"a\r\nb"_s << "a%0D%0Ab"_ba;
    QTest::newRow("empty") << QString() << QByteArray();
}

void TestHttpSmsGateway::encoding()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(smsFormEncode(text), encoded);
}

void TestHttpSmsGateway::endpoint_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("endpoint");

    // The API path goes after any path prefix, a trailing slash is not doubled, blanks are trimmed
    // and a bare host gets http. Another scheme, a missing host or an empty base gives an invalid
    // URL, which is compared here as an empty string.
    QTest::newRow("host") << u"http://sms.example.com"_s
                          << u"http://sms.example.com/OpenPlatform/OpenApi"_s;
    QTest::newRow("trailing slash")
        << u"http://sms.example.com/"_s << u"http://sms.example.com/OpenPlatform/OpenApi"_s;
    QTest::newRow("port and prefix")
        << u"https://10.0.0.5:8080/sms/"_s << u"https://10.0.0.5:8080/sms/OpenPlatform/OpenApi"_s;
    QTest::newRow("bare host is http")
        << u" sms.example.com "_s << u"http://sms.example.com/OpenPlatform/OpenApi"_s;
    QTest::newRow("other scheme") << u"ftp://sms.example.com"_s << QString();
    QTest::newRow("no host") << u"http://"_s << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestHttpSmsGateway::endpoint()
{
    QFETCH(QString, base);
    QFETCH(QString, endpoint);
    const QUrl url = HttpSmsGateway::endpoint(base);
    QCOMPARE(url.isValid() ? url.toString() : QString(), endpoint);
}

namespace {

// Waits on the event loop for the request's one finished(); the request
// never finishes inside post().
Result<QString> outcomeOf(SmsRequest* request)
{
    QSignalSpy finished(request, &SmsRequest::finished);
    // The checks sit in a lambda because QVERIFY and QTRY_COMPARE return from the enclosing
    // function, which therefore must return void; a failed check is still recorded by QTest.
    [&] {
        QVERIFY(!request->isFinished());
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 15000);
        // A late abort or reply changes nothing.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 1);
    }();
    return request->result();
}

}  // namespace

void TestHttpSmsGateway::postsTheFormAndReturnsTheReply()
{
    LocalHttpServer server;
    QVERIFY(server.listen());
    server.setReply(u"<xml name=\"sendOnce\" result=\"1\">成功</xml>"_s.toUtf8());

    HttpSmsGateway gateway(server.baseUrl());
    QObject owner;
    // Fields go into the body in list order, and the c value covers a blank, a colon, the
    // unescaped marks, the tilde and the form separators.
    SmsRequest* request = gateway.post(
        {
            {u"ac"_s, u"shop01"_s},
            {u"m"_s, u"13812345678"_s},
            {u"action"_s, u"sendOnce"_s},
            {u"c"_s, u"尊敬的 张三: *-._~&=好"_s},
        },
        &owner);
    // The request is a child of owner and is deleted with it.
    QCOMPARE(request->parent(), &owner);
    // Nothing has gone over the wire yet: post() only starts the request.
    QVERIFY(server.requests().isEmpty());

    const Result<QString> reply = outcomeOf(request);
    QVERIFY2(reply.ok(), qPrintable(reply.ok() ? QString() : reply.refusal().message));
    QCOMPARE(reply.value(), u"<xml name=\"sendOnce\" result=\"1\">成功</xml>"_s);
    QCOMPARE(server.requests().size(), 1);
    const LocalHttpServer::Request sent = server.requests().first();
    QCOMPARE(sent.method, "POST"_ba);
    QCOMPARE(sent.path, "/OpenPlatform/OpenApi"_ba);
    QCOMPARE(sent.headers.value("content-type"), "application/x-www-form-urlencoded"_ba);
    // Blanks became + and ~ & = are escaped while * - . _ are not, matching the encoding rows.
    QCOMPARE(sent.body,
             "ac=shop01&m=13812345678&action=sendOnce"
             "&c=%E5%B0%8A%E6%95%AC%E7%9A%84+%E5%BC%A0%E4%B8%89%3A+*-._%7E%26%3D%E5%A5%BD"_ba);
}

void TestHttpSmsGateway::failures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message");  // start of the operator's message
    // Requests the server saw; -1: one or more, as Qt's HTTP client sends
    // again when a connection breaks before any reply.
    QTest::addColumn<int>("requests");

    // The gateway below gets a 300 ms time-out, which the message gives as 0.3 seconds.
    QTest::newRow("no reply within the time-out")
        << u"silent"_s << u"短信网关在0.3秒内没有回应"_s << 1;
    QTest::newRow("reply that is not http") << u"garbage"_s << u"短信网关请求失败："_s << -1;
    QTest::newRow("server error") << u"500"_s << u"短信网关请求失败："_s << 1;
    QTest::newRow("nobody listening") << u"closed"_s << u"短信网关请求失败："_s << 0;
    QTest::newRow("bad gateway address")
        << u"address"_s << u"短信网关地址无效：ftp://127.0.0.1"_s << 0;
}

void TestHttpSmsGateway::failures()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(int, requests);
    LocalHttpServer server;
    QVERIFY(server.listen());
    QString base = server.baseUrl();
    if (kind == u"silent"_s) {
        server.setSilent();
    } else if (kind == u"garbage"_s) {
        server.setRawReply("\x01\x02 no http here\r\n\r\n"_ba);
    } else if (kind == u"500"_s) {
        server.setReply("internal", 500);
    } else if (kind == u"closed"_s) {
        // This server only claims a free port and is destroyed at the end of the branch, so the
        // gateway targets a port where nobody listens.
        LocalHttpServer gone;
        QVERIFY(gone.listen());
        base = gone.baseUrl();
    } else {
        // endpoint() rejects the ftp scheme, so no request is made and the error quotes the
        // address.
        base = u"ftp://127.0.0.1"_s;
    }

    // The second argument is the time-out in milliseconds, kept short so the silent row ends
    // quickly.
    HttpSmsGateway gateway(base, 300);
    QObject owner;
    const Result<QString> reply = outcomeOf(gateway.post({{u"action"_s, u"sendOnce"_s}}, &owner));
    QVERIFY(!reply.ok());
    // Each failure here is an error, never a refusal.
    QVERIFY(reply.isError());
    QVERIFY2(reply.refusal().message.startsWith(message), qPrintable(reply.refusal().message));
    if (requests < 0) {
        QVERIFY(!server.requests().isEmpty());
    } else {
        QCOMPARE(server.requests().size(), requests);
    }
}

void TestHttpSmsGateway::abandonedRequestStaysQuiet()
{
    LocalHttpServer server;
    QVERIFY(server.listen());
    server.setSilent();
    HttpSmsGateway gateway(server.baseUrl(), 200);
    // The owner is on the heap so that it can be destroyed while the request is still in flight.
    auto owner = std::make_unique<QObject>();
    SmsRequest* request = gateway.post({{u"action"_s, u"sendOnce"_s}}, owner.get());
    QSignalSpy finished(request, &SmsRequest::finished);
    // Waits until the request has reached the server, so the request is still pending when its
    // owner goes.
    QTRY_COMPARE_WITH_TIMEOUT(server.requests().size(), 1, 15000);
    // The screen that asked is closed: the request goes with it, and its
    // time-out never fires on a dead object.
    owner.reset();
    // 400 ms is twice the 200 ms time-out, so a time-out that outlived the owner would have fired
    // by now.
    QTest::qWait(400);
    QCOMPARE(finished.count(), 0);
}

QTEST_MAIN(TestHttpSmsGateway)
#include "tst_http_sms_gateway.moc"
