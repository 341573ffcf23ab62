#pragma once

#include "platform/maps/Geocoder.h"
#include "platform/maps/MapServiceClient.h"
#include "common/Settings.h"
#include "platform/maps/MapSnapshotter.h"

#include <QObject>
#include <chrono>

// The program's map services, made once and handed to the screens that show maps: the
// settings, the geocoder and the snapshotter over one client (one queue, one cache).
class MapServices : public QObject
{
    Q_OBJECT
    Q_PROPERTY(Settings *settings READ settingsObject CONSTANT)

public:
    // How long a map may take, from asking for the address to the finished picture.
    static constexpr std::chrono::milliseconds kDefaultTimeout{10000};

    MapServices(Settings &settings, const QString &cacheFolder, std::chrono::milliseconds timeout = kDefaultTimeout,
                std::chrono::milliseconds geocoderInterval = Geocoder::kNominatimInterval, QObject *parent = nullptr);

    // "maps" in the user's cache folder.
    static QString defaultCacheFolder();

    Settings &settings() { return m_settings; }
    MapServiceClient &client() { return m_client; }
    Geocoder &geocoder() { return m_geocoder; }
    MapSnapshotter &snapshotter() { return m_snapshotter; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

private:
    Settings *settingsObject() { return &m_settings; }

    Settings &m_settings;
    MapServiceClient m_client;
    Geocoder m_geocoder;
    MapSnapshotter m_snapshotter;
    const std::chrono::milliseconds m_timeout;
};
