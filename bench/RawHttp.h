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

    // One answer, kept whole: its status (0 when none came), ETag header and body.
    struct Answer
    {
        int status = 0;
        QByteArray etag;
        QByteArray body;
    };

    RawHttp(const QString &user, const QString &password);

    // Sends every request, `inFlight` at a time, and waits for the answers; false (with the
    // first failure in error()) when one was not a success.
    bool sendAll(const QList<Request> &requests, int inFlight = 1);
    // Sends one request and waits for its answer, for a baseline whose next request is
    // made from the last answer (a sync token, an ETag).
    Answer send(const Request &request);
    const QString &error() const { return m_error; }
    qint64 bytesRead() const { return m_bytesRead; }

private:
    QNetworkReply *start(const Request &sent);

    QNetworkAccessManager m_network;
    QByteArray m_authorization;
    QString m_error;
    qint64 m_bytesRead = 0;
};
