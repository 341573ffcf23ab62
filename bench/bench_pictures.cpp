// Benchmarks of the picture operations on a camera photo: a 4000 x 3000 JPEG tagged as
// turned right (a phone held upright), made once per run. Runs with no arguments; Google
// Benchmark's own flags work as usual.
//
// BM_PlainFullDecode decodes the photo at full size and nothing else: the yardstick.
// BM_StoredPhotoAndThumbnail does what storing a friend's photo does: upright, reduced to
// 200 points, JPEG at 0.7, plus the 50-point thumbnail, at the scale factor given as the
// argument. Its counter share_of_plain_decode is its time divided by the yardstick's from
// the same run (the target is at most 0.5). BM_FullDecodeThenReduce does the same work
// the straightforward way, decoding at full size first, for comparison.
// BM_JpegIntegrity is the check that every decode of JPEG data makes first (whole file,
// end marker, enough picture data), alone.
//
// Each also reports peak_extra_MB: how far one run raises the process's peak resident
// memory above what it held before (Linux's VmHWM, reset through /proc/self/clear_refs,
// after glibc has handed freed heap back),
// beside full_picture_MB, the size of one decoded full-size picture.

#include "BenchmarkRun.h"
#include "PeakMemory.h"
#include "media/JpegIntegrity.h"
#include "media/PictureOps.h"
#include "support/TestPictures.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

constexpr QSize kPhotoSize(4000, 3000);
constexpr int kCameraOrientation = 6;

QByteArray g_photo;
double g_plainDecodeNanoseconds = 0;

void reportMemory(benchmark::State &state, const std::function<void()> &work)
{
    state.counters["peak_extra_MB"] = peakExtraMegabytes(work);
    state.counters["full_picture_MB"] = double(kPhotoSize.width()) * kPhotoSize.height() * 4 / (1024 * 1024);
}

QImage plainDecode(const QByteArray &data)
{
    QByteArray shared = data;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).read();
}

// The stored photo and thumbnail, as the friend editor makes them.
struct Stored
{
    QByteArray photo;
    QByteArray thumbnail;
};

Stored storedFromReduced(const QImage &photo, qreal scale)
{
    return {jpegData(photo, 0.7), jpegData(downscaledImage(photo, 50, scale), 0.7)};
}

Stored storeWithDecoderReduction(const QByteArray &data, qreal scale)
{
    return storedFromReduced(decodeUpright(data, 200, scale).image, scale);
}

Stored storeAfterFullDecode(const QByteArray &data, qreal scale)
{
    return storedFromReduced(downscaledImage(uprightImage(data), 200, scale), scale);
}

template <typename Work>
double timedLoop(benchmark::State &state, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / double(state.iterations());
}

void BM_PlainFullDecode(benchmark::State &state)
{
    if (plainDecode(g_photo).size() != kPhotoSize) {
        state.SkipWithError("the photo didn't decode");
        return;
    }
    reportMemory(state, [] { benchmark::DoNotOptimize(plainDecode(g_photo).constBits()); });
    g_plainDecodeNanoseconds = timedLoop(state, [] { benchmark::DoNotOptimize(plainDecode(g_photo).constBits()); });
}
BENCHMARK(BM_PlainFullDecode)->Unit(benchmark::kMillisecond);

void storingBenchmark(benchmark::State &state, Stored (*store)(const QByteArray &, qreal))
{
    const qreal scale = qreal(state.range(0));
    const Stored check = store(g_photo, scale);
    const QImage photo = uprightImage(check.photo);
    const QImage thumbnail = uprightImage(check.thumbnail);
    // Upright means portrait here; 200 and 50 points on the longer side.
    if (photo.size() != QSize(qRound(150 * scale), qRound(200 * scale))
        || thumbnail.size() != QSize(qRound(37.5 * scale), qRound(50 * scale))) {
        state.SkipWithError("the stored pictures have the wrong size");
        return;
    }
    reportMemory(state, [&] { benchmark::DoNotOptimize(store(g_photo, scale).photo.constData()); });
    const double nanoseconds =
        timedLoop(state, [&] { benchmark::DoNotOptimize(store(g_photo, scale).photo.constData()); });
    if (g_plainDecodeNanoseconds > 0)
        state.counters["share_of_plain_decode"] = nanoseconds / g_plainDecodeNanoseconds;
}

void BM_StoredPhotoAndThumbnail(benchmark::State &state)
{
    storingBenchmark(state, storeWithDecoderReduction);
}
BENCHMARK(BM_StoredPhotoAndThumbnail)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_FullDecodeThenReduce(benchmark::State &state)
{
    storingBenchmark(state, storeAfterFullDecode);
}
BENCHMARK(BM_FullDecodeThenReduce)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_JpegIntegrity(benchmark::State &state)
{
    QByteArray shared = g_photo;
    QBuffer buffer(&shared);
    buffer.open(QIODevice::ReadOnly);
    if (jpegIntegrity(&buffer) != JpegIntegrity::Complete) {
        state.SkipWithError("the photo wasn't found whole");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(jpegIntegrity(&buffer));
    state.SetBytesProcessed(state.iterations() * g_photo.size());
}
BENCHMARK(BM_JpegIntegrity)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchmarkRun benchmarks(argc, argv);
    if (!benchmarks.argumentsKnown())
        return 1;

    // A camera stores the scene as its sensor saw it, grain and all, and tags how to turn it.
    const QImage scene = testpictures::withGrain(testpictures::scene(kPhotoSize), 6);
    g_photo = testpictures::withOrientation(testpictures::jpeg(scene, 92), kCameraOrientation);
    std::fprintf(stderr, "Camera photo: %d x %d JPEG, orientation %d, %.1f MB\n", kPhotoSize.width(),
                 kPhotoSize.height(), kCameraOrientation, double(g_photo.size()) / (1024 * 1024));

    return benchmarks.run();
}
