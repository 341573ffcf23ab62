/*
 * Answers HTTP requests over local TCP sockets with whatever the test's handler returns. Bytes
 * gather per connection until a whole request is there; it is then logged, passed to the handler
 * and answered at once, later or not at all. Each connection has one request in progress at a
 * time, and sending its answer looks for the next one in the bytes already received. Everything
 * runs from socket and timer signals, so the thread's event loop must be turning.
 */
#include "support/TestHttpServer.h"

#include <QBuffer>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

struct TestHttpServer::Connection
{
    // Becomes null once the socket is deleted, while the Connection itself stays in m_connections
    // until stop().
    QPointer<QTcpSocket> socket;
    QByteArray received;
    bool answering = false;
};

QString TestHttpServer::Request::path() const
{
    // Cut at the question mark before decoding, so an encoded one stays in the path: "/a%3Fb?x=1"
    // gives "/a?b".
    return QUrl::fromPercentEncoding(target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
}

QUrlQuery TestHttpServer::Request::query() const
{
    const int mark = target.indexOf('?');
    return QUrlQuery(mark < 0 ? QString() : QString::fromLatin1(target.mid(mark + 1)));
}

TestHttpServer::Response TestHttpServer::Response::json(const QByteArray &body)
{
    Response response;
    response.contentType = "application/json";
    response.body = body;
    return response;
}

TestHttpServer::Response TestHttpServer::Response::png(const QImage &image)
{
    Response response;
    response.contentType = "image/png";
    QBuffer buffer(&response.body);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return response;
}

TestHttpServer::Response TestHttpServer::Response::withStatus(int status, const QByteArray &body)
{
    Response response;
    response.status = status;
    response.body = body;
    return response;
}

TestHttpServer::Response TestHttpServer::Response::silence()
{
    Response response;
    response.silent = true;
    return response;
}

TestHttpServer::TestHttpServer(Handler handler) : m_handler(std::move(handler))
{
    m_clock.start();
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] { accept(); });
}

TestHttpServer::~TestHttpServer()
{
    stop();
}

bool TestHttpServer::listen(quint16 port)
{
    if (!m_server.listen(QHostAddress::LocalHost, port))
        return false;
    // Asked for port 0, the system picks one, so the real number is read back. It outlasts stop(),
    // so url() keeps its address.
    m_port = m_server.serverPort();
    return true;
}

void TestHttpServer::stop()
{
    m_server.close();
    for (const auto &connection : m_connections)
        if (connection->socket) {
            // Without this, abort() would run the disconnected handler, which lowers m_atOnce and
            // schedules a second deletion of the socket.
            connection->socket->disconnect();
            connection->socket->abort();
            delete connection->socket; // and with it any answer still waiting
        }
    m_connections.clear();
    m_atOnce = 0;
}

QUrl TestHttpServer::url(const QString &path) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path));
}

quint16 TestHttpServer::closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

void TestHttpServer::accept()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        auto connection = std::make_unique<Connection>();
        connection->socket = socket;
        // Stays valid as the vector grows, since the vector moves only the owning pointers.
        Connection *raw = connection.get();
        m_connections.push_back(std::move(connection));
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, raw] {
            raw->received += raw->socket->readAll();
            serve(*raw);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, raw, socket] {
            if (raw->answering) { // the client gave up waiting
                raw->answering = false;
                --m_atOnce;
            }
            socket->deleteLater();
        });
    }
}

// Answers the next complete request on `connection`, one at a time.
void TestHttpServer::serve(Connection &connection)
{
    const int end = connection.received.indexOf("\r\n\r\n");
    // While an answer is due, further requests wait in `received`. After a silent response that
    // lasts until the connection ends.
    if (connection.answering || end < 0)
        return;
    const QList<QByteArray> lines = connection.received.left(end).split('\n');

    Request request;
    const QList<QByteArray> requestLine = lines.constFirst().trimmed().split(' ');
    request.method = requestLine.value(0);
    request.target = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    const qsizetype length = request.header("Content-Length").toLongLong();
    // With the blank line found at 60 and a Content-Length of 5, 69 bytes are needed and the body
    // starts at 64. No such header counts as length 0.
    if (connection.received.size() < end + 4 + length)
        return; // the rest of the body is still on its way
    request.body = connection.received.mid(end + 4, length);
    connection.received.remove(0, end + 4 + length);
    request.arrived = std::chrono::milliseconds(m_clock.elapsed());
    m_requests.append(request);

    const Response response = m_handler ? m_handler(request) : Response::withStatus(404);
    connection.answering = true;
    // Counted after the handler returns; silent and delayed responses stay counted until answered
    // or disconnected.
    m_mostAtOnce = std::max(m_mostAtOnce, ++m_atOnce);
    if (response.silent)
        return;
    // The socket is the timer's context, so deleting it cancels the answer. The response is copied
    // because the local one is gone by then.
    if (response.delay > std::chrono::milliseconds::zero())
        QTimer::singleShot(response.delay, connection.socket,
                           [this, &connection, response] { answer(connection, response); });
    else
        answer(connection, response);
}

void TestHttpServer::answer(Connection &connection, const Response &response)
{
    // The client may have disconnected during the delay, and its request was then already taken
    // off the count.
    if (!connection.answering || !connection.socket)
        return;
    connection.answering = false;
    --m_atOnce;
    QByteArray head =
        "HTTP/1.1 " + QByteArray::number(response.status) + (response.status < 400 ? " OK" : " Failed") + "\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    head += "Connection: keep-alive\r\n";
    for (const auto &[name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    connection.socket->write(head + "\r\n" + response.body);
    // A request that arrived meanwhile raises no new readyRead, so it has to be picked up here.
    serve(connection);
}
