// Benchmarks of the vCard export and of reading such files back, on a notebook made by
// StoreDataGenerator (full profiles, styled notes, a photo of about 15 KB each).
//
// BM_ExportFriends writes the 10,000 friends of a reopened store (photos read from the store
// as the export goes) to one file, as "Export friends…" does; it reports peak_extra_MB, how
// far one export raises the peak resident memory (streamed: one card at a time), and
// times_reading, its time divided by BM_ReadExportBack's (the target is at most 2).
// BM_ReadExportBack reads that file with our reader. BM_Read5000 reads the first 5,000 cards
// of it, and BM_WcLines counts the lines of the same file with `wc -l`: BM_Read5000 reports
// times_wc, its time divided by wc's (the target is at most 10).

#include "BenchmarkRun.h"
#include "PeakMemory.h"
#include "StoreDataGenerator.h"
#include "common/Clock.h"
#include "platform/addressbook/AddressBookReading.h"
#include "settings/ExportViewModel.h"
#include "store/PersistenceController.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

constexpr int kFriends = 10000;
constexpr int kReadCards = 5000;

QString g_storeFolder;
QString g_export;
QString g_fiveThousand;
double g_readBackNanoseconds = 0;
double g_wcNanoseconds = 0;

template <typename Work>
double timedLoop(benchmark::State &state, Work work)
{
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        work();
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count()) / double(state.iterations());
}

// Every friend of the store to `path`, by the settings page's export, batches and all.
bool exportFriends(PersistenceController &store, const QString &path)
{
    const SystemClock clock;
    ExportViewModel exporter(*store.viewContext(), clock);
    QEventLoop loop;
    QObject::connect(&exporter, &ExportViewModel::finished, &loop, &QEventLoop::quit);
    exporter.exportFriends(QUrl::fromLocalFile(path));
    if (exporter.busy())
        loop.exec();
    return !exporter.failed();
}

// The first `cards` cards of `from`, as a file of their own.
bool copyCards(const QString &from, const QString &to, int cards)
{
    QFile source(from);
    QFile target(to);
    if (!source.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly))
        return false;
    int ended = 0;
    while (ended < cards && !source.atEnd()) {
        const QByteArray line = source.readLine();
        target.write(line);
        if (line.startsWith("END:VCARD"))
            ++ended;
    }
    return ended == cards;
}

void BM_ReadExportBack(benchmark::State &state)
{
    qsizetype entries = 0;
    g_readBackNanoseconds = timedLoop(state, [&] { entries = readAddressBook(g_export).entries.size(); });
    if (entries != kFriends)
        state.SkipWithError("the export did not read back whole");
    state.counters["MB"] = double(QFile(g_export).size()) / (1024 * 1024);
}
BENCHMARK(BM_ReadExportBack)->Unit(benchmark::kMillisecond);

void BM_ExportFriends(benchmark::State &state)
{
    // A store as Kithbook opens it: the photos are still on disk, read as the export goes.
    auto store = std::make_unique<PersistenceController>(g_storeFolder);
    const QString path = g_export + QStringLiteral(".again");
    state.counters["peak_extra_MB"] = peakExtraMegabytes([&] { exportFriends(*store, path); });
    store = std::make_unique<PersistenceController>(g_storeFolder);
    const double nanoseconds = timedLoop(state, [&] {
        if (!exportFriends(*store, path))
            std::abort();
    });
    if (g_readBackNanoseconds > 0)
        state.counters["times_reading"] = nanoseconds / g_readBackNanoseconds;
}
BENCHMARK(BM_ExportFriends)->Unit(benchmark::kMillisecond);

void BM_WcLines(benchmark::State &state)
{
    g_wcNanoseconds = timedLoop(state, [] {
        QProcess wc;
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), g_fiveThousand});
        if (!wc.waitForFinished(60000) || wc.exitCode() != 0)
            std::abort();
    });
}
BENCHMARK(BM_WcLines)->Unit(benchmark::kMillisecond);

void BM_Read5000(benchmark::State &state)
{
    qsizetype entries = 0;
    const double nanoseconds = timedLoop(state, [&] { entries = readAddressBook(g_fiveThousand).entries.size(); });
    if (entries != kReadCards)
        state.SkipWithError("the cards did not read whole");
    if (g_wcNanoseconds > 0)
        state.counters["times_wc"] = nanoseconds / g_wcNanoseconds;
    state.counters["MB"] = double(QFile(g_fiveThousand).size()) / (1024 * 1024);
}
BENCHMARK(BM_Read5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchmarkRun benchmarks(argc, argv);
    if (!benchmarks.argumentsKnown())
        return 1;

    QTemporaryDir folder;
    g_storeFolder = folder.filePath(QStringLiteral("store"));
    g_export = folder.filePath(QStringLiteral("friends.vcf"));
    g_fiveThousand = folder.filePath(QStringLiteral("five-thousand.vcf"));
    const QString written = StoreDataGenerator().writeStore(g_storeFolder, 40, kFriends);
    if (!written.isEmpty()) {
        std::fprintf(stderr, "The store could not be written: %s\n", qPrintable(written));
        return 1;
    }
    {
        PersistenceController store(g_storeFolder);
        if (!exportFriends(store, g_export) || !copyCards(g_export, g_fiveThousand, kReadCards)) {
            std::fprintf(stderr, "The export could not be written in %s\n", qPrintable(folder.path()));
            return 1;
        }
    }

    return benchmarks.run();
}
