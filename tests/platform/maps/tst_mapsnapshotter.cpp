// The map snapshotter against a local tile server whose tiles are each painted all over in
// a colour that names them: which tiles it takes, where the place lands on the picture,
// the region's size, failures, the cache and the maps switch.
#include "support/MapFixture.h"
#include "platform/maps/MapSnapshotter.h"
#include "platform/maps/TileGrid.h"

#include <QRegularExpression>
#include <QTest>
#include <cmath>
#include <numbers>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(MapFixture::Fault)

namespace {
// The slippy-map conventions, written out as published for tile users.
double longitudeOf(int zoom, double tileX)
{
    return tileX / std::exp2(zoom) * 360 - 180;
}
double latitudeOf(int zoom, double tileY)
{
    return std::atan(std::sinh(std::numbers::pi * (1 - 2 * tileY / std::exp2(zoom)))) * 180 / std::numbers::pi;
}
double metersPerPixel(double latitude, int zoom)
{
    return 156543.03392 * std::cos(latitude * std::numbers::pi / 180) / std::exp2(zoom);
}

// A tile near the Brandenburg Gate; at its latitude a 300-pixel picture of 1000 m needs zoom
// 15 (1000 m span 340 pixels there, 170 at zoom 14).
constexpr int kZoom = 15;
constexpr int kTileX = 17602;
constexpr int kTileY = 10744;

QColor tile(int x, int y)
{
    return MapFixture::tileColour(kZoom, x, y);
}

// The first and last column of `row` that show `colour`, or -1.
std::pair<int, int> columnsOf(const QImage &picture, int row, const QColor &colour)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < picture.width(); ++x)
        if (picture.pixelColor(x, row) == colour) {
            first = first < 0 ? x : first;
            last = x;
        }
    return {first, last};
}

// Pixels of the picture's lower right quarter's bottom rows that are not `background`.
} // namespace

class TestMapSnapshotter : public QObject
{
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    void zoomIsTheLeastThatFillsThePicture_data()
    {
        QTest::addColumn<double>("latitude");
        QTest::addColumn<int>("zoom");
        QTest::newRow("equator") << 0.0 << 16;
        QTest::newRow("Sydney") << -33.8688 << 16;
        QTest::newRow("Berlin") << 52.5163 << 15;
        QTest::newRow("Tromsø") << 69.6492 << 14;
        QTest::newRow("85° north") << 85.0 << 12;
        QTest::newRow("beyond the map's edge") << 89.9 << 12;
    }
    void zoomIsTheLeastThatFillsThePicture()
    {
        QFETCH(double, latitude);
        QFETCH(int, zoom);
        const TileGrid grid = TileGrid::forRegion({latitude, 10}, 1000, 300);
        QCOMPARE(grid.zoom, zoom);
        const double mapLatitude = std::min(latitude, TileGrid::kMaximumLatitude);
        QCOMPARE_GE(grid.region.width(), 300.0);
        QCOMPARE_LT(grid.region.width(), 600.0);
        QCOMPARE_LT(std::abs(grid.region.width() - 1000 / metersPerPixel(mapLatitude, zoom)), 1e-6);
        QCOMPARE(grid.region.height(), grid.region.width());
        // The tiles named cover the region and no more.
        QCOMPARE(grid.firstX, int(std::floor(grid.region.left() / 256)));
        QCOMPARE(grid.lastX, int(std::floor(grid.region.right() / 256)));
        QCOMPARE(grid.firstY, int(std::floor(grid.region.top() / 256)));
        QCOMPARE(grid.lastY, int(std::floor(grid.region.bottom() / 256)));
    }

