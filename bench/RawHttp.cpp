/*
 * Sends HTTP requests through one network manager and holds the caller in a local event loop until
 * the answers are in. Both ways of sending build their requests in the same private step, which
 * adds the login, and both add the size of each body to one running count.
 */
#include "RawHttp.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <functional>

RawHttp::RawHttp(const QString &user, const QString &password)
    : m_authorization("Basic " + (user + u':' + password).toUtf8().toBase64())
{
    m_network.setCookieJar(nullptr);
    m_network.setCache(nullptr);
}

QNetworkReply *RawHttp::start(const Request &sent)
{
    QNetworkRequest request(sent.url);
    request.setRawHeader("Authorization", m_authorization);
    for (const auto &[name, value] : sent.headers)
        request.setRawHeader(name, value);
    return m_network.sendCustomRequest(request, sent.method, sent.body);
}

bool RawHttp::sendAll(const QList<Request> &requests, int inFlight)
{
    m_error.clear();
    QEventLoop loop;
    qsizetype next = 0;
    int running = 0;
    // Fills the free slots and runs again from each finished reply: with `inFlight` 2 and five
    // requests, two start at once and the third when one of them ends.
    std::function<void()> sendNext = [&] {
        while (running < inFlight && next < requests.size()) {
            QNetworkReply *reply = start(requests.at(next++));
            ++running;
            QObject::connect(reply, &QNetworkReply::finished, &loop, [&, reply] {
                m_bytesRead += reply->readAll().size();
                const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
                // A reply that brought no status reads as 0 and counts as a failure; the remaining
                // requests are still sent.
                if ((status < 200 || status >= 300) && m_error.isEmpty())
                    m_error = QStringLiteral("%1 answered %2").arg(reply->url().toString()).arg(status);
                reply->deleteLater();
                --running;
                sendNext();
                if (running == 0)
                    loop.quit();
            });
        }
    };
    sendNext();
    // With nothing started, no reply would ever quit the loop.
    if (running > 0)
        loop.exec();
    return m_error.isEmpty();
}

RawHttp::Answer RawHttp::send(const Request &request)
{
    QEventLoop loop;
    QNetworkReply *reply = start(request);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->rawHeader("ETag"),
                  reply->readAll()};
    m_bytesRead += answer.body.size();
    reply->deleteLater();
    return answer;
}
