/*
 * Passes URLs from a later launch to the running instance over a local socket. A message is one
 * encoded URL per line, closed by an empty line; readConnection() gathers bytes until that end,
 * emits each valid URL and then asks for activation once. sendToRunningInstance() has to be tried
 * before listen(), because listen() removes a socket of the same name when it cannot bind at
 * first.
 */
#include "platform/UrlOpenChannel.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <unistd.h>

namespace {
// Applies to each wait separately, so a send can block for up to about two seconds.
constexpr int kTimeoutMs = 1000;
constexpr qint64 kMaxMessageBytes = 64 * 1024;
} // namespace

UrlOpenChannel::UrlOpenChannel(QString name, QObject *parent) : QObject(parent), m_name(std::move(name))
{
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection())
            readConnection(socket);
    });
}

// In the user's private runtime folder where there is one, so that separate sessions
// (and tests with their own folders) each have their own instance.
QString UrlOpenChannel::defaultName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QStringLiteral("/kithbook.socket");
    return QStringLiteral("kithbook-%1").arg(getuid());
}

QList<QUrl> UrlOpenChannel::urlsFromArguments(const QStringList &arguments)
{
    QList<QUrl> urls;
    // The first argument is the program's own name. QUrl lower-cases the scheme, so "KITHBOOK:"
    // matches below as well.
    for (const QString &argument : arguments.mid(1)) {
        const QUrl url(argument, QUrl::StrictMode);
        if (url.isValid() && url.scheme() == QLatin1String("kithbook"))
            urls.append(url);
    }
    return urls;
}

bool UrlOpenChannel::sendToRunningInstance(const QList<QUrl> &urls) const
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(kTimeoutMs))
        return false;
    QByteArray message;
    for (const QUrl &url : urls)
        message += url.toEncoded() + '\n';
    // Without URLs the message is this single line break, which the reader takes as a bare request
    // for activation.
    message += '\n'; // an empty line ends the message
    socket.write(message);
    if (!socket.waitForBytesWritten(kTimeoutMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

Result<> UrlOpenChannel::listen()
{
    // Has to be set before listen(), which creates the socket with access for this user only.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (m_server.listen(m_name))
        return {};
    // A socket left behind by an instance that crashed: nobody answers on it.
    QLocalServer::removeServer(m_name);
    if (m_server.listen(m_name))
        return {};
    return Failure{m_server.errorString()};
}

void UrlOpenChannel::readConnection(QLocalSocket *socket)
{
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, buffer] {
        *buffer += socket->readAll();
        // Checked before parsing, so an oversized message is dropped whole and none of its URLs is
        // emitted.
        if (buffer->size() > kMaxMessageBytes) {
            socket->abort();
            return;
        }
        // readyRead may bring any part of a message. After "kithbook:a\n" the reader still waits;
        // "kithbook:a\n\n" is complete.
        if (!buffer->endsWith("\n\n") && *buffer != "\n")
            return;
        for (const QByteArray &line : buffer->split('\n')) {
            const QUrl url = QUrl::fromEncoded(line, QUrl::StrictMode);
            if (!line.isEmpty() && url.isValid())
                emit urlReceived(url);
        }
        emit activationRequested();
        // The buffer lives as long as the connection; emptying it keeps bytes that arrive later
        // from emitting the same URLs again.
        buffer->clear();
        socket->disconnectFromServer();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
}
