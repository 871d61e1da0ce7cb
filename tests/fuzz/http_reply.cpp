// The gateway's HTTP answer as it comes off the wire, any bytes, from a local
// server: every request ends, once, with the body or a clear failure, never
// a hang. Input starting with 'B' is a body the server frames as a proper
// 200 reply, which must arrive as sent; anything else is sent raw.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

#include "core/messaging/http_sms_gateway.h"
#include "core/messaging/sms_request.h"
#include "fuzz_support.h"

namespace {

// Kept to the end and never destroyed: Qt's own globals go first at exit.
QCoreApplication* application = nullptr;
QTcpServer* server = nullptr;
QByteArray answer;

void serve()
{
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // Answers once the request has begun to arrive, then hangs up.
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket] {
            if (socket->property("answered").toBool()) {
                socket->readAll();
                return;
            }
            socket->setProperty("answered", true);
            socket->readAll();
            socket->write(answer);
            socket->disconnectFromHost();
        });
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    application = new QCoreApplication(*argc, *argv);
    server = new QTcpServer;
    if (!server->listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen\n");
        std::abort();
    }
    QObject::connect(server, &QTcpServer::newConnection, server, &serve);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input = FuzzSupport::bytes(data, size);
    const bool framed = input.startsWith('B');
    const QByteArray body = framed ? input.sliced(1) : QByteArray();
    answer = framed ? "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\n"
                      "Content-Length: " +
                          QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body
                    : input;

    HttpSmsGateway gateway(QStringLiteral("http://127.0.0.1:%1").arg(server->serverPort()), 3000);
    SmsRequest* request =
        gateway.post({{QStringLiteral("action"), QStringLiteral("getBalance")}}, nullptr);
    int finishedCount = 0;
    QEventLoop loop;
    QObject::connect(request, &SmsRequest::finished, &loop, [&] {
        ++finishedCount;
        loop.quit();
    });
    loop.exec();
    FUZZ_CHECK(request->isFinished());
    const Result<QString> result = request->result();
    if (framed) {
        FUZZ_CHECK(result.ok());
        FUZZ_CHECK_EQUAL(result.value(), QString::fromUtf8(body));
    } else if (!result.ok()) {
        FUZZ_CHECK(result.refusal().message.startsWith(QStringLiteral("短信网关")));
    }
    // Whatever arrives after the end changes nothing.
    QCoreApplication::processEvents();
    FUZZ_CHECK_EQUAL(finishedCount, 1);
    delete request;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
