/*
 * Builds a square map picture from raster tiles. start() works out the tile grid, lists one URL
 * per tile and hands the list to a SnapshotJob, which requests them all from the client and counts
 * the arrivals. Once the last is in, compose() runs on a pool thread, and its result comes back to
 * the job's thread through a future watcher. Success and failure both end in finish(), which calls
 * back once and disposes of the job.
 */
#include "platform/maps/MapSnapshotter.h"

#include "platform/maps/MapServiceClient.h"
#include "common/Settings.h"
#include "platform/maps/TileGrid.h"

#include <QBuffer>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <vector>

namespace {

// Shown where the region reaches beyond the world's edge near the poles.
const QColor kOutsideWorld(0xE5, 0xE3, 0xDF);
// Tiles are 256 pixels, or 512 from services made for high-density screens; anything much
// larger is not a tile.
constexpr int kLargestTile = 1024;

// The unwrapped x gives the place in the stitched image, while the URL has the wrapped one. At a
// low zoom two entries can therefore share a URL.
struct FetchedTile
{
    int x = 0; // not wrapped around the world
    int y = 0;
    QUrl url;
    QByteArray data;
};

struct Composition
{
    QImage picture; // null when any tile is not a picture
    QList<QUrl> undecodable;
};

QImage decodeTile(const QByteArray &data)
{
    QBuffer buffer;
    buffer.setData(data);
    QImageReader reader(&buffer);
    // The size comes from the image's header, so an oversized picture is refused before its pixels
    // are decoded. Data in no known image format has no valid size.
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kLargestTile || size.height() > kLargestTile)
        return {};
    return reader.read();
}

void drawAttribution(QPainter &painter, int side, const QString &attribution)
{
    const QString text = attribution.simplified();
    if (text.isEmpty())
        return;
    QFont font;
    font.setPixelSize(std::max(8, side / 30)); // 10 pixels on a 300-pixel map
    painter.setFont(font);
    const QFontMetrics metrics(font);
    constexpr int kPadding = 2;
    // The text gets at most side - 8 pixels and the box adds 4, so on a 300-pixel map the box
    // stays within about 296 and does not run off the left edge.
    const QString shown = metrics.elidedText(text, Qt::ElideRight, side - 4 * kPadding);
    const QSize box(metrics.horizontalAdvance(shown) + 2 * kPadding, metrics.height());
    const QRect area(QPoint(side - box.width(), side - box.height()), box);
    painter.fillRect(area, QColor(255, 255, 255, 200));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    painter.drawText(area, Qt::AlignCenter, shown);
}

