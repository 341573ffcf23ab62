#pragma once

#include "platform/maps/GeoCoordinate.h"

#include <QDeadlineTimer>
#include <QImage>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class MapServiceClient;
class Settings;
class QObject;

struct MapSnapshotOptions
{
    GeoCoordinate center;
    // The region's extent from west to east and from north to south.
    double meters = 1000;
    // The picture's width and height in pixels.
    int side = 300;
};

// Renders a still picture of the map around a point from the raster tiles of the service
// named in the map settings: the tiles that cover the region are fetched, stitched and
// reduced to the picture. The tile provider's credit is left to the view, which shows it at
// a size one can read beside the small map (Settings::mapAttribution). The point is at the picture's centre. Stitching and drawing happen away from the main
// thread.
class MapSnapshotter
{
public:
    // A null picture when any tile could not be had or is not a picture.
    using Done = std::function<void(const QImage &snapshot)>;

    MapSnapshotter(const Settings &settings, MapServiceClient &client);

    // Answers later on the caller's thread, unless `context` is destroyed first; then the
    // tiles still to come are not asked for.
    void start(const MapSnapshotOptions &options, QDeadlineTimer deadline, QObject *context, Done done);

    // The address of tile `x`, `y` at `zoom` from a tile address with "{z}", "{x}" and
    // "{y}" in it; none unless that gives an http or https address.
    static std::optional<QUrl> tileUrl(const QString &addressTemplate, int zoom, int x, int y);

private:
    const Settings &m_settings;
    MapServiceClient &m_client;
};
