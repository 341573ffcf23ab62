/*
 * Hands one client to both the geocoder and the snapshotter; the header declares m_client ahead of
 * them, so it is built before them and destroyed after them.
 */
#include "platform/maps/MapServices.h"

#include <QDir>
#include <QStandardPaths>

MapServices::MapServices(Settings &settings, const QString &cacheFolder, std::chrono::milliseconds timeout,
                         std::chrono::milliseconds geocoderInterval, QObject *parent)
    : QObject(parent), m_settings(settings), m_client(m_settings, cacheFolder),
      m_geocoder(m_settings, m_client, geocoderInterval), m_snapshotter(m_settings, m_client), m_timeout(timeout)
{
}

QString MapServices::defaultCacheFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)).filePath(QStringLiteral("maps"));
}
