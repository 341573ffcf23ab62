#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <utility>

// Requests sent straight over HTTP, for the sync benchmarks' baseline: what the server and
// the connection cost without any of the sync's own work. Each answer's body is read whole
// and dropped; nothing is parsed but the status.
class RawHttp
{
public:
    struct Request
    {
        QByteArray method;
        QUrl url;
        QByteArray body;
        QList<std::pair<QByteArray, QByteArray>> headers;
    };

    RawHttp(const QString &user, const QString &password);

    // Sends every request, `inFlight` at a time, and waits for the answers; false (with the
    // first failure in error()) when one was not a success.
    bool sendAll(const QList<Request> &requests, int inFlight = 1);
    const QString &error() const { return m_error; }
    qint64 bytesRead() const { return m_bytesRead; }

private:
    QNetworkAccessManager m_network;
    QByteArray m_authorization;
    QString m_error;
    qint64 m_bytesRead = 0;
};