    void tileAddress_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("OpenStreetMap") << QStringLiteral("https://tile.openstreetmap.org/{z}/{x}/{y}.png")
                                       << QByteArray("https://tile.openstreetmap.org/15/17602/10744.png");
        QTest::newRow("other order and a key") << QStringLiteral(" http://tiles.example/{y}/{x}/{z}?key=abc ")
                                               << QByteArray("http://tiles.example/10744/17602/15?key=abc");
        QTest::newRow("server letter") << QStringLiteral("https://{s}.tile.example/{z}/{x}/{y}.png") << QByteArray();
        QTest::newRow("no y") << QStringLiteral("https://tile.example/{z}/{x}.png") << QByteArray();
        QTest::newRow("local file") << QStringLiteral("file:///tmp/{z}/{x}/{y}.png") << QByteArray();
        QTest::newRow("empty") << QString() << QByteArray();
    }
    void tileAddress()
    {
        QFETCH(QString, pattern);
        QFETCH(QByteArray, address);
        const std::optional<QUrl> url = MapSnapshotter::tileUrl(pattern, kZoom, kTileX, kTileY);
        QCOMPARE(url ? url->toEncoded() : QByteArray(), address);
    }

    // The place on the corner of four tiles: the picture is cut into their four colours
    // exactly at its centre.
    void placeIsAtTheCentre()
    {
        MapFixture maps;
        const QImage picture = maps.snapshot({latitudeOf(kZoom, kTileY), longitudeOf(kZoom, kTileX)});
        QCOMPARE(picture.size(), QSize(300, 300));
        QCOMPARE(picture.pixelColor(148, 148), tile(kTileX - 1, kTileY - 1));
        QCOMPARE(picture.pixelColor(151, 148), tile(kTileX, kTileY - 1));
        QCOMPARE(picture.pixelColor(148, 151), tile(kTileX - 1, kTileY));
        QCOMPARE(picture.pixelColor(151, 151), tile(kTileX, kTileY));
        QCOMPARE(picture.pixelColor(2, 2), tile(kTileX - 1, kTileY - 1));
        QCOMPARE(picture.pixelColor(297, 2), tile(kTileX, kTileY - 1));
        QCOMPARE(picture.pixelColor(2, 270), tile(kTileX - 1, kTileY));
    }

    // The place in the middle of a tile: that tile spans 256 pixels of zoom 15, which the
    // picture shows at 300 pixels to 1000 m.
    void pictureSpansAThousandMetres()
    {
        MapFixture maps;
        const double latitude = latitudeOf(kZoom, kTileY + 0.5);
        const QImage picture = maps.snapshot({latitude, longitudeOf(kZoom, kTileX + 0.5)});
        const double tileOnPicture = 256 * metersPerPixel(latitude, kZoom) / 1000 * 300;
        const auto [left, right] = columnsOf(picture, 150, tile(kTileX, kTileY));
        // Give or take the pixel that blends two tiles.
        QVERIFY(std::abs(left - (150 - tileOnPicture / 2)) <= 2);
        QVERIFY(std::abs(right - (150 + tileOnPicture / 2)) <= 2);
        QCOMPARE(picture.pixelColor(qRound(150 - tileOnPicture / 2) - 3, 150), tile(kTileX - 1, kTileY));
        QCOMPARE(picture.pixelColor(150, qRound(150 - tileOnPicture / 2) - 3), tile(kTileX, kTileY - 1));
        QCOMPARE(picture.pixelColor(150, qRound(150 + tileOnPicture / 2) + 3), tile(kTileX, kTileY + 1));
    }

    void tilesWrapAroundTheAntimeridian()
    {
        MapFixture maps;
        const QImage picture = maps.snapshot({latitudeOf(16, 32767.5), 179.9995});
        QVERIFY(!picture.isNull());
        const int across = 1 << 16;
        bool wrapped = false;
        for (const TestHttpServer::Request &request : maps.server.requests()) {
            const int x = request.path().section(QLatin1Char('/'), 3, 3).toInt();
            QVERIFY(x >= 0 && x < across);
            wrapped = wrapped || x == 0;
        }
        QVERIFY(wrapped);
        // The world's edge is 17 pixels right of the centre.
        QCOMPARE(picture.pixelColor(20, 150), MapFixture::tileColour(16, across - 1, across / 2 - 1));
        QCOMPARE(picture.pixelColor(295, 150), MapFixture::tileColour(16, 0, across / 2 - 1));
    }

    void failures_data()
    {
        QTest::addColumn<MapFixture::Fault>("fault");
        QTest::addColumn<bool>("allAskedFor");
        // A tile that fails ends the picture: the rest are not asked for. A tile that is
        // not a picture shows only once all have come.
        QTest::newRow("too slow") << MapFixture::Fault::Slow << false;
        QTest::newRow("server error") << MapFixture::Fault::ServerError << false;
        QTest::newRow("not a picture") << MapFixture::Fault::Garbage << true;
    }
    void failures()
    {
        QFETCH(MapFixture::Fault, fault);
        QFETCH(bool, allAskedFor);
        MapFixture maps;
        const TileGrid grid = TileGrid::forRegion(maps.place, 1000, 300);
        const int requests = allAskedFor ? (grid.lastX - grid.firstX + 1) * (grid.lastY - grid.firstY + 1) : 1;
        QCOMPARE_GT((grid.lastX - grid.firstX + 1) * (grid.lastY - grid.firstY + 1), 1);
        maps.tileFault = fault;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(maps.snapshot(maps.place, 300ms).isNull());
        QCOMPARE_LT(clock.elapsed(), 2000);
        QTest::qWait(50);
        QCOMPARE(maps.server.requestCount(), requests);
    }

    void unreachableServiceFails()
    {
        MapFixture maps;
        maps.pointAt(TestHttpServer::closedPort());
        QVERIFY(maps.snapshot(maps.place).isNull());
    }

    void unusableTileAddressAsksNobody()
    {
        MapFixture maps;
        maps.settings().setMapTileAddress(QStringLiteral("https://{s}.tile.example/{z}/{x}/{y}.png"));
        QVERIFY(maps.snapshot(maps.place).isNull());
        QCOMPARE(maps.server.requestCount(), 0);
    }

    // An error the server said to keep is not kept: the next picture asks again.
    void failedTileIsNotKept_data()
    {
        QTest::addColumn<MapFixture::Fault>("fault");
        QTest::newRow("not a picture") << MapFixture::Fault::Garbage;
        QTest::newRow("server error") << MapFixture::Fault::ServerError;
    }
    void failedTileIsNotKept()
    {
        QFETCH(MapFixture::Fault, fault);
        MapFixture maps;
        maps.tileFault = fault;
        QVERIFY(maps.snapshot(maps.place).isNull());
        maps.tileFault = MapFixture::Fault::None;
        QVERIFY(!maps.snapshot(maps.place).isNull());
    }

    void mapDrawnAgainWithoutTheService()
    {
        MapFixture maps;
        const QImage first = maps.snapshot(maps.place);
        QVERIFY(!first.isNull());
        const int asked = maps.server.requestCount();
        maps.server.stop();
        QCOMPARE(maps.snapshot(maps.place), first);
        QCOMPARE(maps.server.requestCount(), asked);
    }

    void mapsTurnedOffAskNobody()
    {
        MapFixture maps;
        maps.settings().setShowMaps(false);
        QVERIFY(maps.snapshot(maps.place).isNull());
        QCOMPARE(maps.server.requestCount(), 0);
    }

    void tilesAreAskedForOneAtATime()
    {
        MapFixture maps;
        maps.tileDelay = 20ms;
        QVERIFY(!maps.snapshot(maps.place).isNull());
        QCOMPARE_GT(maps.server.requestCount(), 1);
        QCOMPARE(maps.server.mostAtOnce(), 1);
        for (const TestHttpServer::Request &request : maps.server.requests())
            QVERIFY(request.header("User-Agent").startsWith("Kithbook/"));
    }

    void callerGoneStopsTheTiles()
    {
        MapFixture maps;
        maps.tileDelay = 50ms;
        bool answered = false;
        auto context = std::make_unique<QObject>();
        maps.services->snapshotter().start({maps.place}, QDeadlineTimer(5s), context.get(),
                                           [&](const QImage &) { answered = true; });
        QTRY_COMPARE(maps.server.requestCount(), 1);
        context.reset();
        QTest::qWait(200);
        QVERIFY(!answered);
        QCOMPARE(maps.server.requestCount(), 1);
    }
};

QTEST_MAIN(TestMapSnapshotter)

#include "tst_mapsnapshotter.moc"
