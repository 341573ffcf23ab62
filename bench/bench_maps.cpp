// Benchmarks of a friend's address map when the profile is opened again: the geocoder's
// answer and the tiles come from the disk cache, the map service has gone away (its
// server is stopped), and the map is drawn at 300 x 300 with its attribution. Runs with
// no arguments; Google Benchmark's own flags work as usual.
//
// BM_GeocodeAndRender places the address and renders the map through the geocoder and the
// snapshotter; BM_MapViewFromCache does what the map view does when it comes on screen
// (the same, plus the picture framed for the screen) until it shows the map. The goal is
// under 30 ms.
//
// The argument says how the geocoder's answer was kept: 0 without a lifetime, as
// Nominatim sends it, so the service is tried first (refused: it is gone) and the stale
// copy used; 1 with one, so the cache answers without trying.

#include "support/MapFixture.h"
#include "media/MapSnapshotViewModel.h"

#include <benchmark/benchmark.h>

namespace {

const QString kAddress = QStringLiteral("Pariser Platz 1, 10117 Berlin, Germany");

// A fixture whose cache holds the map of kAddress, with its server stopped.
std::unique_ptr<MapFixture> cachedMap(bool freshAnswer)
{
    auto maps = std::make_unique<MapFixture>();
    maps->geocoderMaxAge = freshAnswer ? 3600 : 0;
    const std::optional<GeoCoordinate> place = maps->geocode(kAddress);
    if (!place || maps->snapshot(*place).isNull())
        return nullptr;
    maps->server.stop();
    return maps;
}

void BM_GeocodeAndRender(benchmark::State &state)
{
    const std::unique_ptr<MapFixture> maps = cachedMap(state.range(0) != 0);
    if (!maps) {
        state.SkipWithError("the map could not be made with the server running");
        return;
    }
    for (auto _ : state) {
        const std::optional<GeoCoordinate> place = maps->geocode(kAddress);
        const QImage picture = place ? maps->snapshot(*place) : QImage();
        if (picture.isNull()) {
            state.SkipWithError("no map from the cache");
            return;
        }
        benchmark::DoNotOptimize(picture.constBits());
    }
}
BENCHMARK(BM_GeocodeAndRender)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_MapViewFromCache(benchmark::State &state)
{
    const std::unique_ptr<MapFixture> maps = cachedMap(state.range(0) != 0);
    if (!maps) {
        state.SkipWithError("the map could not be made with the server running");
        return;
    }
    for (auto _ : state) {
        MapSnapshotViewModel view(*maps->services, kAddress);
        QEventLoop loop;
        QObject::connect(&view, &MapSnapshotViewModel::contentChanged, &loop, &QEventLoop::quit);
        view.loadSnapshot();
        MapFixture::runUntilAnswered(loop);
        if (view.content() != MapSnapshotViewModel::Snapshot) {
            state.SkipWithError("no map from the cache");
            return;
        }
    }
}
BENCHMARK(BM_MapViewFromCache)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
