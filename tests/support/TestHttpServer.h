#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QList>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

class QTcpSocket;

// A small HTTP/1.1 server on 127.0.0.1 for tests and benchmarks that need a web service:
// every request (any method, its body read by its Content-Length) is answered by a handler
// the test gives, with any status, body and headers, at once, after a delay or never, as a
// server that hangs. It keeps every request it was sent, with the time it arrived,
// and counts how many were being answered at the same time. Connections are kept open
// between requests, as clients expect.
class TestHttpServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray target;                     // path and query exactly as sent, still percent-encoded
        QHash<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        std::chrono::milliseconds arrived{0}; // since the server was made

        QString path() const;
        QUrlQuery query() const;
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    };

    struct Response
    {
        int status = 200;
        QByteArray contentType = "text/plain";
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
        std::chrono::milliseconds delay{0};
        bool silent = false; // never answered: the connection stays open and says nothing

        static Response json(const QByteArray &body);
        static Response png(const QImage &image);
        static Response withStatus(int status, const QByteArray &body = {});
        static Response silence();
    };

    using Handler = std::function<Response(const Request &)>;

    explicit TestHttpServer(Handler handler = {});
    ~TestHttpServer();

    // Listens on `port` (0: any free one). False when the port cannot be had.
    bool listen(quint16 port = 0);
    // Stops listening and drops every connection, as a server that went away.
    void stop();
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_port; }
    // http://127.0.0.1:<port><path>
    QUrl url(const QString &path = {}) const;

    void setHandler(Handler handler) { m_handler = std::move(handler); }

    const QList<Request> &requests() const { return m_requests; }
    int requestCount() const { return int(m_requests.size()); }
    void clearRequests() { m_requests.clear(); }
    // The most requests that were being answered at one time.
    int mostAtOnce() const { return m_mostAtOnce; }

    // A port on this machine that nothing listens on.
    static quint16 closedPort();

private:
    struct Connection;

    void accept();
    void serve(Connection &connection);
    void answer(Connection &connection, const Response &response);

    Handler m_handler;
    QTcpServer m_server;
    quint16 m_port = 0;
    QElapsedTimer m_clock;
    QList<Request> m_requests;
    std::vector<std::unique_ptr<Connection>> m_connections;
    int m_atOnce = 0;
    int m_mostAtOnce = 0;
};
