#pragma once

#include "platform/maps/GeoCoordinate.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

class MapServiceClient;
class Settings;
class QObject;

// Turns a free-text address into a coordinate with a Nominatim-compatible search service
// (GET <service>/search?q=<address>&format=jsonv2&limit=1), the service named in the map
// settings.
//
// Public Nominatim servers allow one search a second: searches that may reach the service
// are spaced at least `minimumInterval` apart; searches the cache can answer on its own are
// not held back.
class Geocoder
{
public:
    // None when the address could not be placed, for whatever reason.
    using Done = std::function<void(std::optional<GeoCoordinate>)>;

    static constexpr std::chrono::milliseconds kNominatimInterval{1000};

    Geocoder(const Settings &settings, MapServiceClient &client,
             std::chrono::milliseconds minimumInterval = kNominatimInterval);

    // Places `address` (any text, sent exactly as given) and answers later on the caller's
    // thread, unless `context` is destroyed first. An address of nothing but white space
    // is never sent.
    void geocodeAddressString(const QString &address, QDeadlineTimer deadline, QObject *context, Done done);

    // The search address for `address` on the service at `serviceAddress` (http or https,
    // with any path and query of its own kept); none when the service address is not one.
    static std::optional<QUrl> searchUrl(const QString &serviceAddress, const QString &address);
    // The first place of a search answer; none when it lists none or is not an answer.
    static std::optional<GeoCoordinate> firstPlace(const QJsonDocument &answer);

private:
    std::chrono::milliseconds waitBeforeAsking(const QUrl &url);

    const Settings &m_settings;
    MapServiceClient &m_client;
    const std::chrono::milliseconds m_minimumInterval;
    QElapsedTimer m_clock;
    std::chrono::milliseconds m_nextSlot{0};
};
