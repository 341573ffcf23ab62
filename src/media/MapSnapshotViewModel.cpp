/*
 * Turns an address into a map picture with rounded corners, and tells whether maps are off,
 * loading, failed or shown. Loading starts once the component is complete and on screen: it
 * geocodes the address, requests a snapshot of that place, and ends in setSnapshotImage() or
 * setLoadingFailed(). The state is not stored but derived in content(), so those two compare it
 * before and after to decide whether to signal a change.
 */
#include "media/MapSnapshotViewModel.h"

#include "media/PictureOps.h"
#include "platform/maps/MapServices.h"

#include <QPainter>
#include <QPainterPath>

namespace {
// Draws the map kMapHeight points high in its own proportions, sized in device pixels. The map
// must not be null, as its height is a divisor.
QImage framed(const QImage &map)
{
    const qreal scale = displayScale();
    const QSizeF points(MapSnapshotViewModel::kMapHeight * map.width() / map.height(),
                        MapSnapshotViewModel::kMapHeight);
    QImage result((points * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QRectF target(QPointF(0, 0), QSizeF(result.size()));
    QPainterPath corners;
    corners.addRoundedRect(target, MapSnapshotViewModel::kCornerRadius * scale,
                           MapSnapshotViewModel::kCornerRadius * scale);
    painter.setClipPath(corners);
    painter.drawImage(target, map);
    painter.end();
    // Set only after painting: earlier, the painter would take its coordinates as points and scale
    // them a second time.
    result.setDevicePixelRatio(scale);
    return result;
}
} // namespace

MapSnapshotViewModel::MapSnapshotViewModel(QObject *parent) : QObject(parent)
{
}

MapSnapshotViewModel::MapSnapshotViewModel(MapServices &maps, const QString &address, QObject *parent)
    : QObject(parent), m_address(address)
{
    setMaps(&maps);
}

void MapSnapshotViewModel::setMaps(MapServices *maps)
{
    if (maps == m_maps)
        return;
    // Otherwise the replaced services' settings would keep signalling this object.
    if (m_maps)
        disconnect(&m_maps->settings(), nullptr, this, nullptr);
    m_maps = maps;
    if (m_maps)
        connect(&m_maps->settings(), &Settings::mapSettingsChanged, this, &MapSnapshotViewModel::contentChanged);
    emit mapsChanged();
    emit contentChanged();
}

void MapSnapshotViewModel::setAddress(const QString &address)
{
    if (address == m_address)
        return;
    m_address = address;
    emit addressChanged();
}

void MapSnapshotViewModel::setOnScreen(bool onScreen)
{
    if (onScreen == m_onScreen)
        return;
    m_onScreen = onScreen;
    emit onScreenChanged();
    // Whichever comes last, completion or coming on screen, starts the load, so that the
    // properties set in QML are in place by then.
    if (m_onScreen && m_complete)
        loadSnapshot();
}

void MapSnapshotViewModel::componentComplete()
{
    m_complete = true;
    if (m_onScreen)
        loadSnapshot();
}

MapSnapshotViewModel::Content MapSnapshotViewModel::content() const
{
    if (!m_maps || !m_maps->settings().showMaps())
        return MapsOff;
    // A snapshot outranks a recorded failure.
    if (!m_snapshotImage.isNull())
        return Snapshot;
    return m_loadingFailed ? Failed : Loading;
}

QString MapSnapshotViewModel::statusText() const
{
    return content() == Loading ? tr("Loading map...") : QString();
}

void MapSnapshotViewModel::loadSnapshot()
{
    // This covers absent services too, so m_maps can be dereferenced below.
    if (content() == MapsOff)
        return;
    // One deadline for the whole map, so that "Loading map..." never outlasts it.
    const QDeadlineTimer deadline(m_maps->timeout());
    QPointer<MapServices> maps = m_maps;
    maps->geocoder().geocodeAddressString(
        m_address, deadline, this, [this, maps, deadline](std::optional<GeoCoordinate> place) {
            // The services may be gone by the time the geocoder answers; that counts as a failure,
            // as an address without a place does.
            if (!place || !maps) {
                setLoadingFailed();
                return;
            }
            // The same deadline carries on: of 10 seconds, geocoding that took 4 leaves 6.
            maps->snapshotter().start({*place}, deadline, this, [this](const QImage &snapshot) {
                if (snapshot.isNull())
                    setLoadingFailed();
                else
                    setSnapshotImage(snapshot);
            });
        });
}

void MapSnapshotViewModel::setSnapshotImage(const QImage &image)
{
    const Content before = content();
    m_snapshotImage = image;
    m_framedImage = framed(image);
    emit snapshotImageChanged();
    if (content() != before)
        emit contentChanged();
}

void MapSnapshotViewModel::setLoadingFailed()
{
    if (m_loadingFailed)
        return;
    const Content before = content();
    m_loadingFailed = true;
    emit loadingFailedChanged();
    if (content() != before)
        emit contentChanged();
}
