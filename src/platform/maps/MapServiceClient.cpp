/*
 * Queues GET requests and sends them one at a time through a network manager with a disk cache.
 * get() only appends; scheduleNext() posts sendNext(), which drops or fails requests that can no
 * longer run and hands the first good one to send(). replyFinished() then either repeats the
 * request from the cache alone or runs the callback and moves on. m_reply is set while a request
 * is under way and keeps a second one from starting; m_current holds that request's details.
 */
#include "platform/maps/MapServiceClient.h"

#include "common/Settings.h"

#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>

MapServiceClient::MapServiceClient(const Settings &settings, const QString &cacheFolder, QObject *parent)
    : QObject(parent), m_settings(settings)
{
    m_cache = new QNetworkDiskCache(&m_network);
    m_cache->setCacheDirectory(cacheFolder);
    m_network.setCache(m_cache);
    m_deadlineTimer.setSingleShot(true);
    m_deadlineTimer.setTimerType(Qt::PreciseTimer);
    // abort() makes the reply emit finished, so a passed deadline goes through replyFinished()
    // like other failures and can still end in a cached copy.
    connect(&m_deadlineTimer, &QTimer::timeout, this, [this] {
        if (m_reply)
            m_reply->abort();
    });
}

MapServiceClient::~MapServiceClient()
{
    // The reply would otherwise finish into a half-destroyed client.
    if (m_reply) {
        disconnect(m_reply, nullptr, this, nullptr);
        m_reply->abort();
    }
}

QByteArray MapServiceClient::userAgent()
{
    return QByteArrayLiteral("Kithbook/" KITHBOOK_VERSION);
}

void MapServiceClient::get(const QUrl &url, QDeadlineTimer deadline, QObject *context, Done done)
{
    m_queue.push_back({url, deadline, context, std::move(done)});
    scheduleNext();
}

bool MapServiceClient::isCached(const QUrl &url) const
{
    return m_cache->metaData(url).isValid();
}

bool MapServiceClient::hasFreshCopy(const QUrl &url) const
{
    const QNetworkCacheMetaData copy = m_cache->metaData(url);
    // A copy without an expiry date counts as not fresh.
    return copy.isValid() && copy.expirationDate().isValid() && copy.expirationDate() > QDateTime::currentDateTimeUtc();
}

void MapServiceClient::forget(const QUrl &url)
{
    m_cache->remove(url);
}

void MapServiceClient::scheduleNext()
{
    // Several get() calls in one turn of the event loop post a single sendNext(); while a reply is
    // under way, replyFinished() carries the queue on instead.
    if (m_reply || m_nextScheduled)
        return;
    m_nextScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_nextScheduled = false;
            sendNext();
        },
        Qt::QueuedConnection);
}

void MapServiceClient::sendNext()
{
    while (!m_reply && !m_queue.empty()) {
        // Taken off the queue before done() runs, as the callback may call get() and append to it.
        Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        if (!next.context)
            continue;
        if (!m_settings.showMaps() || next.deadline.hasExpired()) {
            next.done({});
            continue;
        }
        send(std::move(next));
    }
}

void MapServiceClient::send(Pending pending)
{
    QNetworkRequest request(pending.url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         pending.cacheOnly ? QNetworkRequest::AlwaysCache : QNetworkRequest::PreferCache);
    m_reply = m_network.get(request);
    // Qt clears QPointers before it emits destroyed, so after this abort replyFinished() finds no
    // context and neither retries nor calls back.
    connect(pending.context, &QObject::destroyed, m_reply, &QNetworkReply::abort);
    connect(m_reply, &QNetworkReply::finished, this, &MapServiceClient::replyFinished);
    // Reading the cache is quick and is allowed to finish even past the deadline.
    if (!pending.cacheOnly && !pending.deadline.isForever())
        m_deadlineTimer.start(std::max<qint64>(0, pending.deadline.remainingTime()));
    m_current = std::move(pending);
}

void MapServiceClient::replyFinished()
{
    QNetworkReply *reply = std::exchange(m_reply, nullptr);
    reply->deleteLater();
    m_deadlineTimer.stop();
    Pending pending = std::move(m_current);

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<QByteArray> body;
    // cacheOnly limits the fallback to one try: a failed cache read goes on to the callback with
    // no body.
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
        body = reply->readAll();
    } else if (!pending.cacheOnly && pending.context && m_settings.showMaps() && isCached(pending.url)) {
        // The service failed us; the copy we have is better than no map.
        pending.cacheOnly = true;
        send(std::move(pending));
        return;
    }
    if (pending.context)
        pending.done(body);
    sendNext();
}