// Runs away from the job's thread, so it takes all it needs as arguments and draws on QImage,
// which Qt allows outside the GUI thread.
Composition compose(const TileGrid &grid, const std::vector<FetchedTile> &tiles, int side, const QString &attribution)
{
    constexpr int kTile = TileGrid::kTileSize;
    // A grid of 3 x 3 tiles gives 768 x 768 pixels. Rows beyond the poles have no entry in the
    // tile list and keep the fill colour.
    QImage stitched((grid.lastX - grid.firstX + 1) * kTile, (grid.lastY - grid.firstY + 1) * kTile,
                    QImage::Format_RGB32);
    stitched.fill(kOutsideWorld);
    QPainter stitching(&stitched);
    stitching.setRenderHint(QPainter::SmoothPixmapTransform);
    Composition composition;
    for (const FetchedTile &tile : tiles) {
        // A bad tile does not end the loop: every undecodable URL is gathered, so that all of them
        // can be dropped from the cache at once. Good tiles are scaled to 256 pixels whatever
        // their own size.
        const QImage image = decodeTile(tile.data);
        if (image.isNull())
            composition.undecodable.append(tile.url);
        else
            stitching.drawImage(QRect((tile.x - grid.firstX) * kTile, (tile.y - grid.firstY) * kTile, kTile, kTile),
                                image);
    }
    stitching.end();
    if (!composition.undecodable.isEmpty())
        return composition;

    QImage picture(side, side, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // Moves the region from world pixels to those of the stitched image: with firstX 10, a left
    // edge at 2600 becomes 2600 - 2560 = 40. Drawing then scales the region to the picture.
    painter.drawImage(QRectF(0, 0, side, side), stitched,
                      grid.region.translated(-grid.firstX * double(kTile), -grid.firstY * double(kTile)));
    drawAttribution(painter, side, attribution);
    painter.end();
    composition.picture = picture;
    return composition;
}

// One snapshot under way: collects its tiles, then composes them. It lives as a child of
// the caller's context, so that a caller that goes away takes it along.
class SnapshotJob : public QObject
{
public:
    SnapshotJob(QObject *context, MapServiceClient &client, const TileGrid &grid, int side, QString attribution,
                MapSnapshotter::Done done)
        : QObject(context), m_client(client), m_grid(grid), m_side(side), m_attribution(std::move(attribution)),
          m_done(std::move(done)), m_requests(new QObject(this))
    {
    }

    std::vector<FetchedTile> tiles;

    // Call once, after the tile list is complete: the count and the indexes held by the callbacks
    // rest on it. The client does not call back inside get(), so the loop is not disturbed by an
    // early failure.
    void fetch(QDeadlineTimer deadline)
    {
        m_missing = tiles.size();
        for (size_t index = 0; index < tiles.size(); ++index)
            m_client.get(tiles[index].url, deadline, m_requests,
                         [this, index](const std::optional<QByteArray> &data) { arrived(index, data); });
    }

    void fail() { finish({}); }

private:
    void arrived(size_t index, const std::optional<QByteArray> &data)
    {
        // The first missing tile fails the whole snapshot; finish() deletes the requests' context,
        // so no later arrival gets here.
        if (!data) {
            fail();
            return;
        }
        tiles[index].data = *data;
        if (--m_missing == 0)
            composeAway();
    }

    void composeAway()
    {
        auto *watcher = new QFutureWatcher<Composition>(this);
        connect(watcher, &QFutureWatcher<Composition>::finished, this, [this, watcher] {
            const Composition composition = watcher->result();
            // Otherwise the cache could go on serving the same unusable bytes for as long as they
            // count as fresh.
            for (const QUrl &url : composition.undecodable)
                m_client.forget(url); // the next snapshot asks again
            finish(composition.picture);
        });
        // The task owns copies of its arguments and the moved tiles, so it can run to its end even
        // if the job is deleted meanwhile. The tile list must not be used after this.
        watcher->setFuture(QtConcurrent::run(compose, m_grid, std::move(tiles), m_side, m_attribution));
    }

    void finish(const QImage &picture)
    {
        delete std::exchange(m_requests, nullptr); // the tiles still to come are not needed
        // Detached first: the caller may delete its context while it is told.
        setParent(nullptr);
        // Deferred because finish() can be running inside a signal from the watcher, which is a
        // child of this job.
        deleteLater();
        if (m_done)
            std::exchange(m_done, nullptr)(picture);
    }

    MapServiceClient &m_client;
    const TileGrid m_grid;
    const int m_side;
    const QString m_attribution;
    MapSnapshotter::Done m_done;
    // Context of the tile requests, apart from the job itself, so that deleting it cancels them
    // while the job lives on to report.
    QObject *m_requests;
    size_t m_missing = 0;
};

} // namespace

MapSnapshotter::MapSnapshotter(const Settings &settings, MapServiceClient &client)
    : m_settings(settings), m_client(client)
{
}

std::optional<QUrl> MapSnapshotter::tileUrl(const QString &addressTemplate, int zoom, int x, int y)
{
    // All three placeholders must be present, and each occurrence is replaced: "{z}/{x}/{y}.png"
    // with zoom 3, x 4 and y 2 becomes "3/4/2.png".
    const QString template_ = addressTemplate.trimmed();
    if (!template_.contains(QLatin1String("{z}")) || !template_.contains(QLatin1String("{x}"))
        || !template_.contains(QLatin1String("{y}")))
        return std::nullopt;
    QString address = template_;
    address.replace(QLatin1String("{z}"), QString::number(zoom))
        .replace(QLatin1String("{x}"), QString::number(x))
        .replace(QLatin1String("{y}"), QString::number(y));
    // Strict parsing refuses placeholders left over, such as a server letter "{s}".
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        || url.host().isEmpty())
        return std::nullopt;
    return url;
}

void MapSnapshotter::start(const MapSnapshotOptions &options, QDeadlineTimer deadline, QObject *context, Done done)
{
    const TileGrid grid = TileGrid::forRegion(options.center, options.meters, options.side);
    auto *job = new SnapshotJob(context, m_client, grid, options.side, m_settings.mapAttribution(), std::move(done));
    const QString address = m_settings.mapTileAddress();
    const int across = TileGrid::tilesAcross(grid.zoom);
    // Only rows that exist are asked for: at zoom 3 these are 0 to 7. Columns are not cut off,
    // since the world goes on around the antimeridian.
    for (int y = std::max(grid.firstY, 0); y <= std::min(grid.lastY, across - 1); ++y) {
        for (int x = grid.firstX; x <= grid.lastX; ++x) {
            // The remainder of a negative number is negative in C++, hence the second step: with 8
            // tiles across, x = -1 gives -1, then 7, and x = 8 gives 0.
            const std::optional<QUrl> url = tileUrl(address, grid.zoom, ((x % across) + across) % across, y);
            if (!url) {
                // Queued so that the callback never runs inside start(), and bound to the job so
                // that it is dropped if the context goes first. No tile has been requested yet at
                // this point.
                QMetaObject::invokeMethod(
                    job, [job] { job->fail(); }, Qt::QueuedConnection);
                return;
            }
            job->tiles.push_back({x, y, *url, {}});
        }
    }
    job->fetch(deadline);
}
