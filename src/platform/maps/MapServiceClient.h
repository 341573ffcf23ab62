#pragma once

#include <QDeadlineTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <deque>
#include <functional>
#include <optional>

class Settings;
class QNetworkDiskCache;
class QNetworkReply;

// Fetches what the map services answer, for the geocoder and the map snapshotter alike.
//
// - One request at a time, in the order asked: public map services ask for that.
// - Every request names the program and its version in its User-Agent.
// - Answers are kept in a disk cache under HTTP's rules and a fresh copy is used without
//   asking. When the service cannot be reached or gives no usable answer, a cached copy is
//   used even when it is stale, so that a map seen once shows again without the network.
// - With maps turned off in the settings nothing leaves the device: every request fails.
// - A request that is not answered by its deadline is abandoned: the cached copy, if any,
//   is used, else it fails.
//
// Answers arrive on this object's thread, never inside get(); a request whose `context` is
// destroyed first is dropped (or aborted while under way) and its callback never runs.
class MapServiceClient : public QObject
{
    Q_OBJECT

public:
    // The body of a successful (2xx) answer; none for every kind of failure.
    using Done = std::function<void(const std::optional<QByteArray> &body)>;

    MapServiceClient(const Settings &settings, const QString &cacheFolder, QObject *parent = nullptr);
    ~MapServiceClient() override;

    void get(const QUrl &url, QDeadlineTimer deadline, QObject *context, Done done);

    // Whether the cache holds an answer for `url`, fresh or not.
    bool isCached(const QUrl &url) const;
    // Whether the cache holds an answer for `url` that may be used without asking.
    bool hasFreshCopy(const QUrl &url) const;
    // Drops the cached answer for `url`: for answers that turned out to be unusable.
    void forget(const QUrl &url);

    static QByteArray userAgent();

private:
    struct Pending
    {
        QUrl url;
        QDeadlineTimer deadline;
        QPointer<QObject> context;
        Done done;
        bool cacheOnly = false;
    };

    void scheduleNext();
    void sendNext();
    void send(Pending pending);
    void replyFinished();

    const Settings &m_settings;
    QNetworkAccessManager m_network;
    QNetworkDiskCache *m_cache = nullptr;
    std::deque<Pending> m_queue;
    QNetworkReply *m_reply = nullptr;
    Pending m_current;
    QTimer m_deadlineTimer;
    bool m_nextScheduled = false;
};
