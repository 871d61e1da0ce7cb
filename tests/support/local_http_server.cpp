/*
 * Serves test HTTP requests on the loopback interface from the caller's thread. Bytes are buffered
 * per socket until the header block and Content-Length body have both arrived. The request is then
 * parsed and recorded, and answered according to the current mode. Replies close the connection,
 * and a disconnect frees the socket's buffer and the socket itself.
 */
#include "support/local_http_server.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

LocalHttpServer::LocalHttpServer(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)), m_contentType("text/plain; charset=utf-8")
{
    // The server is a child of this object, so it lives exactly as long as the object does.
    connect(m_server, &QTcpServer::newConnection, this, &LocalHttpServer::onNewConnection);
}

LocalHttpServer::~LocalHttpServer() = default;

bool LocalHttpServer::listen()
{
    // Port 0 lets the system pick a free port, which port() then reports.
    return m_server->listen(QHostAddress::LocalHost, 0);
}

quint16 LocalHttpServer::port() const
{
    return m_server->serverPort();
}

QString LocalHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// The mode and reply stay in force for every later request until changed.
void LocalHttpServer::setReply(const QByteArray& body, int status, const QByteArray& contentType)
{
    m_mode = Mode::Reply;
    m_body = body;
    m_status = status;
    m_contentType = contentType;
}

void LocalHttpServer::setSilent()
{
    m_mode = Mode::Silent;
}

void LocalHttpServer::setRawReply(const QByteArray& bytes)
{
    m_mode = Mode::Raw;
    m_body = bytes;
}

void LocalHttpServer::onNewConnection()
{
    // The loop drains every pending connection, since one signal can cover several.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        socket->setParent(this);
        // Each socket gets its own buffer, because a request may arrive split over several reads.
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        // On disconnect the buffer is dropped and the socket freed later, outside its own signal.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LocalHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    // Return until the blank line ending the headers has arrived. The next read calls this again
    // with more bytes.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0) {
        return;
    }
    Request request;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    // The first line's space-separated parts give the method and the path.
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    // Lines were split on '\n', and trimming removes the trailing '\r'. Header names are stored in
    // lower case.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0) {
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
        }
    }
    // A request with no Content-Length is treated as having an empty body.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // For example, headers ending at index 100 with Content-Length 5 need 100 + 4 + 5 = 109 bytes
    // before the request is complete.
    if (buffer.size() < headerEnd + 4 + length) {
        return;
    }
    request.body = buffer.mid(headerEnd + 4, length);
    // The consumed request is removed, so the buffer starts at whatever follows.
    buffer.remove(0, headerEnd + 4 + length);
    // The request is recorded before the mode is applied, so silent mode still records requests.
    m_requests.append(request);
    answer(socket);
}

void LocalHttpServer::answer(QTcpSocket* socket)
{
    switch (m_mode) {
        case Mode::Silent:
            return;
        case Mode::Raw:
            socket->write(m_body);
            socket->disconnectFromHost();
            return;
        case Mode::Reply: {
            // The reason phrase is "OK" only for 200 and "Error" for any other status.
            // Content-Length is the body's byte size.
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(m_status) +
                               (m_status == 200 ? " OK" : " Error") +
                               "\r\nContent-Type: " + m_contentType +
                               "\r\nContent-Length: " + QByteArray::number(m_body.size()) +
                               "\r\nConnection: close\r\n\r\n" + m_body;
            socket->write(reply);
            socket->disconnectFromHost();
            return;
        }
    }
}
