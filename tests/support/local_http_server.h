#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests of the program's HTTP
// clients. It records every request and answers each the same way: a set
// reply, raw bytes that are not HTTP, or nothing at all. It runs on the
// caller's thread, so it serves while the client waits in an event loop.
class LocalHttpServer : public QObject {
    Q_OBJECT

public:
    struct Request {
        QByteArray method;
        QByteArray path;
        QHash<QByteArray, QByteArray> headers;  // names in lower case
        QByteArray body;
    };

    explicit LocalHttpServer(QObject* parent = nullptr);
    ~LocalHttpServer() override;

    // Listens on a free loopback port.
    bool listen();
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    void setReply(const QByteArray& body, int status = 200,
                  const QByteArray& contentType = QByteArrayLiteral("text/plain; charset=utf-8"));
    // Takes the request and never answers.
    void setSilent();
    // Writes these bytes instead of an HTTP reply and closes the connection.
    void setRawReply(const QByteArray& bytes);

    QList<Request> requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    enum class Mode { Reply, Silent, Raw };

    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket);

    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<Request> m_requests;
    Mode m_mode = Mode::Reply;
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType;
};
