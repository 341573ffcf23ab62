// The address map's states: "Loading map..." until the first answer, then the map or
// nothing; a map once shown stays; no state outlasts the timeout; maps turned off ask
// nothing and show nothing; a map seen once shows again without the network.
#include "support/MapFixture.h"
#include "media/MapSnapshotViewModel.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

using namespace std::chrono_literals;

Q_DECLARE_METATYPE(MapFixture::Fault)

namespace {
constexpr auto kTimeout = 400ms;
// For tests that expect a map: a busy machine or a sanitizer build may take longer than
// kTimeout to fetch one.
constexpr auto kTimeToShowAMap = 3000ms; // within QTRY_VERIFY's 5 s

bool settled(const MapSnapshotViewModel &view)
{
    return view.content() != MapSnapshotViewModel::Loading;
}
} // namespace

class TestMapSnapshotViewModel : public QObject
{
    Q_OBJECT

private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral("."))); }

    void loadingThenTheMap()
    {
        MapFixture maps(kTimeToShowAMap);
        MapSnapshotViewModel view(*maps.services, QStringLiteral("Pariser Platz 1, 10117 Berlin"));
        QCOMPARE(view.content(), MapSnapshotViewModel::Loading);
        QCOMPARE(view.statusText(), QStringLiteral("Loading map..."));
        view.loadSnapshot();
        QCOMPARE(view.content(), MapSnapshotViewModel::Loading);
        QTRY_VERIFY(settled(view));
        QCOMPARE(view.content(), MapSnapshotViewModel::Snapshot);
        QCOMPARE(view.statusText(), QString());
        QCOMPARE(view.snapshotImage().size(), QSize(300, 300));
        QVERIFY(!view.loadingFailed());
        QCOMPARE(maps.server.requests().constFirst().query().queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded),
                 QStringLiteral("Pariser Platz 1, 10117 Berlin"));

        // As shown: 90 points tall and as wide, corners rounded away, the map inside.
        QCOMPARE(view.mapSize(), QSizeF(90, 90));
        const QImage framed = view.framedImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(qAlpha(framed.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(framed.pixel(framed.width() - 1, framed.height() - 1)), 0);
        const QPoint centre(framed.width() / 2, framed.height() / 2);
        QCOMPARE(qAlpha(framed.pixel(centre)), 255);
        QCOMPARE(qAlpha(framed.pixel(0, framed.height() / 2)), 255);
    }

    // Loaded each time the view comes on screen, also with a map shown; not while off it.
    void loadsEachTimeItComesOnScreen()
    {
        MapFixture maps(kTimeToShowAMap);
        MapSnapshotViewModel view(*maps.services, QStringLiteral("Berlin"));
        QCOMPARE(maps.server.requestCount(), 0);
        view.setOnScreen(true);
        QTRY_COMPARE(view.content(), MapSnapshotViewModel::Snapshot);
        const auto searches = [&] {
            return std::count_if(maps.server.requests().begin(), maps.server.requests().end(),
                                 [](const TestHttpServer::Request &request) {
                                     return request.path().endsWith(QLatin1String("/search"));
                                 });
        };
        QCOMPARE(searches(), 1);
        view.setOnScreen(true);
        view.setOnScreen(false);
        QTest::qWait(100);
        QCOMPARE(searches(), 1);
        view.setOnScreen(true);
        QTRY_COMPARE(searches(), 2);
        QCOMPARE(view.content(), MapSnapshotViewModel::Snapshot);
    }

    void addressThatCannotBePlacedShowsNothing()
    {
        MapFixture maps(kTimeout);
        maps.geocoderFault = MapFixture::Fault::NoPlace;
        MapSnapshotViewModel view(*maps.services, QStringLiteral("Nowhere at all"));
        QSignalSpy content(&view, &MapSnapshotViewModel::contentChanged);
        view.loadSnapshot();
        QTRY_VERIFY(settled(view));
        QCOMPARE(view.content(), MapSnapshotViewModel::Failed);
        QCOMPARE(view.statusText(), QString());
        QVERIFY(view.loadingFailed());
        QVERIFY(view.snapshotImage().isNull());
        QCOMPARE(content.count(), 1);
        QCOMPARE(maps.server.requestCount(), 1); // no tiles for a place never found
    }

    // However the services fail, "Loading map..." ends within the timeout.
    void everyFailureEndsLoading_data()
    {
        QTest::addColumn<MapFixture::Fault>("geocoderFault");
        QTest::addColumn<MapFixture::Fault>("tileFault");
        QTest::addColumn<bool>("unreachable");
        using F = MapFixture::Fault;
        QTest::newRow("geocoder too slow") << F::Slow << F::None << false;
        QTest::newRow("geocoder error") << F::ServerError << F::None << false;
        QTest::newRow("geocoder not JSON") << F::Garbage << F::None << false;
        QTest::newRow("tiles too slow") << F::None << F::Slow << false;
        QTest::newRow("tile error") << F::None << F::ServerError << false;
        QTest::newRow("tile not a picture") << F::None << F::Garbage << false;
        QTest::newRow("unreachable") << F::None << F::None << true;
    }
    void everyFailureEndsLoading()
    {
        QFETCH(MapFixture::Fault, geocoderFault);
        QFETCH(MapFixture::Fault, tileFault);
        QFETCH(bool, unreachable);
        MapFixture maps(kTimeout);
        maps.geocoderFault = geocoderFault;
        maps.tileFault = tileFault;
        if (unreachable)
            maps.pointAt(TestHttpServer::closedPort());
        MapSnapshotViewModel view(*maps.services, QStringLiteral("Berlin"));
        QElapsedTimer clock;
        clock.start();
        view.loadSnapshot();
        QTRY_VERIFY_WITH_TIMEOUT(settled(view), 5000);
        QCOMPARE_LT(clock.elapsed(), (kTimeout + 300ms).count());
        QCOMPARE(view.content(), MapSnapshotViewModel::Failed);
    }

    // The timeout covers the whole map, not each request: a slow geocoder leaves the tiles
    // only what remains.
    void timeoutCoversTheWholeMap()
    {
        MapFixture maps(kTimeout);
        maps.tileDelay = 150ms; // several tiles one after another outlast the timeout
        MapSnapshotViewModel view(*maps.services, QStringLiteral("Berlin"));
        QElapsedTimer clock;
        clock.start();
        view.loadSnapshot();
        QTRY_VERIFY_WITH_TIMEOUT(settled(view), 5000);
        QCOMPARE(view.content(), MapSnapshotViewModel::Failed);
        QCOMPARE_LT(clock.elapsed(), (kTimeout + 300ms).count());
    }

    void laterMapReplacesFailure()
    {
        MapFixture maps(kTimeToShowAMap);
        maps.geocoderFault = MapFixture::Fault::ServerError;
        MapSnapshotViewModel view(*maps.services, QStringLiteral("Berlin"));
        view.loadSnapshot();
        QTRY_COMPARE(view.content(), MapSnapshotViewModel::Failed);
        maps.geocoderFault = MapFixture::Fault::None;
        view.loadSnapshot(); // the view comes on screen again
        QTRY_COMPARE(view.content(), MapSnapshotViewModel::Snapshot);
        QVERIFY(view.loadingFailed()); // never cleared; the map takes precedence
    }

    void laterFailureKeepsTheMap()
    {
        MapFixture maps(kTimeToShowAMap);
        MapSnapshotViewModel view(*maps.services, QStringLiteral("Berlin"));
        view.loadSnapshot();
        QTRY_COMPARE(view.content(), MapSnapshotViewModel::Snapshot);
        const QImage shown = view.snapshotImage();
        maps.geocoderFault = MapFixture::Fault::NoPlace;
        QSignalSpy failed(&view, &MapSnapshotViewModel::loadingFailedChanged);
        view.loadSnapshot();
        QVERIFY(failed.wait(5000));
        QCOMPARE(view.content(), MapSnapshotViewModel::Snapshot);
        QCOMPARE(view.snapshotImage(), shown);
    }

    void mapsTurnedOffShowNothingAndAskNothing()
    {
        MapFixture maps(kTimeout);
        maps.settings().setShowMaps(false);
        MapSnapshotViewModel view(*maps.services, QStringLiteral("Berlin"));
        QCOMPARE(view.content(), MapSnapshotViewModel::MapsOff);
        QCOMPARE(view.statusText(), QString());
        view.loadSnapshot();
        QTest::qWait(200);
        QCOMPARE(view.content(), MapSnapshotViewModel::MapsOff);
        QCOMPARE(maps.server.requestCount(), 0);

        QSignalSpy content(&view, &MapSnapshotViewModel::contentChanged);
        maps.settings().setShowMaps(true);
        QCOMPARE(content.count(), 1);
        QCOMPARE(view.content(), MapSnapshotViewModel::Loading);
    }

    // Turned off while a map is on its way: the rest is not fetched.
    void mapsTurnedOffMidwayStopTheRequests()
    {
        MapFixture maps(5000ms);
        maps.tileDelay = 50ms;
        MapSnapshotViewModel view(*maps.services, QStringLiteral("Berlin"));
        view.loadSnapshot();
        QTRY_COMPARE(maps.server.requestCount(), 2); // the place and the first tile
        maps.settings().setShowMaps(false);
        QTest::qWait(300);
        QCOMPARE(maps.server.requestCount(), 2);
        QCOMPARE(view.content(), MapSnapshotViewModel::MapsOff);
    }

    // A profile opened again draws its map from the cache.
    void mapShownAgainWithoutTheNetwork()
    {
        MapFixture maps(kTimeToShowAMap);
        QImage first;
        {
            MapSnapshotViewModel view(*maps.services, QStringLiteral("Pariser Platz 1, Berlin"));
            view.loadSnapshot();
            QTRY_COMPARE(view.content(), MapSnapshotViewModel::Snapshot);
            first = view.snapshotImage();
        }
        maps.server.stop();
        MapSnapshotViewModel view(*maps.services, QStringLiteral("Pariser Platz 1, Berlin"));
        view.loadSnapshot();
        QTRY_VERIFY(settled(view));
        QCOMPARE(view.content(), MapSnapshotViewModel::Snapshot);
        QCOMPARE(view.snapshotImage(), first);
    }
};

QTEST_MAIN(TestMapSnapshotViewModel)

#include "tst_mapsnapshotviewmodel.moc"
